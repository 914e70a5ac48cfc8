/*
 * Replaces the opening of a mission with a story intro when one is due, and puts the outro in
 * front of the last mission's cleared panel. Awake makes the choice and keeps it in chosen_, and
 * Start plays it. LateUpdate handles the outro in two phases: it waits for the cleared panel,
 * then, once the outro has begun, waits for that panel to return before giving back a held rating
 * prompt.
 */
#include "game/mission/CutSceneDirector.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/mission/GamePlay.h"
#include "kits/services/CutSceneSequencer.h"

namespace {

// Which chapter intros this run of the game has shown; kept by the world,
// so it lives across the mission's reloads.
struct IntrosShown {
    // Only these two intros need a flag here; the story intro is held back by the stored
    // CutshotScene value instead.
    bool later = false;
    bool base = false;
};

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

}  // namespace

// With 15 levels unlocked, mission 16 is next (15 + 1) and gets the later story intro unless it
// was shown; with 16 unlocked it is a replay and gets none. The sum is made in long long so that a
// stored value at the int limit cannot overflow.
CutSceneDirector::Sequence CutSceneDirector::ChooseIntro(int levelNo, int cutshotScene,
                                                         int unlockedLevels, bool laterShown,
                                                         bool baseShown) {
    // A mission is the next one to win when the missions before it are won.
    const bool next = static_cast<long long>(unlockedLevels) + 1 == levelNo;
    if (levelNo == 1 && cutshotScene == 0) return Sequence::StoryIntro;
    if (levelNo == kLaterStoryMission && next && !laterShown) return Sequence::LaterStoryIntro;
    if (levelNo == kBaseMission && next && !baseShown) return Sequence::BaseIntro;
    return Sequence::None;
}

void CutSceneDirector::Awake() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (G.SelectedZone != GameConstantsLocal::Zone::Zone1) return;
    engine::World& w = world();
    // Without a store both values read as 0, so mission 1 opens with the story intro.
    const int cutshot = w.hasStore() ? w.store().GetInt(ProgressKeys::CutshotScene) : 0;
    const int unlocked = w.hasStore() ? w.store().GetInt(ProgressKeys::UnlockedLevels) : 0;
    IntrosShown& shown = w.Service<IntrosShown>();
    const Sequence choice = ChooseIntro(G.LevelNo, cutshot, unlocked, shown.later, shown.base);
    if (choice == Sequence::None) return;
    // Tested before anything is marked, so a missing sequencer neither uses up the intro nor
    // switches the mission controller off.
    if (!SequencerFor(choice)) {
        log().Info(fmt::format(
            "\"{}\" has no sequence for mission {}'s intro; the mission starts without it.",
            gameObject().Path(), G.LevelNo));
        return;
    }
    // Marked before the intro plays: the mission reloads afterwards with the same unlocked count,
    // and without the flag ChooseIntro would pick the same intro again.
    if (choice == Sequence::LaterStoryIntro) shown.later = true;
    if (choice == Sequence::BaseIntro) shown.base = true;
    chosen_ = choice;
    // The mission proper waits for the reload the intro ends with.
    if (gamePlay) gamePlay->SetEnabled(false);
}

void CutSceneDirector::Start() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    // Awake sets chosen_ only after finding its sequencer, and the dereference in the PlayIntro
    // call relies on that.
    if (chosen_ == Sequence::None) return;
    if (gamePlay) {
        // The scenery the mission would have set up.
        gamePlay->SetZoneTextures(G.LevelNo > 20 ? 1 : 0);
        gamePlay->SetSkyWRTMode();
    }
    PlayIntro(chosen_, *SequencerFor(chosen_));
}

kit::CutSceneSequencer* CutSceneDirector::SequencerFor(Sequence sequence) const {
    switch (sequence) {
        case Sequence::StoryIntro:
            return storyIntro.get();
        case Sequence::LaterStoryIntro:
            return laterStoryIntro.get();
        case Sequence::BaseIntro:
            return baseIntro.get();
        case Sequence::None:
            break;
    }
    return nullptr;
}

// Gives null during the outro as well, since StartOutro leaves playing_ alone.
kit::CutSceneSequencer* CutSceneDirector::playingSequencer() const {
    return SequencerFor(playing_);
}

void CutSceneDirector::PlayIntro(Sequence sequence, kit::CutSceneSequencer& sequencer) {
    playing_ = sequence;
    for (const auto& go : missionObjects)
        if (go) go->SetActive(false);
    world().SetTimeScale(1.0f);
    sequencer.gameObject().SetActive(true);
    sequencer.Play();
}

void CutSceneDirector::LateUpdate() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (!gamePlay || !outro) return;
    GamePlay& gp = *gamePlay;
    if (!outroStarted_) {
        // The cleared sequence has paid the last mission's rewards and opened
        // its panel this frame: the outro comes first, and opens it again.
        if (G.LevelNo == G.maxLevels && G.LevelCleared && Shown(gp.levelClearedPanel)) StartOutro();
        return;
    }
    // The cleared panel was hidden when the outro began, so seeing it again means the outro has
    // ended. Clearing rateHeld_ makes the prompt return just once.
    if (rateHeld_ && Shown(gp.levelClearedPanel)) {
        rateHeld_ = false;
        if (gp.ratePanel) gp.ratePanel->SetActive(true);
    }
}

// Setting outroStarted_ first keeps the outro from starting again when the cleared panel reopens.
// The panel is used without a null test because LateUpdate has just found it shown.
void CutSceneDirector::StartOutro() {
    outroStarted_ = true;
    GamePlay& gp = *gamePlay;
    gp.levelClearedPanel->SetActive(false);
    if (Shown(gp.ratePanel)) {
        rateHeld_ = true;
        gp.ratePanel->SetActive(false);
    }
    for (const auto& go : missionObjects)
        if (go) go->SetActive(false);
    outro->gameObject().SetActive(true);
    outro->Play();
}
