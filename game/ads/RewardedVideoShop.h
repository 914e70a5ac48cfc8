#pragma once

#include "engine/core/Behaviour.h"

// What the ads facade needs of the gun shop: the three answers to a
// rewarded-video request made outside the mission. The gun shop implements
// it; the facade finds it in the active scene.
class RewardedVideoShop : public engine::Behaviour {
public:
    // The video was watched to the end.
    virtual void GiveRewardedVideoReward() = 0;
    // No video could be shown.
    virtual void VideoNotAvailable() = 0;
    // The video was skipped before its end.
    virtual void WatchFullVideo() = 0;
};
