/*
 * Opens the mission buttons the player has reached, keeps one mission selected and loads the next
 * scene in the build order. The selection is LevelNo in GameConstantsLocal: Start and the level
 * buttons set it, and the highlight and the briefing follow it. The briefing's fade, the arrow's
 * timeout and the loading bar run as routines, so their later steps happen in later frames.
 */
#include "game/menus/SelectLevel.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/store/ProgressStore.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/MenuScenes.h"
#include "game/menus/MissionBriefings.h"

namespace {

constexpr float kBriefingDelay = 0.5f;  // seconds of game time for the fade-in
constexpr float kArrowShown = 4.0f;     // seconds of game time

// Gives null both for an unset parent and for a child that is not found, so callers need a single
// test.
engine::GameObject* Child(const engine::Ref<engine::GameObject>& parent, int index) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().GetChild(index);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void SelectLevel::Start() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    engine::World& w = world();
    w.application.cursorLock = engine::CursorLockMode::None;
    w.SetTimeScale(1.0f);

    if (G.SelectedZone == GameConstantsLocal::Zone::Zone1) {
        const int unlocked = w.hasStore() ? w.store().GetInt(ProgressKeys::UnlockedLevels) : 0;
        // Only the buttons there are: a stored count far past them must not
        // walk on through numbers no button has.
        const int buttons = levelButtons ? levelButtons->transform().childCount() : 0;
        const int open = std::min(G.maxLevels, buttons);
        // The bound is inclusive, so one mission more than the stored count is open: 0 stored
        // opens mission 1, 3 stored opens missions 1 to 4.
        for (int i = 0; i < open && i <= unlocked; ++i) {
            if (engine::GameObject* button = Child(levelButtons, i)) button->SetActive(true);
            if (engine::GameObject* lock = Child(lockStates, i)) lock->SetActive(false);
        }
        // Widened before adding 1, because a stored count at the int limit would overflow. With 3
        // stored, mission 4 is selected; larger counts stop at maxLevels.
        const int64_t furthest = static_cast<int64_t>(unlocked) + 1;
        G.LevelNo = static_cast<int32_t>(std::min<int64_t>(furthest, G.maxLevels));
        ShowHighlight(G.LevelNo, true);
    }
    // In any other zone LevelNo is left as it was, and the text is written for that number.
    SetMissionStatement();
}

void SelectLevel::PlayButtonClick() {
    if (buttonClickSound) buttonClickSound->Play();
}

void SelectLevel::ShowHighlight(int levelNo, bool on) {
    engine::GameObject* button = Child(levelButtons, levelNo - 1);
    if (!button) return;
    if (engine::Transform* highlight = button->transform().GetChild(0))
        highlight->gameObject().SetActive(on);
}

void SelectLevel::SetMissionStatement() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    // Any other number keeps the briefing shown before.
    if (G.LevelNo >= 1 && G.LevelNo <= 50)
        missionStatementString.assign(MissionBriefing(G.LevelNo));
    if (missionStatement)
        missionStatement->SetText(
            fmt::format("Mission {}\n\n{}", G.LevelNo, missionStatementString));
}

void SelectLevel::OnClickLevelButton(int Level) {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    PlayButtonClick();
    // A tap on the mission already selected first brings up a hidden continue button; if the
    // button is up, the arrow appears for kArrowShown seconds instead.
    if (Level == G.LevelNo) {
        if (!nextButton) return;
        if (!nextButton->activeSelf()) {
            nextButton->SetActive(true);
            return;
        }
        if (engine::Transform* arrow = nextButton->transform().GetChild(0)) {
            arrow->gameObject().SetActive(true);
            StartRoutine(WaitToDeactiveArrow());
        }
        return;
    }
    // Has to run while LevelNo still holds the old number; after the assignment the old button's
    // highlight would stay lit.
    ShowHighlight(G.LevelNo, false);
    G.LevelNo = Level;
    ShowHighlight(G.LevelNo, true);
    if (nextButton) nextButton->SetActive(true);
    // Only the last tapped mission's briefing is written; an arrow already
    // up stays up.
    StopAllRoutines();
    StartRoutine(SetMissionStatementText());
}

// Starts the fade, then swaps the text once the delay is over. The mission number is read after
// the wait, not when the routine starts.
engine::Routine SelectLevel::SetMissionStatementText() {
    if (missionStatement) {
        if (auto* fade = missionStatement->GetComponent<engine::Animator>())
            fade->SetTrigger("FadeIn");
    }
    co_await engine::Wait(kBriefingDelay);
    SetMissionStatement();
}

engine::Routine SelectLevel::WaitToDeactiveArrow() {
    co_await engine::Wait(kArrowShown);
    // The button is looked up after the wait, since it may no longer be there by then.
    if (engine::Transform* arrow = nextButton ? nextButton->transform().GetChild(0) : nullptr)
        arrow->gameObject().SetActive(false);
}

void SelectLevel::OnClickSelect() {
    PlayButtonClick();
    // Takes just the index instead of calling LoadRelative, because the routine needs the load
    // operation itself to show its progress.
    StartRoutine(LoadLevelLoadingProgress(MenuScenes::RelativeIndex(*this, +1)));
}

engine::Routine SelectLevel::LoadLevelLoadingProgress(int a) {
    if (loadingPanel) loadingPanel->SetActive(true);
    asyncOper = world().scenes().LoadSceneAsync(a);
    // Each pass copies the progress to the bar and then gives up the frame; without that the loop
    // would block the game while it waits.
    while (!asyncOper->isDone) {
        if (loadingBar) loadingBar->SetFillAmount(asyncOper->progress);
        co_await engine::NextFrame();
    }
}

void SelectLevel::OnClickBack() {
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowSecondaryAd();
    PlayButtonClick();
    MenuScenes::LoadRelative(*this, -1);
}
