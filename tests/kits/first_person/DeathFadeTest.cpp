// The first-person kit's death fade: clear to full opacity over its fade
// time, one call to the game's hook at full opacity, and the fade object
// hidden again after the hide delay, all on real time.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "kits/first_person/DeathFade.h"
#include "support/TestWorld.h"

namespace {

// Records what the game would be told.
class CountingFade : public kit::DeathFade {
public:
    int fadedOut = 0;
    float alphaWhenFadedOut = -1.0f;

protected:
    void OnFadedOut() override {
        ++fadedOut;
        alphaWhenFadedOut = alpha();
    }
};

class DeathFadeTest : public ::testing::Test {
protected:
    DeathFadeTest() {
        engine::GameObject& screen = t.world.CreateGameObject("Screen");
        image = &screen.AddComponent<engine::Image>();
        screen.SetActive(false);
        fade = &t.world.CreateGameObject("Fade").AddComponent<CountingFade>();
        fade->fadeObject.Reset(&screen);
        fade->fadeImage.Reset(image);
        fade->fadeColor = {0.2f, 0.0f, 0.0f, 0.8f};
        fade->fadeTime = 1.0f;
        fade->hideDelay = 1.0f;
    }
    bool ScreenShown() { return image->gameObject().activeSelf(); }

    test::TestWorld t;
    engine::Image* image = nullptr;
    CountingFade* fade = nullptr;
};

TEST_F(DeathFadeTest, FadesToTheColourThenTellsTheGameOnceAndHides) {
    fade->StartFade();
    EXPECT_TRUE(ScreenShown());
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    t.world.StepSeconds(0.5f);
    EXPECT_NEAR(image->color.a, 0.4f, 0.01f);  // half way to the colour's own alpha
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);
    EXPECT_EQ(fade->fadedOut, 0);
    t.world.StepSeconds(0.52f);
    EXPECT_EQ(fade->fadedOut, 1);
    EXPECT_FLOAT_EQ(fade->alphaWhenFadedOut, 1.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    t.world.StepSeconds(0.9f);
    EXPECT_TRUE(ScreenShown());
    t.world.StepSeconds(0.2f);
    EXPECT_FALSE(ScreenShown());
    EXPECT_FALSE(fade->fading());
    t.world.StepSeconds(3.0f);
    EXPECT_EQ(fade->fadedOut, 1);
}

TEST_F(DeathFadeTest, RunsOnRealTimeWhileTheGameIsFrozen) {
    t.world.SetTimeScale(0.0f);
    fade->StartFade();
    t.world.StepSeconds(1.05f);
    EXPECT_EQ(fade->fadedOut, 1);
    t.world.StepSeconds(1.0f);
    EXPECT_FALSE(ScreenShown());
}

TEST_F(DeathFadeTest, ASecondDeathStartsTheFadeOverFromClear) {
    fade->StartFade();
    t.world.StepSeconds(0.6f);
    fade->StartFade();
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    t.world.StepSeconds(0.6f);
    EXPECT_EQ(fade->fadedOut, 0);
    t.world.StepSeconds(0.45f);
    EXPECT_EQ(fade->fadedOut, 1);
}

TEST_F(DeathFadeTest, AZeroFadeTimeIsDarkAtOnce) {
    fade->fadeTime = 0.0f;
    fade->StartFade();
    EXPECT_EQ(fade->fadedOut, 1);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

}  // namespace
