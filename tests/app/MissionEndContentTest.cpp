// The mission scene's end screens as the content wires them: the rating
// page from the scene's settings, the revive button beside the player's
// health bar, the second chance of the failed panel with its real-time
// offer, and the death fade on the player's death.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/Services.h"
#include "engine/core/GameObject.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/AdsManager.h"
#include "game/mission/CharacterHealth.h"
#include "game/mission/GamePlay.h"
#include "game/mission/PanelAnimation.h"

namespace {

using engine::ClickResult;
using engine::ui::Click;

class MissionEndContentTest : public ::testing::Test {
protected:
    MissionEndContentTest()
        : session(Options(), std::make_unique<engine::ProgressStore>(
                                 std::make_unique<engine::MemoryStoreBackend>(), storeLog)) {}

    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_CONTENT_DIR;
        return o;
    }

    // Mission 1 with the ads ready, running past its briefing.
    void StartMission() {
        GameConstantsLocal::ResetToInitial();
        GameConstantsLocal::LevelNo = 1;
        world().log.SetCapture(true);
        longshot::ConfigureServices(session, LONGSHOT_CONTENT_DIR, "ready", "");
        // A save that has seen the story: mission 1 opens without its intro.
        session.store().SetInt(ProgressKeys::CutshotScene, 1);
        ASSERT_TRUE(world().scenes().LoadSceneNow(SceneIndex::Mission))
            << world().scenes().lastContentError();
        world().Step();
        gp = world().FindObjectOfType<GamePlay>();
        ASSERT_NE(gp, nullptr);
        gp->OnClickObjectivePanelOk();
        world().Step(5);  // the ads load
    }

    engine::World& world() { return session.world(); }
    bool Shown(const std::string& path) {
        engine::GameObject* go = world().FindByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return go && go->activeInHierarchy();
    }
    CharacterHealth& Player() { return *gp->PlayerCharacterHealth(); }

    engine::Log storeLog;
    longshot::GameSession session;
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
    EXPECT_EQ(session.store().GetInt(ProgressKeys::ClickRateUS), 1);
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
    EXPECT_EQ(AdsManager::instance->counter, 1) << "one interstitial for the one mission end";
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
