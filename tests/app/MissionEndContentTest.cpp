// The mission scene's end screens as the content wires them: the rating
// page from the scene's settings, the revive button beside the player's
// health bar, the second chance of the failed panel with its real-time
// offer, and the death fade on the player's death.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "game/ads/AdsManager.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/GamePlay.h"
#include "game/mission/PanelAnimation.h"
#include "game/player/CharacterHealth.h"
#include "support/app/HeadlessGame.h"

namespace {

using engine::ClickResult;
using engine::ui::Click;

class MissionEndContentTest : public ::testing::Test {
protected:
    MissionEndContentTest() : game(WithAds()) {}

    static test::HeadlessGame::Options WithAds() {
        test::HeadlessGame::Options o;
        o.ads = "ready";
        return o;
    }

    // Mission 1 with the ads ready, running past its briefing.
    void StartMission() {
        ASSERT_TRUE(game.LoadMission(1)) << world().scenes().lastContentError();
        world().Step();
        gp = world().FindObjectOfType<GamePlay>();
        ASSERT_NE(gp, nullptr);
        gp->OnClickObjectivePanelOk();
        world().Step(5);  // the ads load
    }

    engine::World& world() { return game.world(); }
    bool Shown(const std::string& path) {
        engine::GameObject* go = world().FindByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go && go->activeInHierarchy();
    }
    CharacterHealth& Player() { return *gp->PlayerCharacterHealth(); }

    test::HeadlessGame game;
    GamePlay* gp = nullptr;
};

TEST_F(MissionEndContentTest, RatingOpensTheStorePageTheSceneNames) {
    StartMission();
    gp->ratePanel->SetActive(true);
    ASSERT_EQ(Click(world(), "UiCanvas/RatePanel/RateButton"), ClickResult::Clicked);
    ASSERT_EQ(world().application.openedAddresses().size(), 1u);
    // The address the shipped scene's two settings make, written out here
    // rather than rebuilt from the controller's fields.
    EXPECT_EQ(world().application.openedAddresses()[0], "market://details?id=org.example.longshot");
    EXPECT_EQ(game.store().GetInt(ProgressKeys::ClickRateUS), 1);
}

TEST_F(MissionEndContentTest, LowHealthShowsTheReviveBesideTheBarAndTheVideoRefillsIt) {
    StartMission();
    auto* bar = world().FindByPath("UiCanvas/PlayerHealth")->GetComponent<MissionHealthBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ReviveBtn.get(), gp->reviveBTN.get());
    Player().Health = 0.3f * Player().MaxHealth;
    world().Step();
    ASSERT_TRUE(Shown("UiCanvas/ReviveButton"));
    ASSERT_EQ(Click(world(), "UiCanvas/ReviveButton"), ClickResult::Clicked);
    world().Step(10);
    EXPECT_FLOAT_EQ(Player().Health, Player().MaxHealth);
    EXPECT_FALSE(Shown("UiCanvas/ReviveButton"));
    EXPECT_FALSE(gp->isEnd);
}

TEST_F(MissionEndContentTest, TheSecondChanceOffersOneReviveAndTheTimeOutStillLoses) {
    StartMission();
    gp->timeCount = 0.01f;
    world().StepSeconds(3.1f);
    ASSERT_TRUE(Shown("UiCanvas/LevelFailedPanel"));
    ASSERT_EQ(Click(world(), "UiCanvas/LevelFailedPanel/SecondChanceButton"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("UiCanvas/LevelFailedPanel/SecondChanceButton"));
    EXPECT_TRUE(Shown("UiCanvas/RevivePanel/ReviveTimeAnim"));
    EXPECT_FALSE(Shown("UiCanvas/RevivePanel/ReviveLifeAnim"));
    Player().Health = 0.5f * Player().MaxHealth;
    ASSERT_EQ(Click(world(), "UiCanvas/RevivePanel/ReviveButton"), ClickResult::Clicked);
    world().Step(10);
    // Refilled, and the offer closes on the payout; the mission has ended,
    // so the failed panel under it holds the game still.
    EXPECT_FLOAT_EQ(Player().Health, Player().MaxHealth);
    EXPECT_FALSE(Shown("UiCanvas/RevivePanel"));
    EXPECT_TRUE(Shown("UiCanvas/LevelFailedPanel"));
    EXPECT_FLOAT_EQ(world().time().timeScale, 0.0f);
    // Nothing more comes once the offer's animation would have ended.
    const float length =
        world().FindByPath("UiCanvas/RevivePanel")->GetComponent<PanelAnimation>()->length;
    world().StepSeconds(length);
    EXPECT_FALSE(Shown("UiCanvas/RevivePanel"));
    EXPECT_TRUE(Shown("UiCanvas/LevelFailedPanel"));
    EXPECT_FLOAT_EQ(world().time().timeScale, 0.0f);
    EXPECT_EQ(AdsManager::instance(world())->counter, 1)
        << "one interstitial for the one mission end";
}

TEST_F(MissionEndContentTest, ThePlayersDeathFadesTheScreenAndTheEndPauseStillRuns) {
    StartMission();
    Player().Deal(10.0f * Player().MaxHealth);
    world().Step();
    EXPECT_TRUE(Shown("UiCanvas/DeathFade"));
    world().StepSeconds(2.1f);
    EXPECT_FALSE(Shown("UiCanvas/DeathFade"));
    EXPECT_FALSE(Shown("UiCanvas/LevelFailedPanel"));
    world().StepSeconds(1.0f);
    EXPECT_TRUE(Shown("UiCanvas/LevelFailedPanel"));
}

}  // namespace
