// The mission's buttons and panels: objective, pause, restart, exit, the
// gun panel, rating and the loading screen.

#include "game/mission/GamePlay.h"
#include "game/mission/GamePlayShow.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"

namespace {

using gameplay::Show;

}  // namespace

void GamePlay::PlayButtonClick() {
    if (buttonClickSoundGP) buttonClickSoundGP->Play();
}

// Clearing isEnd marks the mission as running for the code that tests it, such as
// DisableSlowMotionBullet and the death fade.
void GamePlay::OnClickObjectivePanelOk() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    Show(objectivePanel, false);
    isEnd = false;
}

void GamePlay::OnClickPause() {
    PlayButtonClick();
    SetCrosshair(false);
    Show(pausePanel, true);
    // A pause in a slow-motion shot goes on slowed when it ends.
    const float scale = world().time().timeScale;
    // A bullet flight's 0.05 is kept and comes back on resume. A scale of 0 is replaced by 1,
    // since resuming to 0 would leave the game frozen.
    resumeTimeScale_ = scale > 0.0f ? scale : 1.0f;
    world().SetTimeScale(0.0f);
}

void GamePlay::OnClickResume() {
    PlayButtonClick();
    SetCrosshair(true);
    Show(pausePanel, false);
    world().SetTimeScale(resumeTimeScale_);
    // Back to normal speed, so a resume without a new pause cannot bring back an old slow-motion
    // scale.
    resumeTimeScale_ = 1.0f;
}

void GamePlay::OnClickRestart() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    StartRoutine(LoadLevelLoadingProgress(world().scenes().activeScene().buildIndex));
}

void GamePlay::OnClickExit() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    ResumeMenuMusic();
    world().scenes().LoadScene(SceneIndex::MainMenu);
}

void GamePlay::OnClickUpgrade() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    ResumeMenuMusic();
    world().scenes().LoadScene(SceneIndex::GunShop);
}

// LevelNo is raised without a bound here; LevelCleared hides nextButton on the last mission to
// keep it in range.
void GamePlay::OnClickNextLevel() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    PlayButtonClick();
    G.LevelNo += 1;
    world().SetTimeScale(1.0f);
    Show(objectivePanel, false);
    ResumeMenuMusic();
    world().scenes().LoadScene(SceneIndex::LevelSelection);
}

// The panel's first child must stay the holder of the gun buttons. Without a panel the result is
// null, which both callers test.
engine::Transform* GamePlay::GunButtonHolder() const {
    if (!selectGunPanel) return nullptr;
    return selectGunPanel->transform().GetChild(0);
}

// Button i is paired with gunsName[i], so the order of the children and of the names must agree. A
// holder of 10 children has 8 buttons; with 6 names, buttons 6 and 7 stay locked. Without a store
// every button is locked. Child 1 of a button is its lock.
void GamePlay::GunsLockHandler() {
    engine::Transform* holder = GunButtonHolder();
    if (!holder) return;
    // The last two children of the holder are not gun buttons.
    const int buttons = std::max(holder->childCount() - 2, 0);
    if (buttons != static_cast<int>(gunsName.size())) {
        log().Info(fmt::format(
            "The gun panel has {} gun buttons but {} gun names; buttons without a name stay "
            "locked.",
            buttons, gunsName.size()));
    }
    engine::World& w = world();
    for (int i = 0; i < buttons; ++i) {
        engine::Transform* button = holder->GetChild(i);
        // Anything but 1 is not owned.
        const bool owned = w.hasStore() && i < static_cast<int>(gunsName.size()) &&
                           w.store().GetInt(gunsName[static_cast<size_t>(i)]) == 1;
        if (auto* b = button->gameObject().GetComponent<engine::Button>()) b->interactable = owned;
        if (engine::Transform* lock = button->GetChild(1)) lock->gameObject().SetActive(!owned);
    }
}

// Child 2 of each button marks the current choice. The marks are set before the panel opens, so it
// appears with the weapon last stored by the overload below.
void GamePlay::OnClickGunButton() {
    PlayButtonClick();
    if (engine::Transform* holder = GunButtonHolder()) {
        const int buttons = std::max(holder->childCount() - 2, 0);
        for (int i = 0; i < buttons; ++i) {
            if (engine::Transform* mark = holder->GetChild(i)->GetChild(2))
                mark->gameObject().SetActive(i == selectedWeaponIndex);
        }
    }
    Show(selectGunPanel, true);
    world().SetTimeScale(0.0f);
}

void GamePlay::OnClickGunButton(int GunIndex) {
    PlayButtonClick();
    selectedWeaponIndex = GunIndex;
    Show(selectGunPanel, false);
    world().SetTimeScale(1.0f);
}

// Leaves selectedWeaponIndex as it was. The pause key also comes here while the gun panel is open.
void GamePlay::OnClickGunSelectionBack() {
    PlayButtonClick();
    Show(selectGunPanel, false);
    world().SetTimeScale(1.0f);
}

void GamePlay::OnClickModeButton(int /*mode*/) {
    PlayButtonClick();
}

void GamePlay::OnClickRate() {
    PlayButtonClick();
    engine::World& w = world();
    // A nonzero ClickRateUS makes CallRatePanel return early from then on; it is stored before the
    // page address is tested.
    if (w.hasStore()) w.store().SetInt(ProgressKeys::ClickRateUS, 1);
    Show(ratePanel, false);
    if (storePagePrefix.empty() || applicationIdentifier.empty()) {
        log().Info(
            "The store page is not set (storePagePrefix and applicationIdentifier of GamePlay); "
            "the rating page is not opened.");
        return;
    }
    w.application.OpenURL(storePagePrefix + applicationIdentifier);
}

// ClickRateUS stays unset, so the offer can return. CallRatePanel put its counter back to 0 on
// showing the panel: the next four calls raise it to 4, and the fifth shows the panel again.
void GamePlay::OnClickRateCross() {
    PlayButtonClick();
    Show(ratePanel, false);
}

void GamePlay::ResumeMenuMusic() {
    if (menuSound) menuSound->UnPause();
}

// The load handle is kept in asyncOper, and the loop gives way once per frame so that the load and
// the bar can advance.
engine::Routine GamePlay::LoadLevelLoadingProgress(int sceneIndex) {
    ResumeMenuMusic();
    Show(loadingPanel, true);
    asyncOper = world().scenes().LoadSceneAsync(sceneIndex);
    while (!asyncOper->isDone) {
        if (loadingBar) loadingBar->SetFillAmount(asyncOper->progress);
        co_await engine::NextFrame();
    }
}
