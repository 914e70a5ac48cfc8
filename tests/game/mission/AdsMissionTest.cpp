/*
 * Plays rewarded videos against a running mission whose two ad networks are simulators with a
 * chosen fill. StartMission sets both fills and the settings before it adds the facade, then loads
 * and activates the scene and dismisses the briefing. Each test then asks for a video with the
 * primary network first and steps five frames, so that the result can travel from the simulator
 * through the facade into the mission.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../ads/AdsTestWorld.h"
#include "MissionScene.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/UiInput.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "game/core/SceneIndex.h"
#include "game/mission/GamePlay.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"

// The ads facade answering a real mission controller in the mission scene.
namespace {

using kit::AdFill;

class AdsMissionTest : public mission_test::MissionTest {
protected:
    // As the app does it: the facade first, then the mission scene (build
    // index 5) with the briefing dismissed.
    void StartMission(AdFill primary, AdFill secondary) {
        kit::AdNetworks& networks = kit::AdNetworks::Of(t.world);
        networks.primarySimulator()->SetFill(primary);
        networks.secondarySimulator()->SetFill(secondary);
        AdsSettings::Of(t.world) = ads_test::SimSettings();
        ads = &t.world.CreateGameObject("AdsManager").AddComponent<AdsManager>();

        G().LevelNo = 1;
        auto scene = std::make_unique<engine::Scene>();
        std::string error;
        engine::SceneLoader loader(t.world, t.registry);
        // ASSERT macros need a function that returns void, so StartMission hands its results to
        // the tests through gp and ads.
        ASSERT_TRUE(loader.LoadText(mission_test::SceneJson(), "mission.json", *scene, error))
            << error;
        scene->buildIndex = SceneIndex::Mission;
        t.world.scenes().ActivateScene(std::move(scene));
        gp = t.Find("GamePlay")->GetComponent<GamePlay>();
        ASSERT_NE(gp, nullptr);
        // The first step brings up the briefing, without which there is no Ok button to click; the
        // second lets the mission run on after it.
        t.world.Step();
        ASSERT_EQ(engine::ui::Click(t.world, "Canvas/ObjectivePanel/Ok"),
                  engine::ClickResult::Clicked);
        t.world.Step();
    }

    AdsManager* ads = nullptr;
};

TEST_F(AdsMissionTest, ASecondaryVideoWatchedToTheEndRevivesThePlayer) {
    StartMission(AdFill::None, AdFill::Ready);
    CharacterHealth& health = PlayerHealth();
    // With a maximum of 30 or less, restored health could not be told from the value set below.
    ASSERT_GT(health.MaxHealth, 30.0f);
    health.Health = 30.0f;
    ads->ShowRewardedVideoOnPriority(AdsManager::Priority::PrimaryFirst);
    t.world.Step(5);
    EXPECT_EQ(t.world.log.Count("The ad was successfully shown."), 1);
    EXPECT_FLOAT_EQ(health.Health, health.MaxHealth);
}

TEST_F(AdsMissionTest, ASkippedSecondaryVideoShowsTheFailedPanelWhileTheClockStillRuns) {
    StartMission(AdFill::None, AdFill::Skip);
    ads->ShowRewardedVideoOnPriority(AdsManager::Priority::PrimaryFirst);
    t.world.Step(5);
    // Time left on the clock proves that the skipped video opened the panel and not a mission that
    // timed out.
    EXPECT_GT(gp->timeCount, 0.0f);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_EQ(t.world.time().timeScale, 0.0f);
}

}  // namespace
