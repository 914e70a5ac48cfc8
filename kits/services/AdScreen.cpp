#include "kits/services/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace kit {

namespace {

// Where the world keeps its screen once made.
struct AdScreenSlot {
    // When this reads as empty, Of builds a new screen.
    engine::Ref<AdScreen> screen;
};

engine::GameObject& Element(engine::World& world, const char* name, engine::Transform& parent,
                            glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                            glm::vec2 size) {
    engine::GameObject& go = world.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return go;
}

engine::Image& Fill(engine::GameObject& go, engine::Color color) {
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Text& Label(engine::GameObject& go, std::string_view text, int size, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto& t = go.AddComponent<engine::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.color = color;
    t.alignment = alignment;
    return t;
}

const char* Title(AdOnScreen::Kind kind) {
    switch (kind) {
        case AdOnScreen::Kind::Interstitial:
            return "Advertisement";
        case AdOnScreen::Kind::RewardedVideo:
            return "Rewarded video";
        case AdOnScreen::Kind::Video:
            return "Video ad";
    }
    return "Advertisement";
}

}  // namespace

AdScreen& AdScreen::Of(engine::World& world) {
    AdScreenSlot& slot = world.Service<AdScreenSlot>();
    if (!slot.screen) {
        engine::GameObject& root = world.CreateGameObject("AdScreen");
        // Scene changes leave the object alive, so one screen serves the world throughout.
        world.DontDestroyOnLoad(root);
        root.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
        root.AddComponent<engine::RectTransform>();
        slot.screen = &root.AddComponent<AdScreen>();
    }
    return *slot.screen;
}

void AdScreen::Awake() {
    Build();
}

void AdScreen::Build() {
    engine::World& w = world();
    const glm::vec2 all0{0, 0}, all1{1, 1}, mid{0.5f, 0.5f};
    engine::GameObject& screen = Element(w, "Screen", transform(), all0, all1, {0, 0}, {0, 0});
    // Show and End switch this child and not the component's own object, so hiding the ad does not
    // deactivate the component itself.
    screen_ = &screen;
    engine::Transform& s = screen.transform();
    // The whole screen under the ad: nothing behind it can be pressed.
    Fill(Element(w, "Cover", s, all0, all1, {0, 0}, {0, 0}), {0.04f, 0.05f, 0.07f, 1.0f});
    // The "video": a card with the ad's kind and who serves it.
    engine::GameObject& card = Element(w, "Video", s, mid, mid, {0, 30}, {900, 470});
    Fill(card, {0.11f, 0.23f, 0.38f, 1.0f});
    engine::Transform& c = card.transform();
    Fill(Element(w, "Band", c, {0, 0}, {1, 0}, {0, 60}, {0, 120}), {0.93f, 0.55f, 0.13f, 1.0f});
    title_ = &Label(Element(w, "Title", c, mid, mid, {0, 90}, {860, 80}), "Advertisement", 54,
                    engine::colors::white);
    network_ = &Label(Element(w, "Network", c, mid, mid, {0, 20}, {860, 40}), "", 22,
                      {0.8f, 0.86f, 0.93f, 1.0f});
    Label(Element(w, "Tagline", c, {0, 0}, {1, 0}, {0, 60}, {-40, 100}),
          "Played in place of a real ad", 28, {0.1f, 0.1f, 0.12f, 1.0f});
    // Under the card: how long it still runs, and the bar of it.
    countdown_ = &Label(Element(w, "Countdown", s, mid, mid, {0, -245}, {900, 40}), "", 26,
                        engine::colors::white);
    Fill(Element(w, "Track", s, mid, mid, {0, -285}, {900, 10}), {1, 1, 1, 0.2f});
    engine::Image& bar = Fill(Element(w, "Progress", s, mid, mid, {0, -285}, {900, 10}),
                              {0.93f, 0.55f, 0.13f, 1.0f});
    bar.type = engine::ImageType::Filled;
    bar.fillMethod = engine::FillMethod::Horizontal;
    // Refresh moves the bar by changing this fraction; its size stays that of the track.
    bar.SetFillAmount(0.0f);
    progress_ = &bar;
    // Close at the top right, skip at the bottom right, as ads have them.
    engine::GameObject& close = Element(w, "Close", s, {1, 1}, {1, 1}, {-110, -50}, {180, 60});
    Fill(close, {0.0f, 0.0f, 0.0f, 0.75f});
    Label(Element(w, "Label", close.transform(), all0, all1, {0, 0}, {0, 0}), "Close", 28,
          engine::colors::white);
    close.AddComponent<engine::Button>().onClick.AddListener([this] { OnClickClose(); });
    close_ = &close;
    // Below the progress bar, which runs to the card's right edge.
    engine::GameObject& skip = Element(w, "Skip", s, {1, 0}, {1, 0}, {-130, 36}, {220, 52});
    Fill(skip, {0.0f, 0.0f, 0.0f, 0.75f});
    skipLabel_ = &Label(Element(w, "Label", skip.transform(), all0, all1, {0, 0}, {0, 0}), "", 28,
                        engine::colors::white);
    skip.AddComponent<engine::Button>().onClick.AddListener([this] { OnClickSkip(); });
    skip_ = &skip;
    screen.SetActive(false);
}

// One ad runs at a time. On false the ad passed in is dropped and its done handler is not called,
// so the caller has to act on the result.
bool AdScreen::Show(AdOnScreen ad) {
    if (showing_ || !screen_) return false;
    ad_ = std::move(ad);
    // A negative length becomes 0, which makes the ad count as over from its first Refresh.
    ad_.seconds = std::max(ad_.seconds, 0.0f);
    showing_ = true;
    elapsed_ = 0.0f;
    // Neither label ever shows -1, so the first Refresh writes both even if the previous ad
    // stopped on the same numbers.
    shownSecond_ = shownSkip_ = -1;
    engine::World& w = world();
    // Both values must be read before the lines below overwrite them, because End puts them back.
    savedTimeScale_ = time().timeScale;
    savedAudioPaused_ = w.audio.paused;
    w.SetTimeScale(0.0f);
    w.audio.paused = true;
    title_->SetText(Title(ad_.kind));
    network_->SetText(fmt::format("A simulated ad of the {} network", ad_.network));
    screen_->SetActive(true);
    Refresh();
    return true;
}

float AdScreen::left() const {
    return std::max(ad_.seconds - elapsed_, 0.0f);
}

bool AdScreen::canClose() const {
    return showing_ && (ad_.closeEarly || elapsed_ >= ad_.seconds);
}

// With skipAfter 5 and a length of 15, skipping works from 5 up to but not including 15 seconds;
// after that only closing is left. A negative skipAfter means the ad has no skip.
bool AdScreen::canSkip() const {
    return showing_ && ad_.skipAfter >= 0.0f && elapsed_ >= ad_.skipAfter && elapsed_ < ad_.seconds;
}

void AdScreen::Update() {
    if (!showing_) return;
    // Show set the time scale to 0, so scaled time would never bring the ad to its end.
    elapsed_ += time().unscaledDeltaTime;
    // The simulated viewer ends the ad without a click. For any other viewer the ad stays up after
    // its time has run out, until a button ends it.
    if (viewer == AdViewer::Simulated) {
        if (ad_.viewerSkips && canSkip()) return End(AdScreenOutcome::Skipped);
        if (elapsed_ >= ad_.seconds) return End(AdScreenOutcome::Watched);
    }
    Refresh();
}

void AdScreen::Refresh() {
    const bool over = elapsed_ >= ad_.seconds;
    // Rounding up keeps 0 for the finished ad: with 11.6 seconds left it shows 12, with 0.2 left
    // it shows 1.
    const int second = static_cast<int>(std::ceil(left()));
    // The text is rebuilt only when the whole second changes. The step to 0 comes as the ad ends,
    // which is when the closing line gets written.
    if (second != shownSecond_) {
        shownSecond_ = second;
        line_.clear();
        switch (ad_.kind) {
            case AdOnScreen::Kind::RewardedVideo:
                if (over)
                    line_ = "Reward earned: close to collect it";
                else
                    fmt::format_to(std::back_inserter(line_), "Reward in {} s", second);
                break;
            case AdOnScreen::Kind::Interstitial:
                if (over)
                    line_ = "You can close the ad now";
                else
                    fmt::format_to(std::back_inserter(line_), "Ad ends in {} s", second);
                break;
            case AdOnScreen::Kind::Video:
                if (over)
                    line_ = "Video finished";
                else
                    fmt::format_to(std::back_inserter(line_), "Video ends in {} s", second);
                break;
        }
        countdown_->SetText(line_);
    }
    // 3.75 of 15 seconds fills a quarter of the bar. An ad of length 0 shows a full bar and avoids
    // the division.
    progress_->SetFillAmount(ad_.seconds > 0.0f ? std::min(elapsed_ / ad_.seconds, 1.0f) : 1.0f);
    close_->SetActive(canClose());
    // The skip control shows its wait before it can be used.
    const bool skippable = ad_.skipAfter >= 0.0f && !over;
    skip_->SetActive(skippable);
    if (skippable) {
        auto* button = skip_->GetComponent<engine::Button>();
        // At 3.2 seconds with skipAfter 5 the button is visible but disabled, and the label reads
        // 2, from 1.8 rounded up.
        button->interactable = canSkip();
        // 0 once it can be used: the label changes only when its number does.
        const int wait = canSkip() ? 0 : static_cast<int>(std::ceil(ad_.skipAfter - elapsed_));
        if (wait != shownSkip_) {
            shownSkip_ = wait;
            line_.clear();
            if (wait == 0)
                line_ = "Skip >>";
            else
                fmt::format_to(std::back_inserter(line_), "Skip in {} s", wait);
            skipLabel_->SetText(line_);
        }
    }
}

void AdScreen::OnClickClose() {
    // Asked again at the click, since the button only shows the state of the last Refresh.
    if (!canClose()) return;
    // An ad of 15 seconds that allows early closing gives ClosedEarly at 6 seconds and Watched
    // from 15 on.
    End(elapsed_ >= ad_.seconds ? AdScreenOutcome::Watched : AdScreenOutcome::ClosedEarly);
}

void AdScreen::OnClickSkip() {
    if (canSkip()) End(AdScreenOutcome::Skipped);
}

void AdScreen::End(AdScreenOutcome outcome) {
    // Cleared before the handler runs, so the handler can already call Show for another ad.
    showing_ = false;
    screen_->SetActive(false);
    engine::World& w = world();
    // The game comes back as it was before it hears how the ad went.
    w.SetTimeScale(savedTimeScale_);
    w.audio.paused = savedAudioPaused_;
    // Moved to a local because a Show from inside the handler replaces ad_, which would otherwise
    // destroy the function while it runs.
    std::function<void(AdScreenOutcome)> done = std::move(ad_.done);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    ad_.done = nullptr;
    if (done) done(outcome);
}

}  // namespace kit
