#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace kit {

// Who sits in front of an ad on the screen.
enum class AdViewer {
    Person,     // closes and skips with the controls
    Simulated,  // a pilot plays: watches to the end, or skips where the ad says it would
};

// What became of an ad on the screen.
enum class AdScreenOutcome {
    Watched,      // closed after its countdown ran out
    ClosedEarly,  // closed before (only where the ad allows it)
    Skipped,
};

// One ad as the screen shows it; the simulated networks fill it in.
struct AdOnScreen {
    enum class Kind { Interstitial, RewardedVideo, Video };
    Kind kind = Kind::Interstitial;
    std::string network;       // shown small, "primary" or "secondary"
    float seconds = 5.0f;      // how long it runs, in real seconds
    bool closeEarly = false;   // a close control from the start, not only at the end
    float skipAfter = -1.0f;   // seconds in that a skip control comes; below 0: none
    bool viewerSkips = false;  // the simulated viewer skips once it can
    std::function<void(AdScreenOutcome)> done;  // called once, as the screen closes
};

// The simulated ad networks' videos drawn as a player meets them: the
// whole screen covered, a countdown, and a close or skip control where the
// network allows it. While an ad is up the game stands still (time scale
// 0) and is silent (the world's audio paused), as a phone app under a real
// ad; both come back as they were when it closes. It lives on its own
// canvas above every other, on an object that survives scene loads, and is
// made the first time a network asks for it: only where there is a screen
// (the window). Headless the networks keep their frame timing and this is
// never made. The countdown runs on real time, since game time is stopped.
class AdScreen : public engine::Behaviour {
public:
    static constexpr float kInterstitialSeconds = 5.0f;
    static constexpr float kRewardedSeconds = 15.0f;
    static constexpr float kVideoSeconds = 10.0f;
    static constexpr float kSkipAfter = 5.0f;
    static constexpr int kSortingOrder = 1000;  // above every scene's canvases
    static constexpr const char* kClosePath = "AdScreen/Screen/Close";
    static constexpr const char* kSkipPath = "AdScreen/Screen/Skip";

    // The world's screen, made on first use.
    static AdScreen& Of(engine::World& world);

    AdViewer viewer = AdViewer::Person;

    // Covers the screen with `ad`. False (and nothing shown) while another is up.
    bool Show(AdOnScreen ad);
    bool showing() const { return showing_; }
    const AdOnScreen& current() const { return ad_; }
    float elapsed() const { return elapsed_; }
    float left() const;
    bool canClose() const;
    bool canSkip() const;

    // The controls' handlers (bound to the buttons).
    void OnClickClose();
    void OnClickSkip();

    void Awake() override;
    void Update() override;

private:
    void Build();
    void Refresh();
    void End(AdScreenOutcome outcome);

    AdOnScreen ad_;
    bool showing_ = false;
    float elapsed_ = 0.0f;
    float savedTimeScale_ = 1.0f;
    bool savedAudioPaused_ = false;
    engine::Ref<engine::GameObject> screen_;
    engine::Ref<engine::GameObject> close_;
    engine::Ref<engine::GameObject> skip_;
    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> network_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Text> skipLabel_;
    engine::Ref<engine::Image> progress_;
    int shownSecond_ = -1;  // the countdown's number as shown
    int shownSkip_ = -1;    // the skip label's wait as shown, 0: it can be used
    // The texts are written here and copied into the labels, whose storage
    // is kept: a frame under an ad allocates nothing.
    std::string line_;
};

}  // namespace kit
