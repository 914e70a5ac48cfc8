#pragma once

#include "kits/third_person/AIFire.h"

// The cover-shooter enemies' fire with the mission's rule: they hold their
// fire while enemy fire does no damage (the player walking between points,
// a slow-motion shot), and they shoot only from cover.
class MissionAIFire : public kit::AIFire {
protected:
    // While fire does no damage the line counts as clear, untested.
    bool ShouldCheckLineOfFire() const override;
    bool MayPullTrigger() const override;
};
