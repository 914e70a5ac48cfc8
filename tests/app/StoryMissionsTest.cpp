// The story in the shipped game, headless: the jail missions won by the pilot
// with every prisoner freed and alive, a prisoner shot on purpose, the props
// and cut-scene objects as the mission scene holds them, the prone set, and
// the intro and outro played in the real mission scene.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/EdgeClimbTriggerActivate.h"
#include "game/enemies/IkControllerScientist.h"
#include "game/enemies/Rotate.h"
#include "game/enemies/SecurityBreachHadler.h"
#include "game/menus/TextTyper.h"
#include "game/mission/CutSceneDirector.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "game/player/CivilianMovement.h"
#include "game/player/DoorLock.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/services/AnalyticsSink.h"
#include "kits/services/CameraPathPlayer.h"
#include "kits/services/CutSceneSequencer.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/CharacterMotor.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;
using Outcome = MissionResult::Outcome;

// A new game's save, with the trace and the analytics events kept.
class StoryGame : public test::HeadlessGame {
public:
    // Capture is switched on before a test can start a mission, so the events sent at a level's
    // start are among those kept.
    StoryGame() : HeadlessGame(NewSave()) { kit::AnalyticsSink::Of(world()).SetCapture(true); }

    // The prisoners of the mission's jail, from its lock.
    std::vector<CivilianMovement*> Prisoners(int mission) {
        // The prisoners come in the lock's own order and the list is empty when the mission has no
        // jail. The pointers belong to the world, and callers rely on that order when they take
        // the first and the last. A lock that is found must carry a DoorLock.
        std::vector<CivilianMovement*> out;
        engine::GameObject* lock =
            world().FindByPath(fmt::format("LevelManager/Mission{:02}/Prison/Lock", mission));
        if (!lock) return out;
        for (const auto& c : lock->GetComponent<DoorLock>()->civilians) out.push_back(c.get());
        return out;
    }

private:
    // Static because it runs before the base class exists: its result is the argument the base is
    // built from. With storySeen false the story still plays, so a test that wants the mission
    // alone sets CutshotScene to 1 itself before starting.
    static Options NewSave() {
        Options o;
        o.storySeen = false;
        o.trace = true;
        return o;
    }
};

// The parameter is the mission number, and each jail mission becomes a test of its own.
class JailMissionTest : public testing::TestWithParam<int> {};

TEST_P(JailMissionTest, ThePilotFreesThePrisonersAndWinsWithEveryoneAlive) {
    const int mission = GetParam();
    StoryGame game;
    // 1 is the value the store holds once the story has been played or skipped, so the run opens
    // on the mission. It has to be written before StartMission.
    game.store().SetInt(ProgressKeys::CutshotScene, 1);
    auto run = game.StartMission(mission);
    // Gathered before the run and looked at after it, so the same prisoners are followed from the
    // cell to the place they run to.
    const std::vector<CivilianMovement*> prisoners = game.Prisoners(mission);
    ASSERT_GE(prisoners.size(), 2u);
    const MissionResult& r = run->RunToEnd();

    EXPECT_EQ(r.outcome, Outcome::Won) << r.reason;
    EXPECT_TRUE(r.playerAlive);
    // Exactly one: a door that opened again on a later hit would log a second line.
    EXPECT_EQ(game.world().log.Count("Open Prison Door."), 1);
    EXPECT_EQ(game.world().log.Count("Civilian killed."), 0);
    EXPECT_TRUE(GameConstantsLocal::Of(game.world()).CivilianReleased);
    EXPECT_FALSE(GameConstantsLocal::Of(game.world()).CivilianKilled);
    const std::string lock = fmt::format("LevelManager/Mission{:02}/Prison/Lock", mission);
    EXPECT_EQ(game.Traced("door: " + lock + " opened"), 1);
    // The count in the trace must match the lock's list, so with two prisoners the line reads
    // "civilians: 2 released by" and the lock's path.
    EXPECT_EQ(game.Traced(fmt::format("civilians: {} released by {}", prisoners.size(), lock)), 1);
    for (const std::string& line : game.trace) {
        // The pilot never aims at a prisoner: no shot of the mission meets one.
        EXPECT_EQ(line.find("shot:") != std::string::npos &&
                      (line.find("/Civilian") != std::string::npos ||
                       line.find("/Scientist") != std::string::npos),
                  false)
            << line;
    }
    for (CivilianMovement* c : prisoners) {
        ASSERT_NE(c, nullptr);
        const auto* health = c->GetComponent<CharacterHealth>();
        EXPECT_GT(health->Health, 0.0f) << c->gameObject().Path();
        EXPECT_FALSE(health->_isDead);
        // Out of the jail and standing where they ran to.
        EXPECT_LT(glm::distance(c->transform().position(), c->targetToMove->position()), 0.05f)
            << c->gameObject().Path();
    }
}

// The lambda names the cases by mission, Mission25 and Mission30, in place of the default index.
// Such names must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Missions, JailMissionTest, testing::Values(25, 30),
                         [](const auto& info) { return fmt::format("Mission{}", info.param); });

// A plain TEST beside the parameterised ones: it is fixed to mission 25 and does not use the
// fixture class.
TEST(JailMissionTest, APrisonerShotOnPurposeDiesAndTheMissionGoesOn) {
    StoryGame game;
    game.store().SetInt(ProgressKeys::CutshotScene, 1);
    auto run = game.StartMission(25);
    // Until the prisoners are out and running.
    while (run->Step() && !GameConstantsLocal::Of(game.world()).CivilianReleased) {
    }
    // The loop above also stops when the run ends, so this tells a release from a mission that
    // finished without one.
    ASSERT_TRUE(GameConstantsLocal::Of(game.world()).CivilianReleased);
    // The extra steps let the prisoners get on their way, and each must succeed: the mission has
    // to be still running when the victim is hit.
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(run->Step());
    CivilianMovement* victim = game.Prisoners(25).front();
    auto* receiver = victim->GetComponent<kit::CharacterDamage>();
    ASSERT_NE(receiver, nullptr) << "a shot reaches a prisoner like anyone else";
    kit::DamageInfo shot;
    shot.amount = 500.0f;
    // The damage goes in through the component that receives shots, not straight into the health,
    // so the path from receiver to health and mission flags is tested too. The checks below follow
    // with no step between, so the death must register at once.
    receiver->ApplyDamage(shot);
    EXPECT_EQ(game.world().log.Count("Civilian killed."), 1);
    EXPECT_TRUE(GameConstantsLocal::Of(game.world()).CivilianKilled);
    EXPECT_TRUE(victim->GetComponent<CharacterHealth>()->_isDead);

    const MissionResult& r = run->RunToEnd();
    EXPECT_EQ(r.outcome, Outcome::Won) << "a civilian's death does not end the mission";
    // Counted again after the whole run: the death is logged once, not on each step the body lies
    // there.
    EXPECT_EQ(game.world().log.Count("Civilian killed."), 1);
    // The first of the list was the victim, so the last is another prisoner as long as the jail
    // holds at least two. The content test below requires that.
    CivilianMovement* other = game.Prisoners(25).back();
    EXPECT_FALSE(other->GetComponent<CharacterHealth>()->_isDead);
}

// ------------------------------------------------------------ the content

struct Scene {
    // Loads a mission's scene for inspection without making a run of it, so what the tests read is
    // the content as loaded. The world lives inside game, so pointers from Find and Get last no
    // longer than the Scene.
    StoryGame game;
    explicit Scene(int mission, int cutshot = 1) {
        // Written before the load, so the scene comes up with the story already marked as seen
        // unless a test passes another value.
        game.store().SetInt(ProgressKeys::CutshotScene, cutshot);
        loaded = game.LoadMission(mission);
    }
    engine::GameObject* Find(const std::string& path) { return game.world().FindByPath(path); }
    // Null both when the path leads nowhere and when the object lacks the component, so one check
    // against null at the caller covers the two cases.
    template <class T>
    T* Get(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool loaded = false;
};

TEST(StoryContentTest, EachJailsLockIsAPrisonDoorAndItsPrisonersStayOutOfTheFight) {
    for (const int mission : {25, 30}) {
        Scene scene(mission);
        ASSERT_TRUE(scene.loaded) << scene.game.world().scenes().lastContentError();
        const std::string prison = fmt::format("LevelManager/Mission{:02}/Prison", mission);
        auto* lock = scene.Get<DoorLock>(prison + "/Lock");
        ASSERT_NE(lock, nullptr) << prison;
        const engine::GameObject& lockObject = lock->gameObject();
        EXPECT_EQ(lockObject.layer, 13) << "the pilot's sight and the guns meet it";
        const auto* health = lockObject.GetComponent<CharacterHealth>();
        ASSERT_NE(health, nullptr);
        EXPECT_TRUE(health->IsPrisonDoor);
        // The health on the lock must point back at the DoorLock of the same object, so a hit on
        // this door concerns this jail and no other.
        EXPECT_EQ(health->_doorLock.get(), lock);
        EXPECT_NE(lockObject.GetComponent<kit::CharacterMotor>(), nullptr)
            << "the lock counts while its motor lives";
        EXPECT_NE(lockObject.GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(lockObject.GetComponent<kit::CharacterDamage>(), nullptr);
        // A negative side marks the lock as belonging to neither party of the fight, the same rule
        // the prisoners are held to below.
        EXPECT_LT(lockObject.GetComponent<kit::Actor>()->Side, 0);
        ASSERT_TRUE(lock->prisonDoor);
        EXPECT_FALSE(lock->prisonDoor->enabled()) << "the door's animation waits for the lock";
        // Two at least, because the test that shoots one prisoner needs another to survive.
        ASSERT_GE(lock->civilians.size(), 2u);
        for (const auto& c : lock->civilians) {
            ASSERT_TRUE(c) << prison;
            EXPECT_TRUE(c->targetToMove) << c->gameObject().Path();
            EXPECT_TRUE(c->GetComponent<CharacterHealth>()->IsCivilian);
            EXPECT_LT(c->GetComponent<kit::Actor>()->Side, 0) << "soldiers never aim at it";
            // The lock's parent is the Prison object, so lock and prisoners have to share the same
            // jail: those of mission 25 sit under LevelManager/Mission25/Prison.
            EXPECT_TRUE(c->transform().IsChildOf(&lockObject.transform().parent()->transform()));
        }
    }
}

TEST(StoryContentTest, TheBreachZoneTheClimbTriggerTheTurntableAndTheScientistAreInTheirMissions) {
    {
        // Each mission has a block of its own, so the first world is gone before the second is
        // loaded.
        Scene scene(25);
        ASSERT_TRUE(scene.loaded);
        auto* zone = scene.Get<SecurityBreachHadler>("LevelManager/Mission25/Props/BreachZone");
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->bar);
        auto* box = zone->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_FALSE(box->enabled()) << "armed by the climb trigger";
        auto* climb =
            scene.Get<EdgeClimbTriggerActivate>("LevelManager/Mission25/Props/ClimbTrigger");
        ASSERT_NE(climb, nullptr);
        // The same collider, compared by address: it starts disabled, and the climb trigger must
        // refer to this very box to arm the breach zone.
        EXPECT_EQ(climb->triggerToActivate.get(), box);
        // Triggers stand where no gun's shot meets them (the guns' hit mask
        // takes layers 0, 1 and 13).
        EXPECT_EQ(zone->gameObject().layer, 2);
        EXPECT_EQ(climb->gameObject().layer, 2);
    }
    {
        Scene scene(30);
        ASSERT_TRUE(scene.loaded);
        EXPECT_NE(scene.Get<Rotate>("LevelManager/Mission30/Props/Searchlight"), nullptr);
        auto* scientist =
            scene.Get<IkControllerScientist>("LevelManager/Mission30/Prison/Scientist");
        ASSERT_NE(scientist, nullptr);
        EXPECT_TRUE(scientist->leftHandSetting);
        EXPECT_TRUE(scientist->RightHandSetting);
    }
}

TEST(StoryContentTest, ThePlayerLiesProneInThePronesMissionsAndStandsInTheOthers) {
    // Two missions of each pose. 34 and 35 are neighbours with different poses, so a rule that
    // merely split the missions at some other number would be caught.
    for (const auto& [mission, controller] :
         {std::pair{3, "SniperProne"}, std::pair{34, "SniperProne"},
          std::pair{35, "SniperStanding"}, std::pair{1, "SniperStanding"}}) {
        Scene scene(mission);
        ASSERT_TRUE(scene.loaded);
        auto* animator = scene.Get<engine::Animator>("Player");
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->controller, controller) << "mission " << mission;
    }
}

TEST(StoryContentTest, EveryCutSceneObjectTheControllerTypesIntoOrShowsIsInTheScene) {
    Scene scene(2);
    ASSERT_TRUE(scene.loaded);
    auto* gp = scene.game.world().FindObjectOfType<GamePlay>();
    ASSERT_NE(gp, nullptr);
    EXPECT_TRUE(gp->cameraPathPlayer && gp->runningSoldiers && gp->shootingSoldiers &&
                gp->storyText && gp->cutSceneObjectEnd && gp->fadePanel && gp->movingCamera &&
                gp->staticCamera && gp->shootingSoldiersEnd && gp->storyTextEnd &&
                gp->newStoryCutSceneStoryText1 && gp->newStoryCutSceneStoryText2 &&
                gp->newStoryCutSceneStoryText16to20);
    // A camera path needs a start and an end; with a single point there is nothing to travel
    // along.
    EXPECT_GE(gp->cameraPathPlayer->points.size(), 2u);
    auto* director = scene.game.world().FindObjectOfType<CutSceneDirector>();
    ASSERT_NE(director, nullptr);
    EXPECT_TRUE(director->storyIntro && director->laterStoryIntro && director->baseIntro &&
                director->outro);
    EXPECT_FALSE(director->missionObjects.empty());
    // Each intro has its skip button, bound to the controller.
    for (const char* intro : {"StoryIntro", "LaterStoryIntro", "BaseIntro"}) {
        std::vector<engine::Button*> buttons;
        scene.Find(std::string("CutScenes/") + intro)->GetComponentsInChildren(buttons, true);
        int skips = 0;
        // The comparison counts as 0 or 1, so the sum is the number of buttons with that name.
        // Other buttons under the intro do not disturb it.
        for (const engine::Button* b : buttons) skips += b->gameObject().name == "SkipButton";
        EXPECT_EQ(skips, 1) << intro;
    }
}

TEST(StoryIntroPlayTest, ANewGameOpensWithTheStoryAndThePilotSkipsItIntoTheMission) {
    // CutshotScene is left unset here, unlike in the jail tests, and that is what makes the story
    // open the mission.
    StoryGame game;
    auto run = game.StartMission(1);
    const MissionResult& r = run->RunToEnd();
    EXPECT_EQ(r.outcome, Outcome::Won) << r.reason;
    // Skipping must leave the same mark as watching, or the story would open the next mission
    // again.
    EXPECT_EQ(game.store().GetInt(ProgressKeys::CutshotScene), 1);
    int started = 0, skipped = 0;
    for (const std::string& line : game.trace) {
        // The comparison is worked out before the addition, so each matching trace line adds one.
        // The totals must be exactly 1, which also catches a story that starts twice.
        started += line.find("cut scene: NewStoryCutSceneStart started") != std::string::npos;
        skipped += line.find("cut scene: NewStoryCutSceneStart skipped") != std::string::npos;
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(skipped, 1);
    // The mission's own time starts after the story: it is what the mission
    // alone takes (its clock limit is longer than the story and the mission).
    EXPECT_LT(r.gameTime, game.world().time().time);
    // One start of the level: the mission proper's, not the story's.
    int starts = 0;
    for (const kit::AnalyticsEvent& e : kit::AnalyticsSink::Of(game.world()).Captured())
        starts += e.name == "Start_Level_1";
    EXPECT_EQ(starts, 1);
}

TEST(StoryIntroPlayTest, TheIdlePilotWatchesTheWholeStoryBeforeTheBriefing) {
    StoryGame game;
    auto run = game.StartMission(1, PilotMode::Idle);
    bool briefing = false;
    // The flag is tested before the step, so no further step is taken once the panel is up, and
    // the clock read below is the moment it appeared.
    while (!briefing && run->Step()) {
        // The controller or its panel may not be there yet in the first steps, so both are checked
        // before the panel is asked whether it shows.
        const GamePlay* gp = run->gamePlay();
        briefing = gp && gp->objectivePanel && gp->objectivePanel->activeInHierarchy();
    }
    ASSERT_TRUE(briefing);
    EXPECT_GE(game.world().time().time, 28.0) << "the story runs 28 s";
    // The window is half a second wide: a time under 28 means the story was cut short, one of 28.5
    // or more that the briefing came late.
    EXPECT_LT(game.world().time().time, 28.5);
    int ended = 0;
    for (const std::string& line : game.trace)
        ended += line.find("cut scene: NewStoryCutSceneStart ended") != std::string::npos;
    // An "ended" line rather than a "skipped" one: with nobody at the controls the story has to
    // run out by itself.
    EXPECT_EQ(ended, 1);
}

TEST(StoryOutroPlayTest, WinningTheLastMissionPlaysTheOutroBeforeItsClearedPanel) {
    StoryGame game;
    // One short of the last mission, so that the win below has something to raise: 49 becomes 50.
    game.store().SetInt(ProgressKeys::UnlockedLevels, 49);
    auto run = game.StartMission(50, PilotMode::Idle);
    // The briefing has to be over before the win is forced, so a few steps are played first and
    // isEnd is then checked.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run->Step());
    GamePlay* gp = run->gamePlay();
    ASSERT_NE(gp, nullptr);
    ASSERT_FALSE(gp->isEnd) << "past the briefing";
    // Mission 50 has no enemies yet: its last group is taken as gone.
    GameConstantsLocal::Of(game.world()).LevelCleared = true;
    // Read right after the flag is set and before the next step, so the difference below holds
    // just what follows the win.
    const double won = game.world().time().time;
    while (run->Step()) {
    }
    EXPECT_EQ(run->result().outcome, Outcome::Won);
    // 3 s of pause and 23 s of outro make 26 s, so anything from 25.8 to 26.2 passes. An outro
    // that was skipped would give a far smaller figure.
    EXPECT_NEAR(game.world().time().time - won, 3.0 + 23.0, 0.2) << "the cleared pause, the outro";
    EXPECT_GT(run->result().cashPaid, 0);
    EXPECT_EQ(game.store().GetInt(ProgressKeys::UnlockedLevels), 50);
    int ended = 0;
    for (const std::string& line : game.trace)
        ended += line.find("cut scene: CutsceneHandlerEnd ended") != std::string::npos;
    EXPECT_EQ(ended, 1);
    // The outro's last camera must still be active once the run is over, so the cleared panel does
    // not come up over a dark or reset scene.
    EXPECT_TRUE(game.world().FindByPath("CutScenes/Outro/StaticCamera")->activeInHierarchy());
}

// ------------------------------------------------------------ --trace

TEST(StoryTraceTest, PlayTracesTheStoryTheDoorThePrisonersAndTheBreachMeter) {
    // Each of the three runs below has its own save file in this folder, so each is a new game and
    // none sees what another has stored.
    test::TempDir dir;
    const auto has = [](const std::string& out, const std::string& piece) {
        return out.find(piece) != std::string::npos;
    };
    // A new game: the story opens mission 1 and the pilot skips it.
    const auto intro = test::RunProcess(
        {LONGSHOT_BINARY, "--save", dir.File("a.db"), "play", "--mission", "1", "--trace"});
    ASSERT_EQ(intro.exitCode, 0) << intro.err;
    // The leading "] " closes the prefix of a trace line, so the text has to stand at the start of
    // the message, not somewhere within it.
    for (const char* line :
         {"] cut scene: NewStoryCutSceneStart started", "] cut scene: NewStoryCutSceneStart step 1",
          "] cut scene: NewStoryCutSceneStart skipped"})
        EXPECT_TRUE(has(intro.out, line)) << line;

    const auto jail = test::RunProcess(
        {LONGSHOT_BINARY, "--save", dir.File("b.db"), "play", "--mission", "25", "--trace"});
    ASSERT_EQ(jail.exitCode, 0) << jail.err;
    // Four pieces, the third written as two literals that the compiler joins. They are looked for
    // one by one, so their order in the output is not tested.
    for (const char* line : {"] door: LevelManager/Mission25/Prison/Lock opened",
                             "] civilians: 2 released by LevelManager/Mission25/Prison/Lock",
                             "] trigger: LevelManager/Mission25/Props/ClimbTrigger armed "
                             "LevelManager/Mission25/Props/BreachZone",
                             "] breach: LevelManager/Mission25/Props/BreachZone meter started"})
        EXPECT_TRUE(has(jail.out, line)) << line << "\n" << jail.out.substr(0, 3000);
    EXPECT_TRUE(has(jail.out, "Mission 25 won")) << jail.out;
    // Without --trace none of it is printed.
    const auto quiet =
        test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("c.db"), "play", "--mission", "25"});
    // The traced run of the same mission has just shown that a door line is due, so its absence
    // here comes from leaving out --trace.
    EXPECT_FALSE(has(quiet.out, "door: ")) << quiet.out;
}

}  // namespace
