/*
 * Drives a whole game one frame at a time, from the splash or a given mission until one of the End
 * reasons is reached. Start loads the first scene; after that Step picks MissionFrame or MenuFrame
 * by what InMission finds in the world, so taps and scripts steer the run by changing scenes.
 * EndMission moves each played mission's result into missions_, and Finish sets end_, after which
 * Step plays nothing more.
 */
#include "app/GameRun.h"

#include <fmt/format.h>

#include "app/Script.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/ads/RewardedVideoShop.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "game/menus/Garage.h"
#include "game/mission/GamePlay.h"

namespace longshot {

namespace {}  // namespace

GameRun::GameRun(engine::World& world, const Options& options)
    : world_(world), options_(options), menuPilot_(world) {}

GameRun::~GameRun() = default;

bool GameRun::Start(std::string& error) {
    if (options_.mission) {
        MissionRun::Options ro;
        ro.mission = *options_.mission;
        ro.pilot = options_.script ? options_.script->pilot() : options_.pilot;
        ro.seed = options_.seed;
        mission_ = std::make_unique<MissionRun>(world_, ro);
        if (!mission_->Start(error)) return false;
        for (const std::string& notice : mission_->notices())
            if (onNotice) onNotice(notice);
        return true;
    }
    if (!world_.scenes().LoadSceneNow(SceneIndex::Splash)) {
        error = world_.scenes().lastContentError();
        return false;
    }
    return true;
}

// The mode is kept in options_ for missions begun later and passed to the one under way; with a
// script, MissionFrame sets the script's mode before each mission step instead.
void GameRun::SetPilot(PilotMode mode) {
    options_.pilot = mode;
    if (mission_ && !options_.script) mission_->pilot().SetMode(mode);
}

bool GameRun::PilotOn() const {
    const PilotMode mode = options_.script ? options_.script->pilot() : options_.pilot;
    return mode != PilotMode::Off;
}

// Needs both the scene index and a GamePlay: a mission scene without one goes to MenuFrame, which
// stops an unfinished mission_.
bool GameRun::InMission() const {
    return world_.scenes().activeScene().buildIndex == SceneIndex::Mission &&
           world_.FindObjectOfType<GamePlay>() != nullptr;
}

void GameRun::Stop() {
    Finish(End::FrameLimit, fmt::format("stopped after {} frames", frames_));
}

bool GameRun::Step(float realSeconds) {
    if (end_) return false;
    if (options_.maxFrames && frames_ >= *options_.maxFrames) {
        Stop();
        return false;
    }
    if (options_.script) options_.script->BeforeFrame(world_);
    if (InMission())
        MissionFrame(realSeconds);
    else
        MenuFrame(realSeconds);
    ++frames_;
    if (end_) return false;
    if (!world_.scenes().lastContentError().empty()) {
        // A scene the menus opened was refused; the line is in the log.
        Finish(End::ContentRefused, world_.scenes().lastContentError());
        return false;
    }
    if (world_.application.quitRequested()) {
        Finish(End::Quit, "the game was quit");
        return false;
    }
    // A finished script ends the run only if its pilot mode is Off; otherwise the pilots play on
    // from where it left the game.
    if (options_.script && options_.script->finished() && !PilotOn()) {
        Finish(End::ScriptDone, "the script ended");
        return false;
    }
    return true;
}

void GameRun::RunToEnd() {
    while (Step()) {
    }
}

// The scene is known by its address, which is compared and never read through. Dropping shopPilot_
// here gives the next shop visit a fresh one.
void GameRun::NoteScene() {
    if (scene_ == &world_.scenes().activeScene()) return;
    scene_ = &world_.scenes().activeScene();
    sceneFrames_ = 0;
    idleFrames_ = 0;
    shopPilot_.reset();
}

void GameRun::MissionFrame(float realSeconds) {
    NoteScene();
    // InMission has just found a GamePlay, so an empty reference here means the controller this
    // mission held is gone. A finished mission was already counted by EndMission and is only
    // dropped.
    if (mission_ && !mission_->gamePlay()) {
        // The mission scene was opened again (restart): a new attempt.
        if (!mission_->finished()) {
            mission_->Stop("restarted");
            EndMission();
            if (end_) return;
        }
        mission_.reset();
    }
    if (!mission_) {
        MissionRun::Options ro;
        ro.pilot = options_.pilot;
        ro.seed = options_.seed;
        mission_ = std::make_unique<MissionRun>(world_, ro);
        mission_->Attach();
        if (mission_->result().outcome == MissionResult::Outcome::NotStarted) {
            // Its line is in the log; the menus cannot play it.
            Finish(End::ContentRefused, mission_->result().reason);
            return;
        }
        for (const std::string& notice : mission_->notices())
            if (onNotice) onNotice(notice);
    }
    if (!mission_->finished()) {
        if (options_.script) mission_->pilot().SetMode(options_.script->pilot());
        if (!mission_->Step(realSeconds)) EndMission();
        idleFrames_ = 0;
        return;
    }
    // The mission is over and its end panel is up: the way back to the menus.
    if (!PilotLooks()) return;
    world_.Frame(realSeconds);
}

// A tap restarts the count and its own frame counts as 1, so in an unchanged scene the run ends
// 1,800 frames after the last tap (kStuckFrames is 60 * 30). With the pilot off nothing is
// counted, and a menu may wait without end.
bool GameRun::PilotLooks() {
    if (!PilotOn()) return true;
    menuPilot_.BeforeFrame();
    if (menuPilot_.clicks() != clicksSeen_) {
        clicksSeen_ = menuPilot_.clicks();
        idleFrames_ = 0;
    }
    if (++idleFrames_ > kStuckFrames) {
        Finish(End::Stuck,
               fmt::format("nothing in the scene {} leads on", world_.scenes().activeScene().name));
        return false;
    }
    return true;
}

void GameRun::MenuFrame(float realSeconds) {
    if (mission_) {
        // Left before its end (a script went home from the pause panel).
        if (!mission_->finished()) {
            mission_->Stop("left the mission");
            EndMission();
            if (end_) return;
        }
        mission_.reset();
    }
    NoteScene();
    // With a Garage present shopPilot_ acts instead of menuPilot_ and idleFrames_ stands still, so
    // only the shop pilot's own problem() ends the run as Stuck here.
    if (world_.scenes().activeScene().buildIndex == SceneIndex::GunShop &&
        world_.FindObjectOfType<Garage>()) {
        if (!ShopPilotLooks()) return;
        world_.Frame(realSeconds);
        ++sceneFrames_;
        return;
    }
    // Looked at like any screen before the run goes past it.
    if (world_.scenes().activeScene().buildIndex == SceneIndex::GunShop &&
        !world_.FindObjectOfType<RewardedVideoShop>(true) && sceneFrames_ == MenuPilot::kTapPause)
        PassEmptyShop();
    if (!PilotLooks()) return;
    world_.Frame(realSeconds);
    // Counted after the frame, so the equality with kTapPause above holds on one frame of a scene,
    // the 13th, and PassEmptyShop asks for the mission once.
    ++sceneFrames_;
}

bool GameRun::ShopPilotLooks() {
    if (!PilotOn()) return true;
    if (!shopPilot_) shopPilot_ = std::make_unique<ShopPilot>(world_);
    const int before = shopPilot_->taps();
    shopPilot_->BeforeFrame();
    // Adding the difference keeps one total although shopPilot_ is replaced between visits: going
    // from 3 taps to 4 adds 1.
    shopTaps_ += shopPilot_->taps() - before;
    if (shopPilot_->problem().empty()) return true;
    Finish(End::Stuck, fmt::format("the shop pilot stopped in the scene {}: {}",
                                   world_.scenes().activeScene().name, shopPilot_->problem()));
    return false;
}

void GameRun::PassEmptyShop() {
    const int gun = world_.hasStore() ? world_.store().GetInt(ProgressKeys::SelectedVehicle) : 0;
    if (onNotice)
        onNotice(fmt::format(
            "The gun shop has nothing to buy yet: on to mission {} with the chosen gun ({}).",
            GameConstantsLocal::Of(world_).LevelNo, gun));
    world_.scenes().LoadScene(SceneIndex::Mission);
}

// mission_ must be finished by now, or Finish would report it a second time. The count is tested
// first, so winning the last mission as the last one asked for ends as Played, not AllWon.
void GameRun::EndMission() {
    missions_.push_back(mission_->result());
    if (onMissionEnd) onMissionEnd(missions_.back());
    if (static_cast<int>(missions_.size()) >= options_.missions) {
        Finish(End::Played, fmt::format("{} missions played", missions_.size()));
    } else if (missions_.back().outcome == MissionResult::Outcome::Won &&
               missions_.back().mission >= GameConstantsLocal::Of(world_).maxLevels) {
        // The last mission's panel leads nowhere further: the run is over.
        Finish(End::AllWon,
               fmt::format("all {} missions are won", GameConstantsLocal::Of(world_).maxLevels));
    }
}

void GameRun::Finish(End end, std::string reason) {
    if (end_) return;
    // A mission under way ends with the run, unfinished.
    if (mission_ && !mission_->finished()) {
        mission_->Stop(end == End::FrameLimit
                           ? fmt::format("stopped after {} frames", mission_->result().frames)
                           : reason);
        // Recorded here and not through EndMission, which could call Finish again while end_ is
        // still unset.
        missions_.push_back(mission_->result());
        if (onMissionEnd) onMissionEnd(missions_.back());
        endedMidMission_ = true;
    }
    end_ = end;
    endReason_ = std::move(reason);
}

}  // namespace longshot
