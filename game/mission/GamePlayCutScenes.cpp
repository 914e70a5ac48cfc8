// The mission controller's story sequences: the three intros, the outro and
// the skip button.

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/TextTyper.h"
#include "game/mission/GamePlay.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/services/CameraPathPlayer.h"

namespace {

constexpr float kExplosionDamage = 100.0f;    // enough to set off any explosive
// Play receives this at step 2 of CutsceneHandler, 2.0 into the scene. With both counted in
// seconds the path runs until 22.0, just past step 6 at 21.0, where the soldiers are hidden.
constexpr float kCameraPathDuration = 20.0f;  // seconds

// NewStoryCutSceneStart types this in one piece on its first caption and repeats the same wording
// in five parts on its second. A change of wording here has to be made there too.
constexpr std::string_view kStory =
    "Some terrorists attacked and stole nuclear weapons they are going to launch the nuclear war "
    "over USA. Be a responsible Agent stop them after killing the main characters. In each and "
    "mission you have to target main victim after killing 4 to 8 militants. Hide yourself from "
    "militants behind the wall or anything and shoot at the meantime.";
constexpr std::string_view kStory16to20 =
    "After the first strike to protect we have noticed one group ready to launch another part of "
    "the nuclear bomb at the other side of the jungle. So don\u2019t give up and start your "
    "mission "
    "again and try to figure out who they are? Stop them from nuclear invasion. So continue "
    "sniper march and find another building of the terrorists. But be careful while in the side "
    "of the building you will face earth mines as well as hidden enemies attacks. So take your "
    "time and start gorilla war against terrorists. The building located near  lake.";
constexpr std::string_view kOutro =
    "Well done commando!\nCongratulations mission completed.It\u2019s time to rescue all the "
    "respected scientists.";

// A null reference is skipped, so an empty slot in a list such as disableObjects does no harm.
void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- bookkeeping

void GamePlay::BeginCutScene(std::string name) {
    // Stored before the event goes out because the message reads the field. There is room for one
    // name only: a scene that begins while another runs replaces its name.
    runningCutScene_ = std::move(name);
    world().Emit(fmt::format("cut scene: {} started", runningCutScene_));
}

// The event is sent before the name is cleared, otherwise it would carry an empty name. An empty
// runningCutScene_ is what OnClickSkip takes as no scene running.
void GamePlay::EndCutScene() {
    world().Emit(fmt::format("cut scene: {} ended", runningCutScene_));
    runningCutScene_.clear();
}

// Gate at the head of a step: each pair holds whether a reference is set and the field's name for
// the log. The first missing one ends the scene. With shootingSoldiers set and runningSoldiers
// null, step 6 logs "has no runningSoldiers", clears the name and returns false without looking at
// storyText. The caller must then co_return, as the code after the gate uses these references. An
// empty list passes and only reports the step.
bool GamePlay::CutSceneStep(int step, std::initializer_list<std::pair<bool, const char*>> needs) {
    for (const auto& [present, field] : needs) {
        if (present) continue;
        log().Info(fmt::format("The cut scene {} stops at step {}: \"{}\" has no {}.",
                               runningCutScene_, step, gameObject().Path(), field));
        world().Emit(fmt::format("cut scene: {} stopped at step {}", runningCutScene_, step));
        runningCutScene_.clear();
        return false;
    }
    world().Emit(fmt::format("cut scene: {} step {}", runningCutScene_, step));
    return true;
}

// The texts passed in this file are literals or constexpr views, so their characters stay valid
// while a typer works through them after this call has returned.
void GamePlay::TypeCaption(const engine::Ref<TextTyper>& typer, std::string_view text) {
    if (typer) typer->SetTypeWriterText(text);
}

// Shared by the intros' natural end and the skip button. The flag is stored before the load of the
// active scene's own build index starts, so it is already set when that scene comes up again.
// Without a store only the reload happens. An intro stopped by CutSceneStep does not get here.
void GamePlay::FinishIntro() {
    engine::World& w = world();
    if (w.hasStore()) w.store().SetInt(ProgressKeys::CutshotScene, 1);
    StartRoutine(LoadLevelLoadingProgress(w.scenes().activeScene().buildIndex));
}

void GamePlay::OnClickSkip() {
    PlayButtonClick();
    // The name is needed for the message, so it is cleared after the event. With no scene running
    // a nameless event is sent, and the intro is still marked as seen and the scene reloaded.
    if (!runningCutScene_.empty()) {
        world().Emit(fmt::format("cut scene: {} skipped", runningCutScene_));
        runningCutScene_.clear();
    } else {
        world().Emit("cut scene: skipped");
    }
    // The running intro goes with the scene it reloads.
    FinishIntro();
}

// ---------------------------------------------------------------- starters

void GamePlay::PlayCutsceneHandler() {
    // The cut scenes are coroutines that return engine::Routine. These void wrappers give the type
    // registry plain methods to bind, and RegisterMissionTypes publishes each under the
    // coroutine's name, so "CutsceneHandler" in content arrives here.
    StartRoutine(CutsceneHandler());
}
void GamePlay::PlayNewStoryCutSceneStart() {
    StartRoutine(NewStoryCutSceneStart());
}
void GamePlay::PlayNewStoryCutSceneStart16to20() {
    StartRoutine(NewStoryCutSceneStart16to20());
}
void GamePlay::PlayCutsceneHandlerEnd() {
    StartRoutine(CutsceneHandlerEnd());
}
void GamePlay::PlayNewStoryCutSceneEnd() {
    StartRoutine(NewStoryCutSceneEnd());
}
void GamePlay::PlayNewStoryCutSceneEnd16to20() {
    StartRoutine(NewStoryCutSceneEnd16to20());
}

// ---------------------------------------------------------------- the intros

engine::Routine GamePlay::CutsceneHandler() {
    // The waits put the seven steps at 0, 2, 4, 6, 11, 21 and 27. References are tested again at
    // the steps that use them, since fields can change while the coroutine is suspended.
    BeginCutScene("CutsceneHandler");
    const bool caption = static_cast<bool>(storyText);
    if (!CutSceneStep(1, {{caption, "storyText"}})) co_return;
    TypeCaption(storyText, "Army research base is under attacked by the terrorists group.");
    co_await engine::Wait(2.0f);

    if (!CutSceneStep(2, {{static_cast<bool>(cameraPathPlayer), "cameraPathPlayer"}})) co_return;
    // Play is not awaited: the camera path runs on while the next steps follow after their own
    // waits. The gate above is the only null check for this call.
    cameraPathPlayer->Play(kCameraPathDuration);
    co_await engine::Wait(2.0f);

    if (!CutSceneStep(3, {})) co_return;
    // The raw pointers are collected and used within one step, with no co_await in between, so
    // none is kept across a suspension. A scene without explosives gives an empty list and the
    // story goes on.
    std::vector<kit::ExplosiveObject*> explosives;
    world().FindObjectsOfType(explosives);
    for (kit::ExplosiveObject* e : explosives) e->ApplyDamage(kExplosionDamage);
    co_await engine::Wait(2.0f);

    if (!CutSceneStep(4, {{static_cast<bool>(storyText), "storyText"}})) co_return;
    TypeCaption(storyText, "They captured and kill many of soldiers and civilians.");
    co_await engine::Wait(5.0f);

    if (!CutSceneStep(5, {{static_cast<bool>(storyText), "storyText"}})) co_return;
    TypeCaption(storyText, "Be the responsible elite soldier to rescue base and soldiers as well.");
    co_await engine::Wait(10.0f);

    if (!CutSceneStep(6, {{static_cast<bool>(shootingSoldiers), "shootingSoldiers"},
                          {static_cast<bool>(runningSoldiers), "runningSoldiers"},
                          {static_cast<bool>(storyText), "storyText"}}))
        co_return;
    SetShown(shootingSoldiers, false);
    SetShown(runningSoldiers, false);
    TypeCaption(storyText, "Use all types of weapons to kill maximum number of enemies.");
    co_await engine::Wait(6.0f);

    if (!CutSceneStep(7, {})) co_return;
    // The end is reported before FinishIntro starts the loading, so the event still belongs to the
    // scene that played.
    EndCutScene();
    FinishIntro();
}

engine::Routine GamePlay::NewStoryCutSceneStart() {
    BeginCutScene("NewStoryCutSceneStart");
    // Steps 2 to 5 change only the second caption, so they share this check. The first caption is
    // needed at step 1 alone, where it gets the whole story.
    const auto line = [this](int step) {
        return CutSceneStep(
            step, {{static_cast<bool>(newStoryCutSceneStoryText2), "newStoryCutSceneStoryText2"}});
    };
    if (!CutSceneStep(
            1, {{static_cast<bool>(newStoryCutSceneStoryText1), "newStoryCutSceneStoryText1"},
                {static_cast<bool>(newStoryCutSceneStoryText2), "newStoryCutSceneStoryText2"}}))
        co_return;
    TypeCaption(newStoryCutSceneStoryText1, kStory);
    TypeCaption(newStoryCutSceneStoryText2, "Some terrorists attacked and stole nuclear weapons");
    co_await engine::Wait(4.0f);

    if (!line(2)) co_return;
    TypeCaption(newStoryCutSceneStoryText2, "they are going to launch the nuclear war over USA.");
    co_await engine::Wait(4.0f);

    if (!line(3)) co_return;
    TypeCaption(newStoryCutSceneStoryText2,
                "Be a responsible Agent stop them after killing the main characters.");
    co_await engine::Wait(5.0f);

    if (!line(4)) co_return;
    TypeCaption(newStoryCutSceneStoryText2,
                "In each and mission you have to target main victim after killing 4 to 8 "
                "militants.");
    co_await engine::Wait(6.0f);

    if (!line(5)) co_return;
    TypeCaption(newStoryCutSceneStoryText2,
                "Hide yourself from militants behind the wall or anything and shoot at the "
                "meantime.");
    co_await engine::Wait(9.0f);

    if (!CutSceneStep(6, {})) co_return;
    EndCutScene();
    FinishIntro();
}

engine::Routine GamePlay::NewStoryCutSceneStart16to20() {
    BeginCutScene("NewStoryCutSceneStart16to20");
    if (!CutSceneStep(1, {{static_cast<bool>(newStoryCutSceneStoryText16to20),
                           "newStoryCutSceneStoryText16to20"}}))
        co_return;
    TypeCaption(newStoryCutSceneStoryText16to20, kStory16to20);
    // One long wait covers the whole caption; step 2 needs no reference and only reports that the
    // wait is over.
    co_await engine::Wait(35.0f);

    if (!CutSceneStep(2, {})) co_return;
    EndCutScene();
    FinishIntro();
}

// ---------------------------------------------------------------- the outro

engine::Routine GamePlay::CutsceneHandlerEnd() {
    BeginCutScene("CutsceneHandlerEnd");
    // Both references are checked before anything is switched, so a missing one leaves the
    // mission's objects as they were.
    if (!CutSceneStep(1, {{static_cast<bool>(cutSceneObjectEnd), "cutSceneObjectEnd"},
                          {static_cast<bool>(storyTextEnd), "storyTextEnd"}}))
        co_return;
    SetShown(cutSceneObjectEnd, true);
    for (const auto& go : disableObjects) SetShown(go, false);
    TypeCaption(storyTextEnd, kOutro);
    co_await engine::Wait(15.0f);

    if (!CutSceneStep(2, {{static_cast<bool>(fadePanel), "fadePanel"}})) co_return;
    SetShown(fadePanel, true);
    co_await engine::Wait(1.0f);

    if (!CutSceneStep(3, {{static_cast<bool>(movingCamera), "movingCamera"},
                          {static_cast<bool>(staticCamera), "staticCamera"},
                          {static_cast<bool>(shootingSoldiersEnd), "shootingSoldiersEnd"}}))
        co_return;
    // The swap comes 1.0 after fadePanel is shown. All three objects change without a wait between
    // them, so no frame is left with both cameras off.
    SetShown(movingCamera, false);
    SetShown(staticCamera, true);
    SetShown(shootingSoldiersEnd, false);
    co_await engine::Wait(7.0f);

    if (!CutSceneStep(4, {{static_cast<bool>(levelClearedPanel), "levelClearedPanel"}})) co_return;
    // No reward here: rewards come only from the cleared sequence.
    SetShown(levelClearedPanel, true);
    // The sound is optional and therefore not in the step's needs; without it the panel still
    // opens. Unlike the intros, the outro ends here with no stored flag and no reload.
    if (missionCompleteSound) missionCompleteSound->Play();
    EndCutScene();
}

// Types no caption and switches nothing: it holds the running name for 7.0 between the start and
// end events.
engine::Routine GamePlay::NewStoryCutSceneEnd() {
    BeginCutScene("NewStoryCutSceneEnd");
    co_await engine::Wait(7.0f);
    EndCutScene();
}

// The same as NewStoryCutSceneEnd, with a wait of 16.0.
engine::Routine GamePlay::NewStoryCutSceneEnd16to20() {
    BeginCutScene("NewStoryCutSceneEnd16to20");
    co_await engine::Wait(16.0f);
    EndCutScene();
}
