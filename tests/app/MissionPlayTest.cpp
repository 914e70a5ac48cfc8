// Whole missions played headless in-process: the real content, the real
// game and kit behaviours, the pilot at the controls.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/MissionTable.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "game/enemies/HeliControler.h"
#include "game/menus/GunRecommendation.h"
#include "game/mission/GamePlay.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;
using Outcome = MissionResult::Outcome;

// A save that has seen the story, the game seeded with `seed`.
test::HeadlessGame::Options Seeded(uint32_t seed) {
    test::HeadlessGame::Options o;
    o.seed = seed;
    return o;
}

// Soldiers the content places for `mission`, counted in the loaded scene:
// the members of its groups that have no other role. Allies, jails and
// props stand beside the groups.
int EnemiesOf(test::HeadlessGame& game, int mission) {
    // The number is padded to two digits to match the scene's object names: mission 3 looks for
    // "LevelManager/Mission03", mission 21 for "LevelManager/Mission21".
    engine::GameObject* set =
        game.world().FindByPath(fmt::format("LevelManager/Mission{:02}", mission));
    // A missing mission set gives -1 rather than 0, so it also fails the callers' check for at
    // least 6 enemies.
    if (!set) return -1;
    int enemies = 0;
    for (int g = 0; g < set->transform().childCount(); ++g) {
        engine::Transform* group = set->transform().GetChild(g);
        // rfind with start 0 can only match at the front of the name, so this is a prefix test:
        // "Group2" gives 0 and is kept, "Jail" or "OldGroup" gives npos and is passed over.
        if (group->gameObject().name.rfind("Group", 0) != 0) continue;
        // Only direct children of a group are looked at, so a health component placed deeper in
        // the hierarchy would not be counted.
        for (int i = 0; i < group->childCount(); ++i) {
            const engine::GameObject& member = group->GetChild(i)->gameObject();
            // A helicopter is shot down, not killed: it leaves the count out.
            if (member.GetComponent<HeliControler>()) continue;
            const auto* h = member.GetComponent<CharacterHealth>();
            // Members without a health component are props here. The three flags take out those
            // whose death is no enemy kill, so the sum can be compared with the run's kill count.
            if (h && !h->IsAlly && !h->IsCivilian && !h->IsPrisonDoor) ++enemies;
        }
    }
    return enemies;
}

// Prison doors the content places for `mission`.
int JailsOf(test::HeadlessGame& game, int mission) {
    engine::GameObject* set =
        game.world().FindByPath(fmt::format("LevelManager/Mission{:02}", mission));
    if (!set) return 0;
    std::vector<CharacterHealth*> healths;
    // Unlike EnemiesOf, which reads the groups, this gathers healths from the whole mission set,
    // because the jails stand outside the groups.
    set->GetComponentsInChildren(healths, true);
    int doors = 0;
    for (const CharacterHealth* h : healths) doors += h->IsPrisonDoor ? 1 : 0;
    return doors;
}

class PilotWinsTest : public testing::TestWithParam<int> {};

TEST_P(PilotWinsTest, ClearsEveryPointInTimeAndAlive) {
    const int mission = GetParam();
    test::HeadlessGame game;
    auto run = game.StartMission(mission, PilotMode::Auto);
    // Counted before the first step, while the scene is still as it was placed. Nothing the fight
    // does to the soldiers can then change the expected number.
    const int enemies = EnemiesOf(game, mission);
    ASSERT_GE(enemies, 6) << "three or more points with two or more enemies each";

    const MissionResult& r = run->RunToEnd();

    EXPECT_EQ(r.outcome, Outcome::Won) << r.reason;
    // An exact match, so a soldier left standing and a kill counted twice both fail.
    EXPECT_EQ(r.kills, enemies);
    EXPECT_GT(r.playerHealth, 0.0f);
    const MissionRow* row = MissionTable::Find(mission);
    ASSERT_NE(row, nullptr);
    // The clock never ran out: game time is the mission's play plus the
    // 3 s end pause.
    EXPECT_LT(r.gameTime, row->time);
    EXPECT_EQ(game.world().log.Count("Level Cleared."), 1);
    // The log line is a second witness to the same number: one line for each kill.
    EXPECT_EQ(game.world().log.Count("Update Kill Count."), enemies);
    EXPECT_GT(run->pilot().fireFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(AuthoredMissions, PilotWinsTest, testing::Values(1, 2, 3, 21, 22),
                         [](const auto& info) { return fmt::format("Mission{:02}", info.param); });

// Each case plays the missions of one ten (1-10, 11-20, ...): the expert
// pilot wins each on two seeds, and a pilot that never fires loses.
class CampaignTest : public testing::TestWithParam<int> {};

// Plays 30 whole missions per case: ten missions, each with two seeded auto runs and one idle run.
// The case that starts at 41 ends with mission 50. Most checks are EXPECT, so one lost mission
// does not hide the results of those after it.
TEST_P(CampaignTest, AutoWinsEveryMissionOnTwoSeedsAndIdleLoses) {
    const int first = GetParam();
    for (int mission = first; mission < first + 10; ++mission) {
        const MissionRow* row = MissionTable::Find(mission);
        ASSERT_NE(row, nullptr);
        for (uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE(fmt::format("mission {} seed {}", mission, seed));
            // A new game for every run keeps the log counts below to this run alone.
            test::HeadlessGame game(Seeded(seed));
            // The gun the shop steers him to: the later snipers are beyond the first gun's reach.
            game.store().SetInt(ProgressKeys::SelectedVehicle, GunRecommendation::For(mission).gun);
            // The gun has to be in the store before this call, since the mission draws the stored
            // gun when it starts.
            auto run = game.StartMission(mission, PilotMode::Auto);
            // The message after << is evaluated only when the check fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(run->notices().empty()) << run->notices().front();
            const int enemies = EnemiesOf(game, mission);
            EXPECT_GE(enemies, 6);
            const int jails = JailsOf(game, mission);
            const MissionResult& r = run->RunToEnd();
            EXPECT_EQ(r.outcome, Outcome::Won) << r.reason;
            EXPECT_EQ(r.kills, enemies);
            EXPECT_TRUE(r.playerAlive);
            EXPECT_LT(r.gameTime, row->time);
            // allyHealth is an optional that stays empty in a mission without an ally, and then
            // there is nobody to check.
            if (r.allyHealth) {
                EXPECT_TRUE(r.allyAlive);
            }
            EXPECT_EQ(game.world().log.Count("Civilian killed."), 0);
            // The gun the shop recommends gives the slow-motion shot on the
            // ordinary path: the head of a group's last enemy.
            EXPECT_GE(game.world().log.Count("Bullet Hit Enemy"), 1);
            // The count must equal the number of doors, so a door that stays shut fails as much as
            // one that is reported open twice.
            if (jails > 0) {
                EXPECT_EQ(game.world().log.Count("Open Prison Door."), jails);
            }
        }
        SCOPED_TRACE(fmt::format("mission {} idle", mission));
        test::HeadlessGame game;
        auto run = game.StartMission(mission, PilotMode::Idle);
        const MissionResult& r = run->RunToEnd();
        // The reason for the loss is left open on purpose. In a mission with an ally the idle
        // pilot can lose him before the clock runs out, as in mission 3, where the reason is "ally
        // killed" and not "time out".
        EXPECT_EQ(r.outcome, Outcome::Lost) << "standing still must not win";
        EXPECT_EQ(r.kills, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tens, CampaignTest, testing::Values(1, 11, 21, 31, 41),
                         [](const auto& info) {
                             return fmt::format("Missions{:02}to{:02}", info.param, info.param + 9);
                         });

TEST(IdlePilotTest, LosesMissionOneByTimeOutNotByDying) {
    test::HeadlessGame game;
    auto run = game.StartMission(1, PilotMode::Idle);
    const MissionResult& r = run->RunToEnd();

    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_EQ(r.reason, "time out");
    EXPECT_EQ(r.kills, 0);
    EXPECT_GT(r.playerHealth, 0.0f);
    // Health must end strictly between zero and the mission's starting value. The upper bound
    // shows that the clock ran out under fire and not in an empty scene, the lower one that it was
    // the clock and not the enemies that ended it.
    EXPECT_LT(r.playerHealth, MissionTable::Find(1)->health) << "the enemies did fire";
    EXPECT_FALSE(game.world().log.Contains("Player killed."));
    EXPECT_GE(r.gameTime, MissionTable::Find(1)->time);
    EXPECT_EQ(run->pilot().fireFrames(), 0);
    // The briefing's OK, then the failed panel's second chance and the
    // offer's revive (no ads here: the offer closes on its own).
    EXPECT_EQ(run->pilot().clicks(), 3);
    EXPECT_EQ(run->pilot().reviveTaps(), 1);
}

TEST(PilotTest, TurnsTheCameraInSmallDragsAndFiresOnlyWhileTheMissionRuns) {
    test::HeadlessGame game;
    auto run = game.StartMission(21, PilotMode::Auto);
    auto* input = run->player()->GetComponent<kit::ThirdPersonInput>();
    auto* controller = run->player()->GetComponent<kit::ThirdPersonController>();
    ASSERT_TRUE(input && controller);
    // The loop compares each frame's angles with those of the frame before, so the first pair is
    // read before any step.
    float yaw = input->Yaw();
    float pitch = input->Pitch();
    int turningFrames = 0;
    int firingWhileEnded = 0;
    bool ended = true;  // the briefing is open
    while (run->Step()) {
        // The pilot decided this frame's fire button before the frame ran.
        if (ended && game.world().input.Held(engine::InputAction::Fire)) ++firingWhileEnded;
        // Refreshed only after the fire check above, which needs the value from the end of the
        // previous frame: that is what the pilot saw when it decided. With the two lines swapped,
        // a shot held in the very frame the mission ends would be counted as a fault.
        ended = run->gamePlay()->isEnd;
        // Turns are measured only while the camera is free to rotate. In other frames the pilot's
        // drags are not what sets the view, so its limit does not apply.
        if (input->FreeCameraRotation) {
            // Yaw wraps at 360 degrees, so the plain difference is not enough: going from 359 to 1
            // gives -358, which remainder brings to 2. Pitch does not go round, and a simple
            // subtraction does for it.
            const float dYaw = std::abs(std::remainder(input->Yaw() - yaw, 360.0f));
            const float dPitch = std::abs(input->Pitch() - pitch);
            // The small margin takes up float rounding, as the angle is the sum of many small
            // turns.
            EXPECT_LE(dYaw, longshot::Pilot::kMaxTurnPerFrame + 1e-3f);
            EXPECT_LE(dPitch, longshot::Pilot::kMaxTurnPerFrame + 1e-3f);
            if (dYaw > 0.5f) ++turningFrames;
        }
        // Stored in every frame, also when the camera is not free. Otherwise a jump made meanwhile
        // would show up as one large turn in the first free frame.
        yaw = input->Yaw();
        pitch = input->Pitch();
    }
    EXPECT_EQ(run->result().outcome, Outcome::Won);
    EXPECT_GT(turningFrames, 10) << "it did turn from enemy to enemy";
    EXPECT_EQ(firingWhileEnded, 0);
}

struct FireCase {
    int mission;
    PilotMode pilot;
};

// GoogleTest finds PrintTo through the parameter's namespace and uses it to name the case in its
// output; without it the struct would be printed as raw bytes.
void PrintTo(const FireCase& c, std::ostream* os) {
    *os << "mission " << c.mission
        << (c.pilot == PilotMode::Auto ? ", auto pilot" : ", idle pilot");
}

class FiringPointsTest : public testing::TestWithParam<FireCase> {};

// Sorts every loss of health by whether the player was walking in that frame. If health goes from
// 100 to 94 while _wasMoving is set, that is one wound on the way; if not, one at a firing point.
// A rise, such as a refill, counts as neither.
TEST_P(FiringPointsTest, EnemyFireWoundsThePlayerOnlyAtFiringPoints) {
    const FireCase c = GetParam();
    test::HeadlessGame game;
    auto run = game.StartMission(c.mission, c.pilot);
    engine::GameObject* player = run->player();
    ASSERT_NE(player, nullptr);
    auto* health = player->GetComponent<CharacterHealth>();
    auto* movement = player->GetComponent<PlayerAutoMovement>();
    ASSERT_NE(health, nullptr);
    ASSERT_NE(movement, nullptr);

    int walkingFrames = 0;
    int woundsWhileWalking = 0;
    int woundsAtPoints = 0;
    float before = health->Health;
    while (run->Step()) {
        const float now = health->Health;
        // Between the walk's start and stop transitions the motor is given
        // movement input every frame.
        if (movement->_wasMoving) {
            ++walkingFrames;
            if (now < before) ++woundsWhileWalking;
        } else if (now < before) {
            ++woundsAtPoints;
        }
        // Moves the reference along with the health, up or down. Without this a single wound would
        // be counted again in every later frame.
        before = now;
    }

    // Guards the check below: no wounds while walking would prove nothing about a player who never
    // walked.
    EXPECT_GT(walkingFrames, 60) << "the route was walked";
    EXPECT_EQ(woundsWhileWalking, 0);
    // Only the idle pilot is sure to stand under fire for long. An auto pilot may clear a point
    // before he is hit, so no wound is demanded of him.
    if (c.pilot == PilotMode::Idle) {
        EXPECT_GT(woundsAtPoints, 0) << "standing, he is shot at";
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, FiringPointsTest,
                         testing::Values(FireCase{1, PilotMode::Auto}, FireCase{1, PilotMode::Idle},
                                         FireCase{2, PilotMode::Auto},
                                         FireCase{22, PilotMode::Auto},
                                         FireCase{21, PilotMode::Idle}),
                         [](const auto& info) {
                             return fmt::format(
                                 "Mission{:02}_{}", info.param.mission,
                                 info.param.pilot == PilotMode::Auto ? "auto" : "idle");
                         });

struct StoredGunCase {
    // The inventory holds 12 guns with indexes 0 to 11. The cases take one inside it, the first
    // index past its end (12) and one below its start (-1).
    int stored;
    const char* expectedGun;  // the gun in hand once the mission runs
    bool outsideInventory;
};

void PrintTo(const StoredGunCase& c, std::ostream* os) {
    *os << "stored gun " << c.stored;
}

class StoredGunTest : public testing::TestWithParam<StoredGunCase> {};

TEST_P(StoredGunTest, TheShopsGunIsDrawnAndAnUnknownOneLeavesThePlacedGun) {
    const StoredGunCase c = GetParam();
    test::HeadlessGame game;
    game.store().SetInt(ProgressKeys::SelectedVehicle, c.stored);
    auto run = game.StartMission(1, PilotMode::Auto);
    const MissionResult& r = run->RunToEnd();

    const std::string line = fmt::format(
        "Stored gun {} is not in the player's inventory of 12 guns; the player keeps the gun it "
        "was placed with.",
        c.stored);
    // Compared with the flag rather than just expected, so the line must be there for an unknown
    // gun and must be absent for a known one.
    EXPECT_EQ(game.world().log.Contains(line), c.outsideInventory);
    auto* motor = run->player()->GetComponent<kit::CharacterMotor>();
    ASSERT_TRUE(motor && motor->Weapon);
    EXPECT_EQ(motor->Weapon->Name, c.expectedGun);
    EXPECT_EQ(r.outcome, Outcome::Won) << "and the mission goes on";
}

INSTANTIATE_TEST_SUITE_P(Guns, StoredGunTest,
                         testing::Values(StoredGunCase{3, "Warden", false},
                                         StoredGunCase{12, "Scout", true},
                                         StoredGunCase{-1, "Scout", true}),
                         [](const auto& info) {
                             return info.param.stored < 0 ? std::string("Negative")
                                                          : fmt::format("Gun{}", info.param.stored);
                         });

class MenuMusicTest : public testing::TestWithParam<bool> {};

TEST_P(MenuMusicTest, PausedForTheMissionResumedOnExitAndOptional) {
    const bool withMusic = GetParam();
    test::HeadlessGame game;
    engine::World& world = game.world();
    // Stays null in the run without music, where the mission and the way back to the menu must
    // work with no menu sound in the world.
    engine::AudioSource* music = nullptr;
    if (withMusic) {
        engine::GameObject& go = world.CreateGameObject("MenuSound");
        music = &go.AddComponent<engine::AudioSource>();
        music->clip = engine::AudioClip{"menu_music", 120.0f};
        music->loop = true;
        music->Play();
        // Keeps the object alive through the scene loads that follow. Otherwise loading the
        // mission would destroy it and leave the music pointer dangling.
        world.DontDestroyOnLoad(go);
    }
    auto run = game.StartMission(1, PilotMode::Auto);
    // One frame has to run before the pause can be checked, so that the mission's own start has
    // taken place.
    ASSERT_TRUE(run->Step());
    if (music) {
        EXPECT_FALSE(music->isPlaying()) << "paused while the mission runs";
    }

    const MissionResult& r = run->RunToEnd();
    // Fatal, because the button clicked next belongs to the cleared panel, which a lost mission
    // does not show.
    ASSERT_EQ(r.outcome, Outcome::Won);
    EXPECT_EQ(engine::ui::Click(world, "UiCanvas/LevelClearedPanel/ExitButton"),
              engine::ClickResult::Clicked);
    // The click only asks for the menu; the frame after it gives the scene change the chance to
    // happen before the active scene is read.
    world.Step(1);
    EXPECT_EQ(world.scenes().activeScene().buildIndex, SceneIndex::MainMenu);
    if (music) {
        EXPECT_TRUE(music->isPlaying()) << "resumed where it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuMusicTest, testing::Bool(), [](const auto& info) {
    return info.param ? std::string("WithMenuSound") : std::string("WithoutMenuSound");
});

TEST(DeterminismTest, TheSameSeedPlaysTheSameMission) {
    MissionResult first;
    for (int i = 0; i < 2; ++i) {
        test::HeadlessGame game(Seeded(7));
        auto run = game.StartMission(2, PilotMode::Auto);
        const MissionResult r = run->RunToEnd();
        // The first pass only stores its result, the second is compared with it. The game is built
        // anew each time, so the seed is all that the two passes share.
        if (i == 0) {
            first = r;
            continue;
        }
        EXPECT_EQ(r.frames, first.frames);
        EXPECT_EQ(r.kills, first.kills);
        EXPECT_FLOAT_EQ(r.playerHealth, first.playerHealth);
    }
}

// --------------------------------------------------- the pilot is only input

// What a run looks like after each frame, for comparing two runs frame by frame.
struct FrameState {
    double time = 0.0;
    int kills = 0;
    glm::vec3 player{0.0f};
    glm::vec3 view{0.0f};
    float health = 0.0f;
    float timeScale = 0.0f;
    // The defaulted comparison takes in every field and is exact, with no tolerance for the
    // floats. A field added later joins it by itself, but must be added by hand to the output
    // operator below to be seen in a failure.
    bool operator==(const FrameState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FrameState& f) {
    return os << fmt::format("t {} kills {} player ({}, {}, {}) health {} scale {}", f.time,
                             f.kills, f.player.x, f.player.y, f.player.z, f.health, f.timeScale);
}

struct WatchedRun {
    MissionResult result;
    std::vector<FrameState> frames;
    std::vector<std::string> log;
};

WatchedRun PlayAndWatch(const MissionRun::Options& o) {
    test::HeadlessGame game;
    // Declared after the game so that it is destroyed before it: the run refers to the game's
    // world.
    const std::unique_ptr<MissionRun> started = game.StartMission(o);
    MissionRun& run = *started;
    WatchedRun w;
    bool more = true;
    while (more) {
        // The flag is tested only at the top of the loop, so the frame in which Step returns false
        // is recorded too. A plain while on Step would leave out the last frame, the one where the
        // mission's end shows.
        more = run.Step();
        FrameState f;
        f.time = game.world().time().time;
        f.kills = GameConstantsLocal::Of(game.world()).enemiesKilledCount;
        // Without a player the position and health keep their zero defaults. Both runs then record
        // the same values, so the comparison still holds.
        if (engine::GameObject* p = run.player()) {
            f.player = p->transform().position();
            if (const auto* health = p->GetComponent<CharacterHealth>()) f.health = health->Health;
        }
        if (GamePlay* gp = run.gamePlay(); gp && gp->cameraTransform)
            f.view = gp->cameraTransform->forward();
        f.timeScale = game.world().time().timeScale;
        w.frames.push_back(f);
    }
    w.result = run.result();
    // The texts are copied out because the game, and its log with it, is gone once the function
    // returns.
    for (const auto& line : game.world().log.Lines()) w.log.push_back(line.text);
    return w;
}

struct ReplayCase {
    int mission;
    PilotMode pilot;
    Outcome outcome;
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << "mission " << c.mission << (c.pilot == PilotMode::Auto ? ", auto" : ", idle");
}

class ReplayTest : public testing::TestWithParam<ReplayCase> {};

// Plays a mission with the pilot while recording its input, then feeds that recording to a second
// run and compares the two frame by frame. They can only agree if the pilot acts through input
// alone and the game draws on nothing that varies between runs.
TEST_P(ReplayTest, ThePilotsRecordedInputPlaysTheSameMissionWithoutIt) {
    const ReplayCase& c = GetParam();
    engine::InputRecording recording;
    MissionRun::Options o;
    o.mission = c.mission;
    o.pilot = c.pilot;
    o.record = &recording;
    const WatchedRun piloted = PlayAndWatch(o);
    ASSERT_EQ(piloted.result.outcome, c.outcome) << piloted.result.reason;
    // One recorded input frame per frame played, or the replay would slip against the mission.
    EXPECT_EQ(recording.frames.size(), static_cast<size_t>(piloted.result.frames));
    EXPECT_FALSE(recording.ui.empty()) << "the briefing's OK at least";

    // A person giving the same input, frame for frame: no pilot in this run.
    MissionRun::Options person;
    person.mission = c.mission;
    // Idle is named even when the recording was made by the auto pilot. An idle pilot loses
    // missions 1 and 3, so a replay that wins them can only owe it to the recorded input.
    person.pilot = PilotMode::Idle;
    person.replay = &recording;
    const WatchedRun replayed = PlayAndWatch(person);

    const MissionResult& a = piloted.result;
    const MissionResult& b = replayed.result;
    EXPECT_EQ(b.outcome, a.outcome) << b.reason;
    EXPECT_EQ(b.reason, a.reason);
    EXPECT_EQ(b.kills, a.kills);
    // Exact equality is meant here and for the health: the same input must give the same bits, not
    // merely close values.
    EXPECT_EQ(b.gameTime, a.gameTime);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.playerHealth, a.playerHealth);
    EXPECT_EQ(b.cashPaid, a.cashPaid);
    // Fatal, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(replayed.frames.size(), piloted.frames.size());
    for (size_t i = 0; i < piloted.frames.size(); ++i)
        ASSERT_EQ(replayed.frames[i], piloted.frames[i]) << "first difference in frame " << i;
    // Compares texts and their order, which also catches differences in events that leave no mark
    // on the frame states.
    EXPECT_EQ(replayed.log, piloted.log);
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplayTest,
                         testing::Values(ReplayCase{1, PilotMode::Auto, Outcome::Won},
                                         ReplayCase{3, PilotMode::Auto, Outcome::Won},
                                         ReplayCase{1, PilotMode::Idle, Outcome::Lost}),
                         [](const auto& info) {
                             return fmt::format(
                                 "Mission{:02}{}", info.param.mission,
                                 info.param.pilot == PilotMode::Auto ? "Auto" : "Idle");
                         });

// ----------------------------------------------------------- the gun panel

TEST(GunPanelTest, AGunChosenInThePanelIsDrawnAndALockedOneIsNot) {
    test::HeadlessGame game;
    // Owned: gunsName[1] and [5]; the rest locked.
    game.store().SetInt("Ranger", 1);
    game.store().SetInt("Hawk", 1);
    auto run = game.StartMission(1, PilotMode::Idle);  // it dismisses the briefing
    run->Step();
    run->Step();
    GamePlay& gp = *run->gamePlay();
    ASSERT_FALSE(gp.isEnd);
    kit::ThirdPersonController& character = *gp.playerCharacter;
    // Reads the motor's weapon afresh on every call, so it follows each change of gun. An empty
    // hand gives "nothing", which fails a comparison readably instead of dereferencing null.
    const auto inHand = [&]() -> std::string {
        const kit::Gun* gun = character.Motor()->Weapon.get();
        return gun ? gun->Name : "nothing";
    };
    ASSERT_EQ(inHand(), "Scout") << "the shop's gun, catalogue entry 0";

    struct Choice {
        const char* button;  // under the panel's button holder
        engine::ClickResult click;
        std::string inHand;
        int selectedWeaponIndex;
    };
    // The rows are one sequence, not separate cases: each starts with the gun the row before left
    // in hand. The locked Gun03 expects Hawk and 5 only because Gun05 was chosen first, and
    // BackButton expects Ranger and 1 because of Gun01. Reordering them means working out the
    // expected values again.
    const Choice choices[] = {
        {"Gun05", engine::ClickResult::Clicked, "Hawk", 5},
        {"Gun03", engine::ClickResult::NotInteractable, "Hawk", 5},  // locked
        {"Gun01", engine::ClickResult::Clicked, "Ranger", 1},
        {"BackButton", engine::ClickResult::Clicked, "Ranger", 1},
        {"Gun05", engine::ClickResult::Clicked, "Hawk", 5},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.button);
        // Every round opens the panel again, because the round before ended with it closed.
        ASSERT_EQ(engine::ui::Click(game.world(), "UiCanvas/GunButton"),
                  engine::ClickResult::Clicked);
        run->Step();
        ASSERT_TRUE(gp.selectGunPanel->activeInHierarchy());
        EXPECT_EQ(
            engine::ui::Click(game.world(),
                              std::string("UiCanvas/SelectGunPanel/ButtonHolder/") + c.button),
            c.click);
        // A refused click leaves the panel open, so it is closed with the back button. The checks
        // below, and the next round, then start from the same state as after a choice.
        if (c.click != engine::ClickResult::Clicked) {
            EXPECT_TRUE(gp.selectGunPanel->activeInHierarchy()) << "still choosing";
            engine::ui::Click(game.world(), "UiCanvas/SelectGunPanel/ButtonHolder/BackButton");
        }
        run->Step();
        EXPECT_FALSE(gp.selectGunPanel->activeInHierarchy());
        EXPECT_FLOAT_EQ(game.world().time().timeScale, 1.0f);
        EXPECT_EQ(gp.selectedWeaponIndex, c.selectedWeaponIndex);
        EXPECT_EQ(inHand(), c.inHand);
    }
}

// The later city missions' snipers stand far up the long street: what they
// do and what is done to them happens across that distance.
struct LongShots {
    // Starts above any real distance, so the first kill replaces it. With no kills it stays there
    // and would pass any lower bound, which is why the tests check the counts along with the
    // distances.
    float nearestKill = 1e9f;  // world units from the camera to a sniper as it died
    int kills = 0;
    float nearestWound = 1e9f;  // from the player to a sniper whose shot wounded him
    int wounds = 0;
    int slowMotionStarted = 0;
    int slowMotionMissed = 0;
};

LongShots PlayWatchingSnipers(int mission, PilotMode pilot, int gun) {
    test::HeadlessGame::Options o;
    // The slow-motion counts at the end are taken from trace lines, so tracing has to be on from
    // the start.
    o.trace = true;
    test::HeadlessGame game(o);
    game.store().SetInt(ProgressKeys::SelectedVehicle, gun);
    LongShots seen;
    auto run = game.StartMission(mission, pilot);
    engine::GameObject* set =
        game.world().FindByPath(fmt::format("LevelManager/Mission{:02}", mission));
    // A fatal ASSERT can't be used in a function that returns a value, so this only notes the
    // failure and the block below tests the pointer again.
    EXPECT_NE(set, nullptr);
    std::vector<CharacterHealth*> snipers;
    if (set) {
        std::vector<CharacterHealth*> all;
        set->GetComponentsInChildren(all, true);
        for (CharacterHealth* h : all)
            if (h->gameObject().name.rfind("Sniper", 0) == 0) snipers.push_back(h);
    }
    EXPECT_GE(snipers.size(), 2u);
    // One flag per sniper, because _isDead stays set after the death: without it the same man
    // would be counted, and measured, in every later frame.
    std::vector<bool> dead(snipers.size(), false);
    auto* health = run->player()->GetComponent<CharacterHealth>();
    float before = health->Health;
    while (run->Step()) {
        const glm::vec3 camera = run->gamePlay()->cameraTransform->position();
        for (size_t i = 0; i < snipers.size(); ++i) {
            if (dead[i] || !snipers[i]->_isDead) continue;
            dead[i] = true;
            ++seen.kills;
            seen.nearestKill = std::min(seen.nearestKill,
                                        glm::distance(camera, snipers[i]->transform().position()));
        }
        // The wound itself does not say who fired, so it is put down to the enemy the mission
        // names in that frame, and only if his name begins with "Sniper". Two hits within one
        // frame count as one wound.
        const engine::Transform* shooter = run->gamePlay()->enemy.get();
        if (health->Health < before && shooter &&
            shooter->gameObject().name.rfind("Sniper", 0) == 0) {
            ++seen.wounds;
            seen.nearestWound =
                std::min(seen.nearestWound,
                         glm::distance(shooter->position(), run->player()->transform().position()));
        }
        before = health->Health;
    }
    // The caller's pilot decides the expected end: only an idle run is meant to lose.
    EXPECT_EQ(run->result().outcome, pilot == PilotMode::Idle ? Outcome::Lost : Outcome::Won)
        << run->result().reason;
    seen.slowMotionStarted = game.Traced("slow motion: bullet toward");
    seen.slowMotionMissed = game.Traced("slow motion: bullet ended without a hit");
    return seen;
}

TEST(LongShotTest, TheSnipersAreShotFromBeyondAHundredAndFiftyMetres) {
    // 35's snipers guard its first point, 190 m off; 50's its last, 340 m off.
    for (const int mission : {35, 50}) {
        SCOPED_TRACE(fmt::format("mission {}", mission));
        const LongShots seen =
            PlayWatchingSnipers(mission, PilotMode::Auto, GunRecommendation::For(mission).gun);
        EXPECT_GE(seen.kills, 2);
        // The nearest kill is tested, so the bound holds for every sniper that was counted.
        EXPECT_GE(seen.nearestKill, 150.0f);
    }
}

TEST(LongShotTest, TheSnipersWoundThePlayerFromThere) {
    // Standing at 35's first point, he is left to its snipers.
    const LongShots seen = PlayWatchingSnipers(35, PilotMode::Idle, 0);
    // With nobody shot, the snipers stay in place for the whole run and go on firing from their
    // distance.
    EXPECT_EQ(seen.kills, 0);
    EXPECT_GE(seen.wounds, 3);
    EXPECT_GE(seen.nearestWound, 150.0f);
}

TEST(LongShotTest, ASlowMotionBulletReachesASniperUpTheStreet) {
    // The far-reaching rifle (catalogue 10) follows its head shots in slow motion.
    const LongShots seen = PlayWatchingSnipers(50, PilotMode::Auto, 10);
    EXPECT_GE(seen.kills, 3);
    EXPECT_GE(seen.nearestKill, 150.0f);
    // Checked before the misses, since zero misses would mean nothing if no bullet had been
    // followed.
    EXPECT_GT(seen.slowMotionStarted, 0);
    EXPECT_EQ(seen.slowMotionMissed, 0) << "every bullet reached its man";
}

}  // namespace
