// The story sequences in a mission scene: which intro opens which mission,
// their captions and timed steps, the reload that ends them (or the skip
// button), the outro before the last mission's cleared panel, and a step
// whose scene object is missing.

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/ProgressStore.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "game/mission/CutSceneDirector.h"
#include "game/mission/MissionScene.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/services/CameraPathPlayer.h"
#include "support/TempDir.h"

namespace {

using mission_test::Comp;
using mission_test::Json;
using mission_test::Obj;
using Sequence = CutSceneDirector::Sequence;

// The typer writes into the Text beside it, which is where TextAt later reads the caption.
Json Typer(const std::string& name) {
    return Obj(name, {Comp("Text"), Comp("TextTyper")});
}
// One marker at time 0 calls the routine on GamePlay, so a sequence starts its routine as soon as
// its root object is switched on and its sequencer runs. The tests rely on this to take the start
// time right after Open.
Json SequencerTo(const std::string& routine) {
    return Comp("CutSceneSequencer",
                {{"markers", Json::array({{{"time", 0},
                                           {"call", Json::array({{{"target", "GamePlay"},
                                                                  {"method", routine}}})}}})}});
}
// Takes the object by value and returns the changed copy, so that it can be used inline in a list
// of children.
Json At(Json o, glm::vec3 p) {
    o["position"] = {p.x, p.y, p.z};
    return o;
}

// The controller's test scene with the four sequences and the director.
// `leaveOut` names a GamePlay cut-scene field the scene does not set.
std::string CutSceneJson(const std::string& leaveOut = "") {
    Json doc = Json::parse(mission_test::SceneJson());
    Json& objects = doc["objects"];
    // The same skip button is copied into the three intros; each copy is reached through its own
    // root, as in BaseIntro/Skip.
    Json skip = Obj("Skip", {mission_test::ButtonTo("OnClickSkip")});
    // The last argument leaves the root inactive. The sequences have to start hidden, because
    // switching a root on is what sets its story going.
    objects.push_back(Obj("StoryIntro", {SequencerTo("NewStoryCutSceneStart")},
                          {Typer("Story"), Typer("Line"), skip}, false));
    // The camera path runs 20 units along x, from 0 to 20, which gives the flight test its
    // half-way value of 10. The barrel lies 50 units down with a radius of 1, so its blast stays
    // clear of the other objects here.
    objects.push_back(
        Obj("BaseIntro", {SequencerTo("CutsceneHandler")},
            {Typer("Caption"), skip,
             Obj("PathCamera",
                 {Comp("CameraPathPlayer", {{"points", {"BaseIntro/P0", "BaseIntro/P1"}}})}),
             At(Obj("P0"), {0, 10, 0}), At(Obj("P1"), {20, 10, 0}), Obj("Running"), Obj("Shooting"),
             At(Obj("Barrel", {Comp("ExplosiveObject", {{"radius", 1}})}), {0, -50, 0})},
            false));
    objects.push_back(Obj("LaterIntro", {SequencerTo("NewStoryCutSceneStart16to20")},
                          {Typer("Story16"), skip}, false));
    // EndObjects, Fade and Static start hidden, while Moving and ShootingEnd start shown. Each is
    // the opposite of what the outro should make of it, so the test can see the change.
    objects.push_back(
        Obj("Outro", {SequencerTo("CutsceneHandlerEnd")},
            {Obj("EndObjects", {}, {}, false), Typer("EndCaption"), Obj("Fade", {}, {}, false),
             Obj("Moving"), Obj("Static", {}, {}, false), Obj("ShootingEnd")},
            false));
    // The missionObjects are what the director hides while a story plays: the player, the mission
    // and the HUD. ExpectMissionBriefing looks for the player and the HUD again after the reload.
    objects.push_back(
        Obj("Director", {Comp("CutSceneDirector",
                              {{"gamePlay", "GamePlay"},
                               {"storyIntro", "StoryIntro"},
                               {"laterStoryIntro", "LaterIntro"},
                               {"baseIntro", "BaseIntro"},
                               {"outro", "Outro"},
                               {"missionObjects", {"Player", "LevelManager", "Canvas/HUD"}}})}));
    Json fields = {
        {"cameraPathPlayer", "BaseIntro/PathCamera"},
        {"runningSoldiers", "BaseIntro/Running"},
        {"shootingSoldiers", "BaseIntro/Shooting"},
        {"storyText", "BaseIntro/Caption"},
        {"cutSceneObjectEnd", "Outro/EndObjects"},
        {"fadePanel", "Outro/Fade"},
        {"movingCamera", "Outro/Moving"},
        {"staticCamera", "Outro/Static"},
        {"shootingSoldiersEnd", "Outro/ShootingEnd"},
        {"storyTextEnd", "Outro/EndCaption"},
        {"newStoryCutSceneStoryText1", "StoryIntro/Story"},
        {"newStoryCutSceneStoryText2", "StoryIntro/Line"},
        {"newStoryCutSceneStoryText16to20", "LaterIntro/Story16"},
    };
    // Erasing a name that is not in the table does nothing. A misspelt leaveOut would therefore
    // give the full scene, and the test would not get the gap it wants.
    fields.erase(leaveOut);
    // The fields are merged into the first component of GamePlay, which has to be the controller.
    // update keeps the fields that the base scene set and adds these to them.
    for (Json& o : objects)
        if (o["name"] == "GamePlay") o["components"][0]["fields"].update(fields);
    return doc.dump();
}

// Runs the sequences in a scene loaded from a file through the build list, because the end of an
// intro loads the mission again and needs something to load. The trace lines outlive each load, so
// a test can tell one start from two.
class CutScenes : public mission_test::MissionTest {
protected:
    // The base set-up comes first, since the trace hook goes onto the world it prepares. Lines are
    // kept by their first ten characters, the length of the prefix; a shorter line simply does not
    // match.
    void SetUp() override {
        MissionTest::SetUp();
        t.world.trace = [this](std::string_view line) {
            if (line.substr(0, 10) == "cut scene:") trace.emplace_back(line);
        };
    }

    // Mission `levelNo` from the build list, as level selection opens it,
    // with the store as given; the first frame has run.
    void Open(int levelNo, int unlocked, int cutshot, const std::string& leaveOut = "") {
        // The mission number and the two stored values decide which intro opens, so they have to
        // be in place before the scene loads and its first frame runs.
        G().LevelNo = levelNo;
        t.world.store().SetInt(ProgressKeys::UnlockedLevels, unlocked);
        t.world.store().SetInt(ProgressKeys::CutshotScene, cutshot);
        const std::string scene = dir.File("mission.json");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader reads it.
        std::ofstream(scene) << CutSceneJson(leaveOut);
        // The mission has to sit at index 5, the place SceneIndex::Mission stands for; the five
        // entries before it merely fill the list and are not loaded.
        t.world.scenes().SetBuildList({"0", "1", "2", "3", "4", scene});
        ASSERT_TRUE(t.world.scenes().LoadSceneNow(SceneIndex::Mission));
        gp = t.Find("GamePlay")->GetComponent<GamePlay>();
        // gp is a plain pointer and would dangle after a reload. The reference beside it turns
        // empty when the scene goes, and that is how WaitForReload notices.
        controller = gp;
        t.world.Step();
    }
    int Cutshot() { return t.world.store().GetInt(ProgressKeys::CutshotScene); }
    // Steps until the mission scene has been loaded again (at most 2 s; it
    // may have been already).
    bool WaitForReload() {
        // The loop ends on the frame in which the old controller disappears. One more step lets
        // the new mission start, and then gp and controller are pointed at the new one, so later
        // checks do not touch the old scene. The result is false if the old controller is still
        // there after 120 frames, or if the new scene has no controller.
        for (int frame = 0; frame < 120 && controller; ++frame) t.world.Step();
        if (controller) return false;
        t.world.Step();
        engine::GameObject* found = t.Find("GamePlay");
        gp = found ? found->GetComponent<GamePlay>() : nullptr;
        controller = gp;
        return gp != nullptr;
    }
    // Steps until `seconds` of game time have passed since `since`, or the
    // clock stands (the reloaded mission waits at its briefing).
    void StepTo(double since, double seconds) {
        // The small allowance keeps rounding in the summed frame times from costing an extra
        // frame. The limit of 3600 frames, a minute at 60 a second, ends the loop when game time
        // stands still and the target can never be reached.
        for (int frame = 0; frame < 60 * 60 && t.world.time().time < since + seconds - 1e-6;
             ++frame)
            t.world.Step();
    }
    // The mission waits at its briefing, with nothing of a story on screen.
    void ExpectMissionBriefing() {
        EXPECT_TRUE(Shown("Canvas/ObjectivePanel"));
        EXPECT_TRUE(Shown("Player"));
        EXPECT_TRUE(Shown("Canvas/HUD"));
        EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
        for (const char* root : {"StoryIntro", "BaseIntro", "LaterIntro", "Outro"})
            EXPECT_FALSE(Shown(root)) << root;
    }
    // Counts whole lines, so a line for step 1 is not mistaken for one of a longer number.
    int Traced(const std::string& line) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), line));
    }

    test::TempDir dir;
    // Not cleared by Open or by a reload; the counts cover the whole test.
    std::vector<std::string> trace;
    engine::Ref<GamePlay> controller;  // reads absent once its scene has gone
};

TEST(IntroChoice, TheStoryOpensANewGameAndEachChapterItsFirstMissionOncePerRun) {
    // The order here is mission, CutshotScene, unlocked. Open and SkipCase take the unlocked count
    // before CutshotScene, so rows cannot be moved from one to the other unchanged.
    struct Case {
        int level, cutshot, unlocked;
        bool laterShown, baseShown;
        Sequence expected;
    };
    // Mission 1 depends on CutshotScene and not on the unlocked count, as the row with 7 shows.
    // Missions 16 and 21 open their intro when the count is exactly one less than the mission, 15
    // or 20, and the flag for this run is not set. The last row holds the largest int, where
    // adding one to the count would overflow.
    const Case cases[] = {
        {1, 0, 0, false, false, Sequence::StoryIntro},
        {1, 1, 0, false, false, Sequence::None},  // seen or skipped once
        {1, 0, 7, false, false, Sequence::StoryIntro},
        {2, 0, 1, false, false, Sequence::None},
        {16, 1, 15, false, false, Sequence::LaterStoryIntro},
        {16, 0, 15, false, false, Sequence::LaterStoryIntro},
        {16, 1, 15, true, false, Sequence::None},   // shown this run
        {16, 1, 16, false, false, Sequence::None},  // already won
        {16, 1, 3, false, false, Sequence::None},   // not reached yet
        {21, 1, 20, false, false, Sequence::BaseIntro},
        {21, 1, 20, true, true, Sequence::None},
        {21, 1, 30, false, false, Sequence::None},
        {50, 1, 49, false, false, Sequence::None},
        {16, 1, 2147483647, false, false, Sequence::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutSceneDirector::ChooseIntro(c.level, c.cutshot, c.unlocked, c.laterShown,
                                                c.baseShown),
                  c.expected)
            << "mission " << c.level << ", CutshotScene " << c.cutshot << ", unlocked "
            << c.unlocked;
    }
}

TEST_F(CutScenes, TheStoryIntroTypesItsLinesOnTimeAndReloadsTheMissionAfterTwentyEightSeconds) {
    Open(1, 0, 0);
    EXPECT_TRUE(Shown("StoryIntro"));
    EXPECT_FALSE(Shown("Player")) << "the mission is hidden while the story plays";
    EXPECT_FALSE(Shown("Canvas/HUD"));
    EXPECT_FALSE(Shown("Canvas/ObjectivePanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_EQ(gp->runningCutScene(), "NewStoryCutSceneStart");
    const double start = t.world.time().time;

    // One line of the story and the moment at which it must be complete.
    struct Line {
        double at;  // seconds after the start
        const char* text;
    };
    // The checks fall 0.1 s before 4, 8, 13, 19 and 28 s: by then a line has to be typed to its
    // end and not yet replaced by the next.
    const Line lines[] = {
        {3.9, "Some terrorists attacked and stole nuclear weapons"},
        {7.9, "they are going to launch the nuclear war over USA."},
        {12.9, "Be a responsible Agent stop them after killing the main characters."},
        {18.9,
         "In each and mission you have to target main victim after killing 4 to 8 "
         "militants."},
        {27.9,
         "Hide yourself from militants behind the wall or anything and shoot at the "
         "meantime."},
    };
    for (const Line& line : lines) {
        StepTo(start, line.at);
        EXPECT_EQ(TextAt("StoryIntro/Line"), line.text) << line.at << " s";
    }
    // The Story text collects the whole story, while Line shows one sentence at a time; both are
    // compared to the letter, odd wording included.
    EXPECT_EQ(TextAt("StoryIntro/Story"),
              "Some terrorists attacked and stole nuclear weapons they are going to launch the "
              "nuclear war over USA. Be a responsible Agent stop them after killing the main "
              "characters. In each and mission you have to target main victim after killing 4 to "
              "8 militants. Hide yourself from militants behind the wall or anything and shoot at "
              "the meantime.");
    EXPECT_EQ(Cutshot(), 0) << "not before 28 s";
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));

    // 0.05 s is three frames at 60 a second, enough for waits that resume a frame late.
    StepTo(start, 28.05);
    EXPECT_EQ(Cutshot(), 1);
    EXPECT_EQ(Traced("cut scene: NewStoryCutSceneStart ended"), 1);
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(Traced(fmt::format("cut scene: NewStoryCutSceneStart step {}", step)), 1);
    ASSERT_TRUE(WaitForReload());
    ExpectMissionBriefing();
    EXPECT_EQ(Traced("cut scene: NewStoryCutSceneStart started"), 1) << "it plays once";
}

// Each intro skipped part way: the mission reloads at once, as the intro's
// own last step does, and the intro does not come back.
struct SkipCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    int level, unlocked, cutshot;
    const char* root;
    // The name under which runningCutScene and the trace lines report the sequence.
    const char* routine;
    double skipAt;  // seconds into the intro
};

// CutScenes already brings the test base class, so the parameter comes from the bare interface.
// TestWithParam would add that base a second time.
class SkipIntro : public CutScenes, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipIntro, ReloadsTheMissionAtOnceWithCutshotSceneSet) {
    const SkipCase& c = GetParam();
    Open(c.level, c.unlocked, c.cutshot);
    ASSERT_TRUE(Shown(c.root));
    ASSERT_EQ(gp->runningCutScene(), c.routine);
    // In the StoryAtOnce case this is 0 s, so the click comes straight after the first frame that
    // Open has run.
    t.world.StepSeconds(static_cast<float>(c.skipAt));
    ASSERT_EQ(engine::ui::Click(t.world, std::string(c.root) + "/Skip"),
              engine::ClickResult::Clicked);
    // The Later and Base cases start with the value already at 1; it is the two Story cases,
    // starting from 0, that prove the click writes it.
    EXPECT_EQ(Cutshot(), 1) << "set at the click";
    EXPECT_TRUE(Shown("Canvas/LoadingPanel")) << "the reload starts at once";
    EXPECT_EQ(Traced(fmt::format("cut scene: {} skipped", c.routine)), 1);
    ASSERT_TRUE(WaitForReload());
    ExpectMissionBriefing();
    // The old trace is still there after the reload, so a count of one shows that the reloaded
    // mission did not open the intro again. No ended line may appear, because a skip is reported
    // differently from a routine that ran out.
    EXPECT_EQ(Traced(fmt::format("cut scene: {} started", c.routine)), 1);
    EXPECT_EQ(Traced(fmt::format("cut scene: {} ended", c.routine)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Intros, SkipIntro,
    ::testing::Values(SkipCase{"Story", 1, 0, 0, "StoryIntro", "NewStoryCutSceneStart", 5.0},
                      SkipCase{"StoryAtOnce", 1, 0, 0, "StoryIntro", "NewStoryCutSceneStart", 0.0},
                      SkipCase{"Later", 16, 15, 1, "LaterIntro", "NewStoryCutSceneStart16to20",
                               20.0},
                      SkipCase{"Base", 21, 20, 1, "BaseIntro", "CutsceneHandler", 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutScenes, TheBaseIntrosExplosionsComeFourSecondsInAfterTheCaptionAndTheCameraFlight) {
    // Mission 21 with 20 unlocked is the row of IntroChoice that gives the base intro.
    Open(21, 20, 1);
    const double start = t.world.time().time;
    auto& barrel = Get<kit::ExplosiveObject>("BaseIntro/Barrel");
    auto& path = Get<kit::CameraPathPlayer>("BaseIntro/PathCamera");
    // Timed steps are bracketed by a look 0.05 s before and one 0.05 s after, so an early step
    // fails as surely as a late one.
    StepTo(start, 1.95);
    EXPECT_FALSE(path.isPlaying());
    StepTo(start, 2.05);
    EXPECT_TRUE(path.isPlaying()) << "the camera flies from 2 s";
    StepTo(start, 3.95);
    EXPECT_FALSE(barrel.detonated());
    StepTo(start, 4.05);
    EXPECT_TRUE(barrel.detonated());
    // Each caption has been typed out before the next replaces it.
    StepTo(start, 5.95);
    EXPECT_EQ(TextAt("BaseIntro/Caption"),
              "Army research base is under attacked by the terrorists group.");
    StepTo(start, 10.95);
    EXPECT_EQ(TextAt("BaseIntro/Caption"),
              "They captured and kill many of soldiers and civilians.");
    // 20 s of flight from 2 s: half way at 12 s.
    StepTo(start, 12.0);
    // The path covers 20 units in 20 s, so the tolerance of 0.1 unit allows the flight to be 0.1 s
    // off.
    EXPECT_NEAR(Get("BaseIntro/PathCamera").transform().position().x, 10.0f, 0.1f);
    StepTo(start, 20.95);
    EXPECT_EQ(TextAt("BaseIntro/Caption"),
              "Be the responsible elite soldier to rescue base and soldiers as well.");
    EXPECT_TRUE(Shown("BaseIntro/Shooting"));
    StepTo(start, 21.05);
    EXPECT_FALSE(Shown("BaseIntro/Shooting"));
    EXPECT_FALSE(Shown("BaseIntro/Running"));
    StepTo(start, 26.9);
    EXPECT_EQ(TextAt("BaseIntro/Caption"),
              "Use all types of weapons to kill maximum number of enemies.");
    // Each wait resumes on the first frame after it: a few frames late in all.
    StepTo(start, 26.95);
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    while (!Shown("Canvas/LoadingPanel")) t.world.Step();
    // Measured from the frame on which the loading panel first shows; six frames of drift over the
    // whole intro are accepted.
    EXPECT_NEAR(t.world.time().time - start, 27.0, 0.1) << "the reload begins at 27 s";
    ASSERT_TRUE(WaitForReload());
    ExpectMissionBriefing();
}

TEST_F(CutScenes, TheLaterStoryIntroTypesItsTextAndReloadsAfterThirtyFiveSeconds) {
    Open(16, 15, 1);
    const double start = t.world.time().time;
    StepTo(start, 34.95);
    // Compared to the letter, with the curly apostrophe and the two spaces before the word lake,
    // because the text is the one the controller types.
    EXPECT_EQ(TextAt("LaterIntro/Story16"),
              "After the first strike to protect we have noticed one group ready to launch "
              "another part of the nuclear bomb at the other side of the jungle. So don\u2019t "
              "give up and start your mission again and try to figure out who they are? Stop them "
              "from nuclear invasion. So continue sniper march and find another building of the "
              "terrorists. But be careful while in the side of the building you will face earth "
              "mines as well as hidden enemies attacks. So take your time and start gorilla war "
              "against terrorists. The building located near  lake.");
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    StepTo(start, 35.05);
    EXPECT_EQ(Cutshot(), 1);
    ASSERT_TRUE(WaitForReload());
    ExpectMissionBriefing();
}

TEST_F(CutScenes, NoIntroOpensAMissionWithoutOne) {
    // The four cases in turn: a mission without an intro, the story already seen, chapter mission
    // 16 not reached yet, and chapter mission 21 won long ago. They share one world and one trace,
    // so the trace stays empty just as long as none of them starts a sequence.
    for (const auto& [level, unlocked, cutshot] :
         {std::tuple{2, 1, 1}, std::tuple{1, 0, 1}, std::tuple{16, 3, 1}, std::tuple{21, 40, 0}}) {
        Open(level, unlocked, cutshot);
        ExpectMissionBriefing();
        EXPECT_TRUE(trace.empty()) << "mission " << level;
    }
}

TEST_F(CutScenes, AStepWhoseObjectIsMissingStopsTheIntroInOneLineAndTheSkipStillWorks) {
    // The scene is complete but for this one field, which the step after the third caption needs.
    Open(21, 20, 1, "shootingSoldiers");
    const double start = t.world.time().time;
    StepTo(start, 25.0);
    EXPECT_EQ(t.world.log.Count("The cut scene CutsceneHandler stops at step 6: \"GamePlay\" has "
                                "no shootingSoldiers."),
              1);
    EXPECT_EQ(Traced("cut scene: CutsceneHandler stopped at step 6"), 1);
    // In the complete scene this step hides both groups of soldiers at 21 s. Running is still
    // shown, so the step checks its objects before it changes any of them.
    EXPECT_TRUE(Shown("BaseIntro/Running")) << "the step did nothing";
    EXPECT_EQ(TextAt("BaseIntro/Caption"),
              "Be the responsible elite soldier to rescue base and soldiers as well.");
    // Well past 27 s, when the complete intro would have begun its reload.
    StepTo(start, 40.0);
    EXPECT_FALSE(Shown("Canvas/LoadingPanel")) << "the routine ended there";
    // The skip button does its work even though the routine has already stopped, so the player is
    // not left in the story.
    ASSERT_EQ(engine::ui::Click(t.world, "BaseIntro/Skip"), engine::ClickResult::Clicked);
    ASSERT_TRUE(WaitForReload());
    ExpectMissionBriefing();
}

// The last mission won: the cleared sequence pays, then the outro plays
// before the panel comes back.
TEST_F(CutScenes, TheOutroPlaysBeforeTheLastMissionsClearedPanelAndPaysNothing) {
    // Mission 50 is the last one and has no intro, so the test begins at the briefing. Cash is
    // read after the briefing, and what the mission pays is measured as a difference from it.
    Open(50, 49, 1);
    ASSERT_EQ(engine::ui::Click(t.world, "Canvas/ObjectivePanel/Ok"), engine::ClickResult::Clicked);
    const int cashBefore = t.world.store().GetInt(ProgressKeys::CurrentCash);
    // Raising the shared flag stands for the last kill; the controller picks it up in the next
    // frame.
    G().LevelCleared = true;
    t.world.Step();
    const double won = t.world.time().time;
    while (gp->runningCutScene().empty() && t.world.time().time < won + 5.0) t.world.Step();
    const double start = t.world.time().time;
    // The outro takes the place of the panel at the end of the usual pause of 3 s; the loop above
    // gives up after 5 s instead of running on.
    EXPECT_NEAR(start - won, 3.0, 0.05) << "when the cleared sequence opens its panel";
    const int paid = t.world.store().GetInt(ProgressKeys::CurrentCash) - cashBefore;
    EXPECT_GT(paid, 0) << "the cleared sequence has paid";
    EXPECT_FALSE(Shown("Canvas/LevelClearedPanel")) << "held back for the outro";
    EXPECT_EQ(gp->runningCutScene(), "CutsceneHandlerEnd");
    EXPECT_TRUE(Shown("Outro/EndObjects"));
    EXPECT_FALSE(Shown("Canvas/HUD/Pause")) << "the HUD goes";
    StepTo(start, 14.95);
    EXPECT_EQ(TextAt("Outro/EndCaption"),
              "Well done commando!\nCongratulations mission completed.It\u2019s time to rescue "
              "all the respected scientists.");
    EXPECT_FALSE(Shown("Outro/Fade"));
    StepTo(start, 15.05);
    EXPECT_TRUE(Shown("Outro/Fade"));
    EXPECT_TRUE(Shown("Outro/Moving"));
    // One second after the fade the view changes from the moving camera to the static one, and the
    // shooting soldiers go with it.
    StepTo(start, 16.05);
    EXPECT_FALSE(Shown("Outro/Moving"));
    EXPECT_TRUE(Shown("Outro/Static"));
    EXPECT_FALSE(Shown("Outro/ShootingEnd"));
    StepTo(start, 22.95);
    EXPECT_FALSE(Shown("Canvas/LevelClearedPanel"));
    StepTo(start, 23.05);
    EXPECT_TRUE(Shown("Canvas/LevelClearedPanel"));
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/MissionComplete").isPlaying());
    // The total is compared with the sum taken when the outro began, so a second payment at the
    // end of the outro would show here.
    EXPECT_EQ(t.world.store().GetInt(ProgressKeys::CurrentCash) - cashBefore, paid)
        << "the outro pays nothing more";
    EXPECT_EQ(Traced("cut scene: CutsceneHandlerEnd ended"), 1);
    t.world.StepSeconds(5.0f);
    EXPECT_TRUE(Shown("Canvas/LevelClearedPanel")) << "and it stays";
}

TEST_F(CutScenes, AnyOtherWonMissionShowsItsClearedPanelWithoutTheOutro) {
    Open(49, 48, 1);
    ASSERT_EQ(engine::ui::Click(t.world, "Canvas/ObjectivePanel/Ok"), engine::ClickResult::Clicked);
    G().LevelCleared = true;
    // Just past the 3 s pause between the win and its panel.
    t.world.StepSeconds(3.1f);
    EXPECT_TRUE(Shown("Canvas/LevelClearedPanel"));
    EXPECT_FALSE(Shown("Outro"));
    EXPECT_TRUE(trace.empty());
}

}  // namespace
