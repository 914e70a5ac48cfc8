// Whole missions to their end screens with the ads and analytics as
// `longshot play` sets them up: what a won mission pays and reports, and
// the second chance of a lost one taken through the rewarded video.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "app/Services.h"
#include "engine/core/GameObject.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/MissionTable.h"
#include "game/core/ProgressKeys.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/AnalyticsSink.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"
#include "support/TempDir.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;
using Outcome = MissionResult::Outcome;

constexpr const char* kFailedVideoLoad =
    "HandleRewardBasedVideoFailedToLoad event received with message: No fill.";

// The game as `longshot play` builds it: a save file in a fresh folder, the
// analytics file beside it, the simulated ad networks filled by `ads`.
class PlayedGame {
public:
    explicit PlayedGame(const std::string& ads) : game_(Played(savePath(), ads)) {}

    // Ends the session, which commits the save, and reads it back.
    int StoredInt(std::string_view key) {
        game_.Close();
        engine::Log log;
        std::string error;
        auto store = engine::ProgressStore::OpenFile(savePath(), log, error);
        EXPECT_NE(store, nullptr) << error;
        return store ? store->GetInt(key, 0) : -1;
    }

    std::unique_ptr<MissionRun> StartMission(int mission, PilotMode pilot) {
        return game_.StartMission(mission, pilot);
    }

    // Name and, for an event with one, "Cash=<value>" of every analytics line.
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> events;
        std::ifstream in(longshot::AnalyticsPathBeside(savePath()));
        for (std::string line; std::getline(in, line);) {
            const auto event = nlohmann::json::parse(line);
            std::string text = event.at("name").get<std::string>();
            if (event.contains("parameter"))
                text += fmt::format(" {}={}", event.at("parameter").get<std::string>(),
                                    event.at("value").get<int>());
            events.push_back(text);
        }
        return events;
    }

    int RewardedVideosShown() {
        kit::AdNetworks& ads = kit::AdNetworks::Of(world());
        return ads.primarySimulator()->rewardedVideosShown() +
               ads.secondarySimulator()->ShowsOf("rewardedVideo");
    }

    engine::World& world() { return game_.world(); }
    engine::ProgressStore& store() { return game_.store(); }
    std::string savePath() const { return dir_.File("progress.db"); }

private:
    static test::HeadlessGame::Options Played(const std::string& savePath, const std::string& ads) {
        test::HeadlessGame::Options o;
        o.savePath = savePath;
        o.ads = ads;
        o.analyticsPath = longshot::AnalyticsPathBeside(savePath);
        return o;
    }

    test::TempDir dir_;  // before the game: it holds the save
    test::HeadlessGame game_;
};

// ---------------------------------------------------------------- won missions

struct WinCase {
    int mission;
    int unlockedBefore;  // "UnlockedLevels" in the save before the run
    int cash;
    int diamonds;
    bool ally;
};

void PrintTo(const WinCase& c, std::ostream* os) {
    *os << "mission " << c.mission;
}

class WonMissionTest : public testing::TestWithParam<WinCase> {};

TEST_P(WonMissionTest, PaysUnlocksAndReportsInOrderIntoTheSave) {
    const WinCase c = GetParam();
    PlayedGame game("ready");
    game.store().SetInt(ProgressKeys::UnlockedLevels, c.unlockedBefore);
    auto run = game.StartMission(c.mission, PilotMode::Auto);
    const MissionResult& r = run->RunToEnd();

    ASSERT_EQ(r.outcome, Outcome::Won) << r.reason;
    EXPECT_EQ(r.cashPaid, c.cash);
    EXPECT_EQ(r.diamondsPaid, c.diamonds);
    EXPECT_EQ(game.world().log.Count("Level Cleared."), 1);
    EXPECT_EQ(r.allyHealth.has_value(), c.ally);
    if (c.ally) {
        EXPECT_TRUE(r.allyAlive);
        EXPECT_FALSE(game.world().log.Contains("Ally killed."));
        ASSERT_NE(run->gamePlay()->allyCharacterHealth, nullptr);
        EXPECT_LT(*r.allyHealth, run->gamePlay()->allyCharacterHealth->MaxHealth)
            << "the soldiers did shoot at him";
    }
    const std::string earn =
        fmt::format("{} Cash={}", kit::AnalyticsSink::kEventEarnVirtualCurrency, c.cash);
    EXPECT_EQ(game.AnalyticsLines(),
              (std::vector<std::string>{fmt::format("Start_Level_{}", c.mission), earn,
                                        fmt::format("Level_{}_Complete", c.mission)}));

    run.reset();  // before the session it plays in
    EXPECT_EQ(game.StoredInt(ProgressKeys::CurrentCash), c.cash);
    EXPECT_EQ(game.StoredInt(ProgressKeys::Diamond), c.diamonds);
    EXPECT_EQ(game.StoredInt(ProgressKeys::UnlockedLevels), c.mission);
    EXPECT_EQ(game.StoredInt(ProgressKeys::EarnVirtualCurrency), c.cash);
}

INSTANTIATE_TEST_SUITE_P(Missions, WonMissionTest,
                         testing::Values(WinCase{1, 0, 300, 0, false}, WinCase{3, 2, 500, 1, true}),
                         [](const auto& info) {
                             return fmt::format("Mission{}", info.param.mission);
                         });

// ---------------------------------------------------------------- second chance

struct SecondChanceCase {
    const char* name;
    int mission;
    const char* ads;
    const char* reason;   // why the mission is lost, before and after the offer
    int primaryVideos;    // revive videos each network played
    int secondaryVideos;  // (the secondary's may be skipped)
    bool refilled;        // the video played to the end and refilled the health
    bool notice;          // "no video" was told
};

void PrintTo(const SecondChanceCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondChanceTest : public testing::TestWithParam<SecondChanceCase> {};

TEST_P(SecondChanceTest, TheIdlePilotTakesTheOfferOnceAndTheMissionStaysLost) {
    const SecondChanceCase c = GetParam();
    PlayedGame game(c.ads);
    auto run = game.StartMission(c.mission, PilotMode::Idle);
    GamePlay* gp = run->gamePlay();
    ASSERT_NE(gp, nullptr);

    // The one the revive refills: the ally in a mission with one.
    CharacterHealth* revived = nullptr;
    bool refilledAfterTheEnd = false;
    auto look = [&] {
        if (!revived)
            revived =
                gp->isSniperMission ? gp->allyCharacterHealth.get() : gp->PlayerCharacterHealth();
        if (gp->isEnd && gp->levelFailedPanel->activeInHierarchy() && revived &&
            revived->Health == revived->MaxHealth)
            refilledAfterTheEnd = true;
    };
    // The run ends on the frame the payout closes the offer: look after it too.
    while (run->Step()) look();
    look();
    const MissionResult& r = run->result();

    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.kills, 0);
    EXPECT_EQ(run->pilot().fireFrames(), 0);
    EXPECT_EQ(run->pilot().reviveTaps(), 1) << "one offer, one tap on its revive";
    EXPECT_FALSE(game.world()
                     .FindByPath("UiCanvas/LevelFailedPanel/SecondChanceButton")
                     ->activeInHierarchy());
    EXPECT_FALSE(gp->revivePanel->activeInHierarchy());
    EXPECT_FLOAT_EQ(game.world().time().timeScale, 0.0f);
    EXPECT_EQ(AdsManager::instance(game.world())->counter, 1)
        << "one interstitial for the one mission end";
    kit::AdNetworks& ads = kit::AdNetworks::Of(game.world());
    EXPECT_EQ(ads.primarySimulator()->rewardedVideosShown(), c.primaryVideos);
    EXPECT_EQ(ads.secondarySimulator()->ShowsOf("rewardedVideo"), c.secondaryVideos);
    EXPECT_EQ(game.world().log.Count("HandleRewardBasedVideoRewarded event received for 1 Reward"),
              c.primaryVideos);
    EXPECT_EQ(game.world().log.Count("The ad was skipped before reaching the end."),
              std::string(c.ads) == "skip" ? 1 : 0);
    EXPECT_EQ(refilledAfterTheEnd, c.refilled);
    // Without a video the player is told so, and the notice stays while the
    // failed panel holds the game still.
    EXPECT_EQ(gp->reviveStatement->gameObject().activeInHierarchy(), c.notice);
    EXPECT_EQ(gp->reviveStatement->text(), "Watch video to Revive for free.");
    EXPECT_EQ(game.store().GetInt(ProgressKeys::CurrentCash), 0);
    if (r.reason == std::string("time out")) {
        EXPECT_GE(r.gameTime, MissionTable::Find(c.mission)->time);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SecondChanceTest,
    testing::Values(
        SecondChanceCase{"TimeOutWithAVideo", 1, "ready", "time out", 1, 0, true, false},
        SecondChanceCase{"TimeOutWithoutAVideo", 1, "none", "time out", 0, 0, false, true},
        // The modes about the secondary network reach it: the primary has none.
        SecondChanceCase{"TimeOutWithASkippedVideo", 1, "skip", "time out", 0, 1, false, false},
        // Mission 1's soldiers never bring the player low enough for a revive
        // button, so the offer is the first to ask: the late video is not
        // there yet (told once), then it plays and refills.
        SecondChanceCase{"TimeOutWithALateVideo", 1, "late", "time out", 0, 1, true, true},
        // The video refills the fallen commando; that raises nobody.
        SecondChanceCase{"AllyKilledWithAVideo", 3, "ready", "ally killed", 1, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoFillTest, AFailedVideoLoadIsRetriedOnceEachTimeTheNetworkGivesUp) {
    PlayedGame game("none");
    auto run = game.StartMission(1, PilotMode::Idle);
    const MissionResult& r = run->RunToEnd();
    ASSERT_EQ(r.outcome, Outcome::Lost);
    const double giveUp = kit::AdNetworks::Of(game.world()).primarySimulator()->failedLoadDelay();
    // Headless, real time is the frames' time; the retry follows each
    // failure at once, so the failures come one per give-up delay.
    const double realSeconds = static_cast<double>(r.frames) / 60.0;
    const int failures = game.world().log.Count(kFailedVideoLoad);
    EXPECT_GE(failures, static_cast<int>(realSeconds / giveUp) - 1);
    EXPECT_LE(failures, static_cast<int>(realSeconds / giveUp) + 1);
}

// ---------------------------------------------------------------- low health

struct LowHealthCase {
    int mission;
    bool ally;  // whose health falls: the ally's, else the player's
};

void PrintTo(const LowHealthCase& c, std::ostream* os) {
    *os << "mission " << c.mission << (c.ally ? ", the ally" : ", the player");
}

class LowHealthReviveTest : public testing::TestWithParam<LowHealthCase> {};

TEST_P(LowHealthReviveTest, TheAutoPilotTapsTheReviveBesideTheBarAndPlaysOn) {
    const LowHealthCase c = GetParam();
    PlayedGame game("ready");
    auto run = game.StartMission(c.mission, PilotMode::Auto);
    GamePlay* gp = run->gamePlay();
    ASSERT_NE(gp, nullptr);
    // A second into the fight, a heavy blow.
    while (run->Step() && gp->isEnd) {
    }
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(run->Step());
    CharacterHealth* wounded = c.ally ? gp->allyCharacterHealth.get() : gp->PlayerCharacterHealth();
    ASSERT_NE(wounded, nullptr);
    wounded->Health = 0.3f * wounded->MaxHealth;

    bool refilled = false;
    while (run->Step()) refilled = refilled || wounded->Health == wounded->MaxHealth;

    EXPECT_EQ(run->result().outcome, Outcome::Won) << run->result().reason;
    EXPECT_EQ(run->pilot().reviveTaps(), 1);
    EXPECT_EQ(game.RewardedVideosShown(), 1);
    EXPECT_TRUE(refilled);
}

INSTANTIATE_TEST_SUITE_P(Missions, LowHealthReviveTest,
                         testing::Values(LowHealthCase{1, false}, LowHealthCase{3, true}),
                         [](const auto& info) {
                             return fmt::format("Mission{}_{}", info.param.mission,
                                                info.param.ally ? "Ally" : "Player");
                         });

}  // namespace
