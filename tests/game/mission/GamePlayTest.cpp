/*
 * Drives the mission controller through test scenes and checks what a player would notice: panels,
 * texts, sounds, the clock and the speed of time. Load opens a mission at its briefing, and
 * StartRunning goes on until the mission runs. A test then changes the shared state, sets
 * timeCount or clicks a button, and steps the world, because the controller reacts to such flags
 * during a frame. The pause before an end screen counts game time, so it stands still while the
 * game is paused. The last parts cover the handler names that scenes bind, the development aids
 * and the texts shown at the end of a mission.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "MissionScene.h"
#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "game/GameTypes.h"
#include "game/core/SceneIndex.h"
#include "game/mission/CountGameFPS.h"
#include "game/mission/TestScript.h"
#include "kits/third_person/ThirdPersonInput.h"
#include "support/TempDir.h"

namespace mission_test {
namespace {

using engine::ClickResult;
using engine::ui::Click;

// A frame of exactly 1/64 s: clock values stay exact in float.
constexpr float kExactFrame = 1.0f / 64.0f;

// ---------------------------------------------------------------- set-up and briefing

TEST_F(MissionTest, SetUpPlacesThePlayerAndSwitchesOnTheMission) {
    Load(3);
    engine::Transform& start = Get("PositionManager/Start3").transform();
    EXPECT_TRUE(Shown("Player"));
    EXPECT_TRUE(Shown("PositionManager"));
    EXPECT_TRUE(Shown("LevelManager/Mission3"));
    // The neighbours on both sides are checked, so a mission number that is off by one would be
    // caught.
    EXPECT_FALSE(Get("LevelManager/Mission2").activeSelf());
    EXPECT_FALSE(Get("LevelManager/Mission4").activeSelf());
    EXPECT_NEAR(glm::distance(Get("Player").transform().position(), start.position()), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; its
    // absolute value near 1 means the two agree.
    EXPECT_NEAR(std::abs(glm::dot(Get("Player").transform().rotation(), start.rotation())), 1.0f,
                1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(Get("MainCamera").transform().rotation(), start.rotation())),
                1.0f, 1e-5f);
}

TEST_F(MissionTest, SetUpDoesNothingButTheMusicOutsideZoneOne) {
    // The controller has to find the music by itself, so the object must exist before Load. It is
    // marked to survive scene changes, as music carried over from the menu must be.
    engine::GameObject& music = t.world.CreateGameObject("MenuSound");
    t.world.DontDestroyOnLoad(music);
    auto& source = music.AddComponent<engine::AudioSource>();
    source.clip = {"menu", 100.0f};
    source.loop = true;
    source.Play();
    G().SelectedZone = GameConstantsLocal::Zone::Zone2;
    Load(3);
    EXPECT_TRUE(source.isPaused()) << "the music pauses in every zone";
    EXPECT_EQ(gp->menuSound.get(), &source);
    EXPECT_FALSE(Get("Player").activeSelf());
    EXPECT_FALSE(Get("LevelManager").activeSelf());
    // Without an equip request the gun was not touched either: the set-up stopped before it came
    // to the player.
    EXPECT_EQ(Get<kit::ThirdPersonController>("Player").EquipRequest.get(), nullptr);
}

// A gun index as the shop stores it and what the mission should do with it. A missing key counts
// as gun 0, whereas a stored index outside the inventory requests nothing and logs a line.
struct GunCase {
    const char* what;
    int stored;        // "SelectedVehicle"; -100 leaves the key missing
    int expectedSlot;  // inventory entry requested, -1 for none
    bool logsALine;
};
// GoogleTest finds this by its name and argument type and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const GunCase& c, std::ostream* os) {
    *os << c.what;
}

class SelectedGunTest : public MissionTest, public ::testing::WithParamInterface<GunCase> {};

TEST_P(SelectedGunTest, EquipsTheShopsGunWhenTheInventoryHasIt) {
    const GunCase& c = GetParam();
    // -100 is a mark inside this table and is never stored; the Negative case stores a real -1.
    if (c.stored != -100) t.store->SetInt("SelectedVehicle", c.stored);
    Load(1);
    auto& controller = Get<kit::ThirdPersonController>("Player");
    if (c.expectedSlot < 0) {
        EXPECT_EQ(controller.EquipRequest.get(), nullptr);
    } else {
        EXPECT_EQ(controller.EquipRequest.get(),
                  controller.Weapons[static_cast<size_t>(c.expectedSlot)].get());
    }
    // The 3 is the number of guns the test scene gives the player, so the text has to change
    // together with the scene.
    const std::string line =
        "Stored gun " + std::to_string(c.stored) +
        " is not in the player's inventory of 3 guns; the player keeps the gun it was placed "
        "with.";
    EXPECT_EQ(t.world.log.Contains(line), c.logsALine);
}

// With three guns the valid indexes are 0 to 2; the table takes both ends and the first value
// beyond each.
INSTANTIATE_TEST_SUITE_P(Table, SelectedGunTest,
                         ::testing::Values(GunCase{"Missing", -100, 0, false},
                                           GunCase{"First", 0, 0, false},
                                           GunCase{"Last", 2, 2, false},
                                           GunCase{"PastTheEnd", 3, -1, true},
                                           GunCase{"Negative", -1, -1, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionTest, MenuMusicIsPausedForTheMissionAndResumedOnExit) {
    engine::GameObject& music = t.world.CreateGameObject("MenuSound");
    t.world.DontDestroyOnLoad(music);
    auto& source = music.AddComponent<engine::AudioSource>();
    source.clip = {"menu", 100.0f};
    source.loop = true;
    source.Play();
    Load(1);
    EXPECT_TRUE(source.isPaused());

    // One frame brings up the briefing. The way out then leads through Ok, Pause and Exit, since a
    // button has to be on screen to be clicked.
    t.world.Step();
    ASSERT_EQ(Click(t.world, "Canvas/ObjectivePanel/Ok"), ClickResult::Clicked);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Pause"), ClickResult::Clicked);
    ASSERT_EQ(Click(t.world, "Canvas/PausePanel/Exit"), ClickResult::Clicked);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
}

TEST_F(MissionTest, WithoutMenuMusicExitStillLeaves) {
    StartRunning();
    EXPECT_FALSE(gp->menuSound);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Pause"), ClickResult::Clicked);
    ASSERT_EQ(Click(t.world, "Canvas/PausePanel/Exit"), ClickResult::Clicked);
    // The log line is the proof that Exit asked for the main menu: the request is carried out in
    // this frame and fails on the short build list.
    t.world.Step();  // the main menu is not in this test's build list
    EXPECT_TRUE(t.world.log.Contains("Scene 1 is not in the build list."));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
}

TEST_F(MissionTest, TheBriefingFreezesTheMissionUntilItIsDismissed) {
    Load(1);
    t.world.Step();
    EXPECT_TRUE(Shown("Canvas/ObjectivePanel"));
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/Objective").isPlaying());
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    // isEnd is also true while the briefing is open, so it means that the mission is not running
    // and not just that it is over.
    EXPECT_TRUE(gp->isEnd);
    EXPECT_EQ(t.world.time().targetFrameRate, 60);

    const double gameTime = t.world.time().time;
    // Five seconds of frames pass without moving game time, so the clock keeps its full 200 s,
    // which is 3 minutes and 20 seconds.
    t.world.StepSeconds(5.0f);
    EXPECT_EQ(t.world.time().time, gameTime);
    EXPECT_FLOAT_EQ(gp->timeCount, 200.0f);
    EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), "03:20");

    ASSERT_EQ(Click(t.world, "Canvas/ObjectivePanel/Ok"), ClickResult::Clicked);
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/Click").isPlaying());
    EXPECT_FALSE(Shown("Canvas/ObjectivePanel"));
    EXPECT_FALSE(gp->isEnd);
    t.world.StepSeconds(1.0f);
    // The tolerance is a little more than one frame of 1/60 s, since the mission may lose or gain
    // a frame at the start.
    EXPECT_NEAR(gp->timeCount, 199.0f, 0.02f);
    EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), "03:19");
}

TEST_F(MissionTest, MissionStartResetsTheSharedState) {
    // Each value is set to the opposite of what a fresh mission needs, so a field the reset
    // forgets would be noticed. LevelNo is the exception: it must come through the reset
    // unchanged.
    G().enemiesKilledCount = 7;
    G().enemiesToBeKilled = 3;
    G().enemiesToBeKilledLastPoint = 2;
    G().ApplyDamage = false;
    G().LevelCleared = G().PlayerKilled = G().AllyKilled = true;
    G().CivilianReleased = G().CivilianKilled = true;
    Load(2);
    t.world.Step();
    EXPECT_EQ(G().enemiesKilledCount, 0);
    EXPECT_EQ(G().enemiesToBeKilled, 0);
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 0);
    EXPECT_TRUE(G().ApplyDamage);
    EXPECT_FALSE(G().LevelCleared || G().PlayerKilled || G().AllyKilled || G().CivilianReleased ||
                 G().CivilianKilled);
    EXPECT_EQ(G().LevelNo, 2);
    EXPECT_FALSE(Get<engine::Animator>("Canvas/HUD/TimeText").GetBool("Start"));
    EXPECT_EQ(Get<engine::Text>("Canvas/HUD/TimeText").color, engine::colors::white);
}

TEST_F(MissionTest, TheDevelopmentButtonShowsOnlyInTheEditor) {
    Load(1);
    t.world.Step();
    EXPECT_FALSE(Shown("Canvas/HUD/NextDestination"));

    // A second world is needed because the platform has to be set before the scene loads and
    // starts.
    test::TestWorld editor;
    editor.world.application.platform = engine::RuntimePlatform::Editor;
    ASSERT_EQ(editor.LoadScene(SceneJson()), "");
    editor.world.Step();
    EXPECT_TRUE(editor.Find("Canvas/HUD/NextDestination")->activeInHierarchy());
}

// ---------------------------------------------------------------- the clock

TEST_F(MissionTest, TheClockCountsDownInMinutesAndSeconds) {
    StartRunning(1);
    struct Point {
        float left;
        const char* shown;
    };
    // Whole seconds, rounded to the nearest; a remainder that rounds up to
    // 60 carries into the minutes instead of showing "60".
    for (Point p : {Point{125.0f, "02:05"}, Point{61.25f, "01:01"}, Point{59.25f, "00:59"},
                    Point{119.75f, "02:00"}, Point{59.5f, "01:00"}, Point{9.5f, "00:10"},
                    Point{0.75f, "00:01"}}) {
        // One frame is added in advance, and the frame that follows takes it off again. For 59.5
        // the count goes in as 59.515625 and comes out as exactly 59.5, which rounds up to 60 and
        // shows as 01:00.
        gp->timeCount = p.left + kExactFrame;
        t.world.Frame(kExactFrame);
        EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), p.shown) << p.left;
    }
    // Run out, the display keeps its last value.
    gp->timeCount = 0.25f * kExactFrame;
    // A quarter of a frame is left, so this frame takes the count below zero. The text stays at
    // 00:01, written for 0.75 s in the last round of the loop.
    t.world.Frame(kExactFrame);
    EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), "00:01");
    EXPECT_LE(gp->timeCount, 0.0f);
}

struct WarningCase {
    const char* what;
    bool warningBefore;  // the clock already red
    float after;         // seconds left after the frame
    bool warningAfter;
};
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.what;
}

class ClockWarningTest : public MissionTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(ClockWarningTest, RedBelowTenWhiteAboveTenAndTenChangesNothing) {
    const WarningCase& c = GetParam();
    StartRunning(1);
    // The red state is reached by running a frame at 9 s and not by setting the colour, so the
    // controller's own record of it is right as well.
    if (c.warningBefore) {
        gp->timeCount = 9.0f;
        t.world.Frame(kExactFrame);
        ASSERT_TRUE(Get<engine::Animator>("Canvas/HUD/TimeText").GetBool("Start"));
    }
    gp->timeCount = c.after + kExactFrame;
    t.world.Frame(kExactFrame);
    // Compared without tolerance: the row for exactly ten has a meaning only if the count really
    // lands on 10.0, which frames of 1/64 s make possible.
    ASSERT_EQ(gp->timeCount, c.after);
    EXPECT_EQ(Get<engine::Animator>("Canvas/HUD/TimeText").GetBool("Start"), c.warningAfter);
    EXPECT_EQ(Get<engine::Text>("Canvas/HUD/TimeText").color,
              c.warningAfter ? engine::colors::red : engine::colors::white);
}

// 9.984375 is 10 less 1/64, so in the first row the clock enters the frame at 10.0 and leaves it
// just below. At exactly ten the warning keeps the state it had, and for that reason ten appears
// twice.
INSTANTIATE_TEST_SUITE_P(Table, ClockWarningTest,
                         ::testing::Values(WarningCase{"DropsBelowTen", false, 9.984375f, true},
                                           WarningCase{"StaysRed", true, 5.0f, true},
                                           WarningCase{"BonusLiftsAboveTen", true, 10.5f, false},
                                           WarningCase{"StaysWhite", false, 10.5f, false},
                                           WarningCase{"ExactlyTenKeepsWhite", false, 10.0f, false},
                                           WarningCase{"ExactlyTenKeepsRed", true, 10.0f, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- completion

struct OutcomeCase {
    const char* what;
    bool GameConstantsLocal::*flag;  // raised while the mission runs; null for none
    bool ends;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.what;
}

class OutcomeTest : public MissionTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, OnlyThePlayersOrAnAllysDeathLosesTheMission) {
    const OutcomeCase& c = GetParam();
    StartRunning(1);
    t.world.Step();
    // The member pointer picks the flag named by the table row, so a single test body serves the
    // four flags.
    G().*c.flag = true;
    t.world.Step();
    EXPECT_EQ(gp->isEnd, c.ends);
    EXPECT_EQ(Get<kit::Crosshair>("Canvas/HUD/Crosshair").enabled(), !c.ends);
    // 2.9 s and then 0.2 s more lie on either side of the 3 s between the loss and its panel.
    t.world.StepSeconds(2.9f);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    t.world.StepSeconds(0.2f);
    EXPECT_EQ(Shown("Canvas/LevelFailedPanel"), c.ends);
    EXPECT_FALSE(Shown("Canvas/LevelClearedPanel"));
    // For a flag that does not end the mission there is no panel to stop the time, so the scale is
    // left unchecked.
    if (c.ends) {
        EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutcomeTest,
    ::testing::Values(OutcomeCase{"CivilianKilled", &GameConstantsLocal::CivilianKilled, false},
                      OutcomeCase{"CivilianReleased", &GameConstantsLocal::CivilianReleased, false},
                      OutcomeCase{"AllyKilled", &GameConstantsLocal::AllyKilled, true},
                      OutcomeCase{"PlayerKilled", &GameConstantsLocal::PlayerKilled, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionTest, ClearedAndTimedOutInTheSameFrameIsAWin) {
    StartRunning(1);
    // Half a frame of time is left when the mission is cleared, so both ends fall due in the same
    // frame and the win has to take precedence.
    gp->timeCount = 0.5f * kExactFrame;
    G().LevelCleared = true;
    t.world.Frame(kExactFrame);
    EXPECT_LE(gp->timeCount, 0.0f);
    EXPECT_TRUE(gp->isEnd);
    EXPECT_FALSE(Get<kit::Crosshair>("Canvas/HUD/Crosshair").enabled());
    t.world.StepSeconds(2.9f);
    EXPECT_FALSE(Shown("Canvas/LevelClearedPanel"));
    t.world.StepSeconds(0.2f);
    EXPECT_TRUE(Shown("Canvas/LevelClearedPanel"));
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    // The failed panel must not follow later either, which would happen if the timeout had started
    // a pause of its own.
    t.world.StepSeconds(5.0f);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
}

TEST_F(MissionTest, AHeadshotBonusInTheLastSecondsKeepsTheMissionAlive) {
    for (bool bonus : {false, true}) {
        SCOPED_TRACE(bonus ? "with the bonus" : "without it");
        // Each round gets its own world, so the lost mission of the first round leaves nothing
        // behind for the second.
        test::TestWorld run;
        // The shared state belongs to a world, so the mission number goes into this one and not
        // into the fixture's.
        GameConstantsLocal::Of(run.world).LevelNo = 1;
        ASSERT_EQ(run.LoadScene(SceneJson()), "");
        run.world.Step();
        ASSERT_EQ(Click(run.world, "Canvas/ObjectivePanel/Ok"), ClickResult::Clicked);
        auto* controller = run.Find("GamePlay")->GetComponent<GamePlay>();
        // Half a frame is 1/120 s, so without a bonus the next frame ends the mission.
        controller->timeCount = 0.5f * engine::World::kHeadlessFrame;
        if (bonus) controller->AddHeadShotReward();
        run.world.Step();
        EXPECT_EQ(controller->isEnd, !bonus);
        if (bonus) {
            // The bonus is 5 s: 5 plus half a frame, less the frame just played, leaves 5 less
            // half a frame, about 4.99 s.
            EXPECT_NEAR(controller->timeCount, 5.0f - 0.5f / 60.0f, 1e-4f);
        }
        // Longer than the 3 s pause before the failed panel, yet short enough that the mission
        // with the bonus still has about 1.5 s left.
        run.world.StepSeconds(3.5f);
        EXPECT_EQ(run.Find("Canvas/LevelFailedPanel")->activeSelf(), !bonus);
    }
}

TEST_F(MissionTest, PausingDuringTheEndPauseDelaysTheEndScreen) {
    StartRunning(1);
    G().AllyKilled = true;
    t.world.Step();
    ASSERT_TRUE(gp->isEnd);
    // Half of the 3 s pause is used up here. The 10 s spent in the pause menu do not count, so one
    // second after resuming the total is 2.5 s, without a panel, and a second later 3.5 s, with
    // it.
    t.world.StepSeconds(1.5f);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Pause"), ClickResult::Clicked);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    t.world.StepSeconds(10.0f);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    ASSERT_EQ(Click(t.world, "Canvas/PausePanel/Resume"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    t.world.StepSeconds(1.0f);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    t.world.StepSeconds(1.0f);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
}

TEST_F(MissionTest, PauseAndResumeSwitchTimeAndTheCrosshair) {
    StartRunning(1);
    auto& crosshair = Get<kit::Crosshair>("Canvas/HUD/Crosshair");
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Pause"), ClickResult::Clicked);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_FALSE(crosshair.enabled());
    // Time stands still while paused, so the count is later compared exactly and not within a
    // tolerance.
    const float left = gp->timeCount;
    t.world.StepSeconds(3.0f);
    EXPECT_EQ(gp->timeCount, left);
    ASSERT_EQ(Click(t.world, "Canvas/PausePanel/Resume"), ClickResult::Clicked);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_TRUE(crosshair.enabled());
}

TEST_F(MissionTest, TheKillsTextFollowsTheSharedCount) {
    StartRunning(1);
    t.world.Step();
    EXPECT_EQ(TextAt("Canvas/HUD/Kills"), "0");
    G().enemiesKilledCount = 12;
    t.world.Step();
    EXPECT_EQ(TextAt("Canvas/HUD/Kills"), "12");
}

// ---------------------------------------------------------------- damage indicator

// The arrow's direction on screen: where the rotated "up" of the indicator points.
glm::vec3 ArrowDirection(engine::GameObject& indicator) {
    // Turns the indicator's local up axis by its rotation on the canvas: an x of 1 means the arrow
    // points right, and -1 means left.
    return indicator.transform().localRotation() * glm::vec3(0, 1, 0);
}

TEST_F(MissionTest, TheDamageIndicatorTurnsTowardTheLastAttackerAndFades) {
    StartRunning(1);
    engine::GameObject& player = Get("Player");
    const glm::vec3 at = player.transform().position();
    // Camera looks along the player's start rotation; attackers are placed
    // to its right and left.
    engine::Transform& camera = Get("MainCamera").transform();
    // The attackers are placed along the camera's own right axis, which makes the expected arrow
    // direction the same whatever start rotation the scene uses.
    const glm::vec3 right = camera.right();
    engine::GameObject& a = t.world.CreateGameObject("AttackerA");
    a.transform().SetPosition(at + right * 10.0f);
    engine::GameObject& b = t.world.CreateGameObject("AttackerB");
    b.transform().SetPosition(at - right * 10.0f);
    engine::GameObject& indicator = Get("Canvas/HUD/Indicator");
    auto& image = Get<engine::Image>("Canvas/HUD/Indicator");

    gp->SetEnemyDisplayIndicator(&a.transform());
    EXPECT_FLOAT_EQ(gp->indicatorAlpha, 1.5f);
    t.world.Step();
    glm::vec3 d = ArrowDirection(indicator);
    EXPECT_NEAR(d.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-4f);

    // A new attacker replaces the old one at once, although the first still exists and its arrow
    // has not faded.
    gp->SetEnemyDisplayIndicator(&b.transform());
    t.world.Step();
    d = ArrowDirection(indicator);
    EXPECT_NEAR(d.x, -1.0f, 1e-4f);

    // The attacker goes; the arrow keeps its direction while the camera turns.
    t.world.Destroy(&b);
    t.world.Step();
    // If the direction were still worked out from a remembered position, turning the camera by 60
    // degrees would swing the arrow. It must keep the angle on screen it had when the attacker
    // went.
    camera.SetRotation(camera.rotation() * glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)));
    const float alpha = image.color.a;
    t.world.StepSeconds(0.5f);
    d = ArrowDirection(indicator);
    EXPECT_NEAR(d.x, -1.0f, 1e-4f);
    EXPECT_LT(image.color.a, alpha);
    t.world.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    // The fade changes the alpha alone; the colour itself stays white.
    EXPECT_EQ(glm::vec3(image.color), glm::vec3(1.0f));
}

TEST_F(MissionTest, TheIndicatorHelperFollowsThePlayerAndTheCamera) {
    StartRunning(5);
    engine::Transform& player = Get("Player").transform();
    // The player is moved and the camera turned by hand, so a helper placed once at the start
    // would fail here.
    player.SetPosition({3.0f, 1.0f, -4.0f});
    engine::Transform& camera = Get("MainCamera").transform();
    camera.SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    t.world.Step();
    engine::Transform& root = Get("IndicatorHelperRoot").transform();
    EXPECT_NEAR(glm::distance(root.position(), player.position()), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(root.rotation(), camera.rotation())), 1.0f, 1e-5f);
}

// ---------------------------------------------------------------- gun panel

TEST_F(MissionTest, TheGunPanelLocksGunsNotOwnedAndMarksTheLastChoice) {
    // G1 is left out on purpose: a missing key has to lock the gun just as a value other than 1
    // does.
    t.store->SetInt("G0", 1);
    t.store->SetInt("G2", 1);
    t.store->SetInt("G3", 2);  // anything but 1 is not owned
    StartRunning(1);
    const bool owned[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        const std::string button = "Canvas/SelectGunPanel/Holder/Gun" + std::to_string(i);
        EXPECT_EQ(Get<engine::Button>(button).interactable, owned[i]) << i;
        EXPECT_EQ(Get(button + "/Lock").activeSelf(), !owned[i]) << i;
    }
    // Reads the four marks together, so that a comparison also shows that no second gun is marked.
    auto marks = [&] {
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(
                Get("Canvas/SelectGunPanel/Holder/Gun" + std::to_string(i) + "/Mark").activeSelf());
        return shown;
    };
    const std::vector<bool> onGun0 = {true, false, false, false};

    // Opened twice without a choice: the mark stays on gun 0.
    ASSERT_EQ(Click(t.world, "Canvas/HUD/GunButton"), ClickResult::Clicked);
    EXPECT_TRUE(Shown("Canvas/SelectGunPanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_EQ(marks(), onGun0);
    ASSERT_EQ(Click(t.world, "Canvas/SelectGunPanel/Holder/Back"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/SelectGunPanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/GunButton"), ClickResult::Clicked);
    EXPECT_EQ(marks(), onGun0);

    // A locked gun cannot be chosen; an owned one is recorded.
    EXPECT_EQ(Click(t.world, "Canvas/SelectGunPanel/Holder/Gun1"), ClickResult::NotInteractable);
    ASSERT_EQ(Click(t.world, "Canvas/SelectGunPanel/Holder/Gun2"), ClickResult::Clicked);
    // The choice is recorded, the panel closes and time runs again, all from one click. Opening
    // the panel once more shows the mark on gun 2.
    EXPECT_EQ(gp->selectedWeaponIndex, 2);
    EXPECT_FALSE(Shown("Canvas/SelectGunPanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/GunButton"), ClickResult::Clicked);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(MissionTest, GunButtonsWithoutANameStayLocked) {
    // The player owns the four guns, so a button that stays locked can owe it to the missing name
    // alone.
    for (const char* gun : {"G0", "G1", "G2", "G3"}) t.store->SetInt(gun, 1);
    // Four gun buttons but two names, as the logged line repeats.
    Load(1, SceneOptions{4, 2});
    t.world.Step();
    EXPECT_TRUE(Get<engine::Button>("Canvas/SelectGunPanel/Holder/Gun1").interactable);
    EXPECT_FALSE(Get<engine::Button>("Canvas/SelectGunPanel/Holder/Gun2").interactable);
    EXPECT_TRUE(Get("Canvas/SelectGunPanel/Holder/Gun3/Lock").activeSelf());
    EXPECT_TRUE(t.world.log.Contains(
        "The gun panel has 4 gun buttons but 2 gun names; buttons without a name stay locked."));
}

// ---------------------------------------------------------------- headshots

struct HeadshotCase {
    const char* what;
    float healthBefore;
    float healthAfter;
    bool indicatorShown;
};
void PrintTo(const HeadshotCase& c, std::ostream* os) {
    *os << c.what;
}

class HeadshotTest : public MissionTest, public ::testing::WithParamInterface<HeadshotCase> {};

TEST_P(HeadshotTest, PopUpAlwaysHealthBonusOnlyBelowTheMaximum) {
    const HeadshotCase& c = GetParam();
    StartRunning(1);  // 800 health: a bonus of 200
    PlayerHealth().Health = c.healthBefore;
    // Called directly and followed by checks without a step, so the bonus and the pop-up must be
    // in place when the call returns.
    gp->HeadshotAnim();
    EXPECT_EQ(PlayerHealth().Health, c.healthAfter);
    // The pop-up is created while the mission runs and is looked up as a child of the canvas. It
    // must be gone by the end of this test.
    engine::Transform* popup = Get("Canvas").transform().Find("Headshot");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Shown("Canvas/HUD/HealthBG"), c.indicatorShown);
    EXPECT_EQ(Shown("Canvas/HUD/HealthPlus"), c.indicatorShown);
    // 1.4 s and then 0.2 s more lie on either side of the 1.5 s for which the pop-up and the
    // indicator stay.
    t.world.StepSeconds(1.4f);
    EXPECT_EQ(Shown("Canvas/HUD/HealthBG"), c.indicatorShown);
    EXPECT_NE(Get("Canvas").transform().Find("Headshot"), nullptr);
    t.world.StepSeconds(0.2f);
    EXPECT_FALSE(Shown("Canvas/HUD/HealthBG"));
    EXPECT_FALSE(Shown("Canvas/HUD/HealthPlus"));
    EXPECT_EQ(Get("Canvas").transform().Find("Headshot"), nullptr);
}

// 500 and the bonus of 200 give 700. At the full 800 nothing is added and the indicator stays
// hidden, though the pop-up still comes.
INSTANTIATE_TEST_SUITE_P(Table, HeadshotTest,
                         ::testing::Values(HeadshotCase{"Wounded", 500.0f, 700.0f, true},
                                           HeadshotCase{"FullHealth", 800.0f, 800.0f, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- slow motion

TEST_F(MissionTest, AFollowBulletHidesTheHudAndSlowsTimeUntilItIsOver) {
    StartRunning(1);
    auto& controller = Get<kit::ThirdPersonController>("Player");
    auto& camera = Get<engine::Camera>("MainCamera");
    // Fire is held down first, so that the check after the call shows the input being released and
    // not merely unused.
    t.world.input.Press(engine::InputAction::Fire);
    t.world.Step(1);
    ASSERT_TRUE(controller.FireInput());
    gp->DisableObjectOnSlowMotionBullet();
    EXPECT_FALSE(Shown("Canvas/HUD/Pause"));
    EXPECT_FALSE(Shown("Canvas/HUD/GunButton"));
    EXPECT_FALSE(Get<engine::Image>("Canvas/HUD/Scope").enabled());
    EXPECT_FLOAT_EQ(camera.farClipPlane, 5.0f);
    EXPECT_FALSE(controller.FireInput());
    EXPECT_FALSE(Get<kit::Crosshair>("Canvas/HUD/Crosshair").enabled());
    // At 0.05 a second of game time takes 20 real seconds.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.05f);

    gp->EnableObjectOnSlowMotionBullet();
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 900.0f);
    // Time and the camera's far plane return in the call itself, but the HUD comes back with a
    // delay: it is still hidden after 5 frames, about 0.08 s, and back 0.1 s later.
    t.world.Step(5);
    EXPECT_FALSE(Shown("Canvas/HUD/Pause"));
    t.world.StepSeconds(0.1f);
    EXPECT_TRUE(Shown("Canvas/HUD/Pause"));
    EXPECT_TRUE(Shown("Canvas/HUD/GunButton"));
    EXPECT_TRUE(Get<engine::Image>("Canvas/HUD/Scope").enabled());
    EXPECT_TRUE(Get<kit::Crosshair>("Canvas/HUD/Crosshair").enabled());
}

TEST_F(MissionTest, SlowMotionHooksSwitchEnemyFireAndStayHiddenAfterTheEnd) {
    StartRunning(1);
    gp->EnableSlowMotionBullet();
    EXPECT_FALSE(G().ApplyDamage);
    EXPECT_FALSE(Shown("Canvas/HUD/Pause"));
    gp->DisableSlowMotionBullet();
    EXPECT_TRUE(G().ApplyDamage);
    EXPECT_TRUE(Shown("Canvas/HUD/Pause"));

    // Slow motion is still on when the player dies. After the end, switching it off must bring
    // back neither enemy fire nor the HUD, so both checks expect the values set by this call.
    gp->EnableSlowMotionBullet();
    G().PlayerKilled = true;
    t.world.Step();
    ASSERT_TRUE(gp->isEnd);
    gp->DisableSlowMotionBullet();
    EXPECT_FALSE(G().ApplyDamage);
    EXPECT_FALSE(Shown("Canvas/HUD/Pause"));
}

// ---------------------------------------------------------------- leaving

TEST_F(MissionTest, RestartReloadsTheSceneBehindTheLoadingBar) {
    test::TempDir dir;
    const std::string scene = dir.File("mission.json");
    {
        // The block closes the stream, so the file is complete before the scene is loaded from it.
        std::ofstream out(scene);
        out << SceneJson();
    }
    // The scene has to be a real file at index 5, because Restart loads the mission again through
    // the build list.
    t.world.scenes().SetBuildList({"0", "1", "2", "3", "4", scene});
    G().LevelNo = 1;
    ASSERT_TRUE(t.world.scenes().LoadSceneNow(SceneIndex::Mission));
    t.world.Step();
    ASSERT_EQ(Click(t.world, "Canvas/ObjectivePanel/Ok"), ClickResult::Clicked);
    auto* first = t.Find("GamePlay")->GetComponent<GamePlay>();
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Pause"), ClickResult::Clicked);
    ASSERT_EQ(Click(t.world, "Canvas/PausePanel/Restart"), ClickResult::Clicked);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));

    std::vector<float> fills;
    // Turns empty when the old scene is destroyed, whereas the plain pointer would dangle.
    engine::Ref<GamePlay> old(first);
    for (int frame = 0; frame < 10 && old; ++frame) {
        // The fill is read before each step, while the loading panel of the old scene is still
        // there. The last value kept is therefore one from before the change of scene, which is
        // why it must lie below 1.
        fills.push_back(Get<engine::Image>("Canvas/LoadingPanel/Bar").fillAmount());
        t.world.Step();
    }
    EXPECT_FALSE(old);  // the old controller went with its scene
    // The bar follows the load's progress frame by frame.
    ASSERT_GE(fills.size(), 2u);
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_GT(fills.back(), 0.0f);
    EXPECT_LT(fills.back(), 1.0f);
    // The new mission waits at its briefing.
    t.world.Step();
    EXPECT_TRUE(Shown("Canvas/ObjectivePanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
}

TEST_F(MissionTest, NextMissionRaisesTheMissionNumberAndGoesToLevelSelection) {
    StartRunning(7);
    gp->OnClickNextLevel();
    // The number is raised in the click itself; the change to level selection follows in the next
    // frame and shows up as the logged request for scene 3.
    EXPECT_EQ(G().LevelNo, 8);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    t.world.Step();
    EXPECT_TRUE(t.world.log.Contains("Scene 3 is not in the build list."));
}

// ---------------------------------------------------------------- scene bindings

TEST(MissionTypesTest, EveryHandlerTheSceneBindsIsRegistered) {
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    const engine::ComponentType* type = registry.Find("GamePlay");
    ASSERT_NE(type, nullptr);
    // Scenes bind their buttons and events to these methods by text, so a renamed method would
    // compile and yet leave a button dead. OnClickGunButton is listed twice because the form that
    // takes an int is registered under a key of its own.
    for (const char* name : {"OnClickObjectivePanelOk",
                             "OnClickPause",
                             "OnClickResume",
                             "OnClickRestart",
                             "OnClickExit",
                             "OnClickUpgrade",
                             "OnClickNextLevel",
                             "OnClickGunButton",
                             "OnClickGunButton(int)",
                             "OnClickGunSelectionBack",
                             "OnClickModeButton",
                             "OnClickSkip",
                             "OnClickRate",
                             "OnClickRateCross",
                             "OnClickReviveButton",
                             "OnClickKnifeButton",
                             "TrainHorn",
                             "fpsAnim",
                             "ScrollSound",
                             "FindVictomsAndEnemies",
                             "LevelFailed",
                             "OnCompleteReviveAnim",
                             "ShowFailedPanel"})
        EXPECT_EQ(type->methods->count(name), 1u) << name;
    for (const char* other : {"CountGameFPS", "TestScript", "TextTyper", "Crosshair", "Material"})
        EXPECT_TRUE(registry.Contains(other)) << other;
}

// ---------------------------------------------------------------- development aids

TEST(CountGameFPSTest, MeasuresRealTimeFramesAndLabelsThemWithTwoDecimals) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera",
          "fields": {"pixelWidth": 800, "pixelHeight": 600}}]},
        {"name": "Fps", "components": [{"type": "CountGameFPS"}]}]})"),
              "");
    auto& counter = *t.Find("Fps")->GetComponent<CountGameFPS>();
    t.world.SetTimeScale(0.0f);  // real time counts, paused or not
    // 0.4 s is shorter than the half-second window over which frames are counted, so there is no
    // value yet.
    t.world.StepSeconds(0.4f);
    EXPECT_EQ(counter.fps, 0.0f);
    t.world.StepSeconds(1.0f);  // past the first half-second window
    EXPECT_NEAR(counter.fps, 60.0f, 0.01f);
    EXPECT_EQ(counter.label, "FPS: 60.00");
    // 100 x 30 with its top-left corner 5 px left of the right edge, 5 px up.
    EXPECT_EQ(counter.labelRect.position, glm::vec2(795.0f, -25.0f));
    EXPECT_EQ(counter.labelRect.size, glm::vec2(100.0f, 30.0f));

    // 40 frames of 1/30 s last about 1.33 s. The first window may still mix in faster frames from
    // before, but there is time for a full window of the slower ones after it.
    for (int i = 0; i < 40; ++i) t.world.Frame(1.0f / 30.0f);
    EXPECT_NEAR(counter.fps, 30.0f, 0.01f);
    EXPECT_EQ(counter.label, "FPS: 30.00");
}

TEST(TestScriptTest, ItsButtonsPressTheInputTheCharacterReads) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Player", "components": [
          {"type": "CharacterMotor", "fields": {"Weapon": "Player/A", "Grenades": 1}},
          {"type": "ThirdPersonController", "fields": {"Weapons": ["Player/A", "Player/B"]}},
          {"type": "ThirdPersonInput"}],
         "children": [{"name": "A", "components": [{"type": "Gun"}]},
                      {"name": "B", "components": [{"type": "Gun"}]}]},
        {"name": "Controls", "components": [{"type": "TestScript",
          "fields": {"playerController": "Player", "playerInput": "Player",
                     "characterMotor": "Player"}}]}]})"),
              "");
    auto& controller = *t.Find("Player")->GetComponent<kit::ThirdPersonController>();
    auto& motor = *t.Find("Player")->GetComponent<kit::CharacterMotor>();
    auto& input = *t.Find("Player")->GetComponent<kit::ThirdPersonInput>();
    auto& script = *t.Find("Controls")->GetComponent<TestScript>();
    t.world.Step(1);
    // The motor is placed with gun A, so the change to entry 1 comes from the script's start.
    EXPECT_EQ(motor.Weapon.get(), controller.Weapons[1].get()) << "its start equips entry 1";
    // The fire and reload checks below have to look at this gun, the one in the player's hands
    // after that change.
    kit::Gun& gun = *controller.Weapons[1];

    script.OnFireButtonDown();
    // A single step fires one shot, which leaves the magazine one bullet short; the reload further
    // down depends on that.
    t.world.Step(1);
    EXPECT_TRUE(controller.FireInput());
    EXPECT_EQ(gun.LoadedBullets, gun.MagazineSize - 1);
    script.OnFireButtonUp();
    t.world.Step(1);
    EXPECT_FALSE(controller.FireInput());

    script.OnZoomButton();
    t.world.Step(1);
    EXPECT_TRUE(input.IsZoomed());
    t.world.Step(2);
    EXPECT_TRUE(input.IsZoomed()) << "a toggle, not a hold";
    script.OnZoomButton();
    t.world.Step(1);
    EXPECT_FALSE(input.IsZoomed());

    // The bullet fired above gives the reload something to fill.
    script.OnReloadButtonUp();
    t.world.Step(1);
    EXPECT_TRUE(gun.IsReloading());

    script.OnGrenadeUp();
    t.world.Step(1);
    EXPECT_TRUE(motor.HasGrenadeInHand());
    // With a grenade in hand the fire button throws it instead of shooting. The player had one
    // grenade, so none is left.
    script.OnFireButtonDown();
    t.world.Step(1);
    EXPECT_FALSE(motor.HasGrenadeInHand()) << "thrown";
    EXPECT_EQ(motor.Grenades, 0);
}

struct LossReason {
    const char* what;
    bool GameConstantsLocal::*flag;  // null: the clock ran out
    const char* said;
};

class FailedReasonTest : public MissionTest, public testing::WithParamInterface<LossReason> {};

TEST_P(FailedReasonTest, TheFailedPanelSaysWhyTheMissionWasLost) {
    StartRunning(1);
    engine::GameObject& reason = t.world.CreateGameObject("Reason");
    auto& text = reason.AddComponent<engine::Text>();
    // The test makes its own text object and hands it to the controller, then reads the reason
    // back from it.
    gp->failedReasonText = &text;
    // A null flag stands for the timeout, which is brought about through the clock; the two deaths
    // are raised in the shared state.
    if (GetParam().flag)
        G().*GetParam().flag = true;
    else
        gp->timeCount = 0.0f;
    // A little more than the 3 s pause before the failed panel.
    t.world.StepSeconds(3.2f);
    ASSERT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_EQ(text.text(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Losses, FailedReasonTest,
                         testing::Values(LossReason{"Killed", &GameConstantsLocal::PlayerKilled,
                                                    "You were killed."},
                                         LossReason{"AllyKilled", &GameConstantsLocal::AllyKilled,
                                                    "Your ally was killed."},
                                         LossReason{"TimeOut", nullptr, "Time is up."}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionTest, TheLastKillShowsTheClearedBannerUntilThePanelAndTheArrowStillFades) {
    StartRunning(1);
    engine::GameObject& banner = t.world.CreateGameObject("Banner");
    // The banner starts hidden, so the check after the win proves that the controller showed it.
    banner.SetActive(false);
    gp->missionClearedBanner = &banner;
    engine::GameObject& attacker = t.world.CreateGameObject("Attacker");
    gp->SetEnemyDisplayIndicator(&attacker.transform());
    t.world.Step();
    auto& arrow = Get<engine::Image>("Canvas/HUD/Indicator");
    // The arrow must be clearly visible before the win, or its fading afterwards would prove
    // nothing.
    ASSERT_GT(arrow.color.a, 0.5f);
    G().LevelCleared = true;
    t.world.Step();
    EXPECT_TRUE(banner.activeSelf()) << "said at the last kill";
    t.world.StepSeconds(2.0f);
    EXPECT_TRUE(banner.activeSelf());
    EXPECT_FLOAT_EQ(arrow.color.a, 0.0f) << "the arrow fades after the end too";
    // 3.2 s after the win in all, just past the 3 s pause; the banner fills that pause and goes
    // when the panel opens.
    t.world.StepSeconds(1.2f);
    EXPECT_TRUE(Shown("Canvas/LevelClearedPanel"));
    EXPECT_FALSE(banner.activeSelf()) << "the panel takes over";
}

}  // namespace
}  // namespace mission_test
