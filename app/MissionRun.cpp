#include "app/MissionRun.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/store/ProgressStore.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "game/mission/CutSceneDirector.h"
#include "game/mission/GamePlay.h"
#include "game/mission/LevelManager.h"
#include "game/mission/TargetObjective.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/ThirdPersonController.h"

namespace longshot {

namespace {

bool ObjectShown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// Without a store both readings are 0, so the run reports no gain.
long long Balance(engine::World& world, std::string_view key) {
    return world.hasStore() ? world.store().GetInt(key, 0) : 0;
}

// The difference is taken in long long and then held to the int range; 500 before and 750 after
// give 250, and spending gives a negative number.
int Gain(long long before, long long after) {
    return static_cast<int>(std::clamp<long long>(after - before, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

const char* ToString(MissionResult::Outcome outcome) {
    switch (outcome) {
        case MissionResult::Outcome::Won:
            return "won";
        case MissionResult::Outcome::Lost:
            return "lost";
        case MissionResult::Outcome::Stopped:
            return "not finished";
        case MissionResult::Outcome::NotStarted:
            return "not started";
    }
    return "?";
}

MissionRun::MissionRun(engine::World& world, const Options& options)
    : world_(world), options_(options), pilot_(world, options.pilot, options.seed) {
    result_.mission = options.mission;
    if (options.replay) playback_.emplace(*options.replay);
}

// Covers a run dropped before Finish, such as one whose scene failed to load, so that the input
// does not go on writing into the caller's recording.
MissionRun::~MissionRun() {
    if (options_.record) world_.input.StopRecording();
}

bool MissionRun::Start(std::string& error) {
    // What level selection does before the mission scene opens.
    GameConstantsLocal::Of(world_).LevelNo = options_.mission;
    cashBefore_ = Balance(world_, ProgressKeys::CurrentCash);
    diamondsBefore_ = Balance(world_, ProgressKeys::Diamond);
    if (options_.record) world_.input.StartRecording(*options_.record);
    if (!world_.scenes().LoadSceneNow(SceneIndex::Mission)) {
        error = world_.scenes().lastContentError();
        return false;
    }
    if (RefuseBrokenSet()) {
        error = result_.reason;
        return false;
    }
    Begin();
    return true;
}

bool MissionRun::RefuseBrokenSet() {
    for (const engine::SlotFault& f : world_.scenes().activeScene().slotFaults) {
        if (f.slot != GameConstantsLocal::Of(world_).MissionIndex()) continue;
        finished_ = true;
        result_.outcome = MissionResult::Outcome::NotStarted;
        result_.reason = fmt::format("Mission {} cannot start: {}",
                                     GameConstantsLocal::Of(world_).LevelNo, f.line);
        world_.log.Error(result_.reason);
        return true;
    }
    return false;
}

void MissionRun::Attach() {
    // Level selection and the gun shop have set the mission and the gun.
    options_.mission = GameConstantsLocal::Of(world_).LevelNo;
    result_.mission = GameConstantsLocal::Of(world_).LevelNo;
    cashBefore_ = Balance(world_, ProgressKeys::CurrentCash);
    diamondsBefore_ = Balance(world_, ProgressKeys::Diamond);
    if (RefuseBrokenSet()) return;
    Begin();
}

// options_.mission must be settled by now, because the notices quote it.
void MissionRun::Begin() {
    startTime_ = world_.time().time;
    gamePlay_.Reset(world_.FindObjectOfType<GamePlay>());
    director_.Reset(world_.FindObjectOfType<CutSceneDirector>());
    CheckMissionSet();
    // The navigation mesh is made now, with the scene's loading, so the
    // first frame of play does not wait for it (a bake takes a few hundred
    // milliseconds when no cached mesh is found).
    engine::NavigationSystem::Of(world_).EnsureBaked();
}

bool MissionRun::IntroPlaying() const {
    return director_ && director_->playing() != CutSceneDirector::Sequence::None;
}

GamePlay* MissionRun::gamePlay() const {
    return gamePlay_.get();
}

// The player object set on the controller is preferred; the character's own object stands in when
// that is empty.
engine::GameObject* MissionRun::player() const {
    if (!gamePlay_) return nullptr;
    if (gamePlay_->player) return gamePlay_->player.get();
    return gamePlay_->playerCharacter ? &gamePlay_->playerCharacter->gameObject() : nullptr;
}

// Compares the route points with the children of the mission's set, where child i belongs to point
// i. If any of the objects needed is absent there is nothing to compare, and no notice is made.
void MissionRun::CheckMissionSet() {
    const auto* objective = world_.FindObjectOfType<TargetObjective>(true);
    const auto* groups = world_.FindObjectOfType<LevelManager>(true);
    if (!objective || !groups || !objective->targetsContainer || !groups->targetsContainer) return;
    const int points = objective->targetsContainer->childCount();
    // An ally to protect, and the mission's props, stand in the mission's set
    // beside the groups; after them they are never a point's group (the
    // mission is cleared first).
    int count = 0;
    int targets = 0;  // what the groups hold to shoot at: enemies, prison doors
    std::vector<std::string> allyNotices;
    std::vector<CharacterHealth*> healths;
    const engine::Transform& set = *groups->targetsContainer;
    for (int i = 0; i < set.childCount(); ++i) {
        const engine::GameObject& child = set.GetChild(i)->gameObject();
        // Only the child's own health marks it as an ally; an ally deeper inside a group leaves
        // the group counted as one.
        const auto* health = child.GetComponent<CharacterHealth>();
        if (!health || !health->IsAlly) {
            healths.clear();
            child.GetComponentsInChildren(healths, true);
            int enemies = 0;
            for (const CharacterHealth* h : healths) {
                // A prison door is a target but not an enemy. So a jail standing after the points
                // adds to targets, which keeps the mission from passing as empty, without adding
                // to count.
                targets += h->IsPlayer || h->IsAlly || h->IsCivilian ? 0 : 1;
                enemies += h->IsPlayer || h->IsAlly || h->IsCivilian || h->IsPrisonDoor ? 0 : 1;
            }
            // After the points, a child without enemies holds the mission's
            // props (a jail and its prisoners, triggers): never a point's group.
            if (i < points || enemies > 0) ++count;
            continue;
        }
        if (i < points) {
            allyNotices.push_back(fmt::format(
                "Mission {}'s ally {} stands among the enemy groups (child {}): point {} waits "
                "for it to leave its group, so the mission can only run out of time.",
                options_.mission, child.name, i, i));
        }
    }
    // Returns before the ally notices are added, so a placeholder set yields a single sentence.
    if (points == 0 || targets == 0) {
        // A placeholder set: say so once rather than play on in silence.
        // Without points the sequencer never moves, so only the clock ends it.
        notices_.push_back(
            points == 0 && targets == 0
                ? fmt::format("Mission {} has no content yet: no firing points and no enemies, so "
                              "it can only run out of time.",
                              options_.mission)
                : fmt::format("Mission {} has no content yet: no {}.", options_.mission,
                              points == 0 ? "firing points" : "enemies"));
        return;
    }
    notices_.insert(notices_.end(), allyNotices.begin(), allyNotices.end());
    // With 3 points, three groups and a jail make count 3 and no notice. A fourth child holding an
    // enemy makes it 4 and lands here; only two groups make it 2 and take the other branch.
    if (points < count) {
        notices_.push_back(fmt::format(
            "Mission {} has {} route points but {} enemy groups: it is cleared at its last route "
            "point, and the groups after it never wake.",
            options_.mission, points, count));
    } else if (points > count) {
        notices_.push_back(fmt::format(
            "Mission {} has {} route points but only {} enemy groups: the points after the last "
            "group are never cleared, so the mission can only run out of time.",
            options_.mission, points, count));
    }
}

bool MissionRun::Step(float realSeconds) {
    if (finished_) return false;
    const long limit = options_.maxFrames.value_or(kDefaultFrameLimit);
    if (result_.frames >= limit) {
        Finish(MissionResult::Outcome::Stopped,
               fmt::format("stopped after {} frames", result_.frames));
        return false;
    }
    if (playback_) {
        if (!playback_->BeforeFrame(world_)) {
            Finish(MissionResult::Outcome::Stopped, "the recorded input ran out");
            return false;
        }
    } else {
        pilot_.BeforeFrame();
    }
    const bool hadController = static_cast<bool>(gamePlay_);
    const bool inIntro = IntroPlaying();
    world_.Frame(realSeconds);
    ++result_.frames;
    if (hadController && !gamePlay_ && inIntro &&
        world_.scenes().activeScene().buildIndex == SceneIndex::Mission) {
        // The intro is over: the mission proper starts now, in this attempt.
        startTime_ = world_.time().time;
        gamePlay_.Reset(world_.FindObjectOfType<GamePlay>());
        director_.Reset(world_.FindObjectOfType<CutSceneDirector>());
    } else if (hadController && !gamePlay_ &&
               world_.scenes().activeScene().buildIndex == SceneIndex::Mission) {
        // The mission scene opened again (restart): this attempt is over.
        Record();
        Finish(MissionResult::Outcome::Stopped, "restarted");
        return false;
    }

    if (!gamePlay_) gamePlay_.Reset(world_.FindObjectOfType<GamePlay>());
    if (!gamePlay_ && world_.scenes().activeScene().buildIndex != SceneIndex::Mission) {
        // The player went home, or on to the shop, from the pause panel.
        Finish(MissionResult::Outcome::Stopped, "left the mission");
        return false;
    }
    if (!gamePlay_) {
        // Only an explicit frame count keeps a scene without a controller running.
        if (!options_.maxFrames) {
            Finish(MissionResult::Outcome::Stopped, "the mission scene has no mission controller");
            return false;
        }
        Record();
        return true;
    }
    const GamePlay& gp = *gamePlay_;
    if (ObjectShown(gp.levelClearedPanel)) {
        Finish(MissionResult::Outcome::Won, "");
        return false;
    }
    const bool secondChance = playback_ ? !playback_->finished() : pilot_.TakingSecondChance();
    if (ObjectShown(gp.levelFailedPanel) && !secondChance) {
        const char* why = GameConstantsLocal::Of(world_).PlayerKilled ? "player killed"
                          : GameConstantsLocal::Of(world_).AllyKilled ? "ally killed"
                          : gp.timeCount <= 0.0f                      ? "time out"
                                                                      : "failed";
        Finish(MissionResult::Outcome::Lost, why);
        return false;
    }
    Record();
    return true;
}

const MissionResult& MissionRun::RunToEnd() {
    while (Step()) {
    }
    return result_;
}

void MissionRun::Record() {
    result_.gameTime = world_.time().time - startTime_;
    result_.kills = GameConstantsLocal::Of(world_).enemiesKilledCount;
    if (engine::GameObject* p = player()) {
        if (const auto* health = p->GetComponent<CharacterHealth>())
            result_.playerHealth = health->Health;
    }
    if (engine::GameObject* p = player()) {
        if (const auto* health = p->GetComponent<CharacterHealth>())
            result_.playerAlive = !health->_isDead;
    }
    if (gamePlay_ && gamePlay_->isSniperMission && gamePlay_->allyCharacterHealth) {
        result_.allyHealth = gamePlay_->allyCharacterHealth->Health;
        result_.allyAlive = !gamePlay_->allyCharacterHealth->_isDead;
    }
}

void MissionRun::Finish(MissionResult::Outcome outcome, std::string reason) {
    Record();
    result_.cashPaid = Gain(cashBefore_, Balance(world_, ProgressKeys::CurrentCash));
    result_.diamondsPaid = Gain(diamondsBefore_, Balance(world_, ProgressKeys::Diamond));
    result_.outcome = outcome;
    result_.reason = std::move(reason);
    // The mission's pay and unlock reach the file itself now, and what could
    // not be saved is known for the summary.
    if (world_.hasStore()) {
        engine::ProgressStore& store = world_.store();
        // A checkpoint that failed loses nothing: the journal still holds it.
        store.Checkpoint();
        result_.saved = !store.HasPendingChanges();
        if (!result_.saved) {
            result_.unsaved = store.Unsaved();
            result_.saveError = store.saveError();
        }
    }
    finished_ = true;
    if (options_.record) world_.input.StopRecording();
}

}  // namespace longshot
