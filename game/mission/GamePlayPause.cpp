// The pause key and the cursor: what the mission asks of the player's
// devices each frame while it runs.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/mission/GamePlay.h"

namespace {

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

}  // namespace

void GamePlay::UpdatePauseAndCursor() {
    engine::Input& input = world().input;
    const bool story = !runningCutScene_.empty();
    if (input.Down(engine::InputAction::Pause) && !story) {
        // The same key opens and closes: the pause panel, or the gun panel
        // the player opened from the HUD.
        if (Shown(pausePanel))
            OnClickResume();
        else if (Shown(selectGunPanel))
            OnClickGunSelectionBack();
        else if (time().timeScale > 0.0f)
            OnClickPause();
    }
    // The mouse aims only while nothing on screen waits for a click.
    if (!story && time().timeScale > 0.0f && !Shown(pausePanel) && !Shown(selectGunPanel) &&
        !Shown(revivePanel))
        input.RequestCursorLock();
}
