#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Level selection: one button per mission, open up to the furthest mission
// reached, the briefing of the chosen one, and the way on to the gun shop
// behind a loading bar.
class SelectLevel : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> buttonClickSound;
    // Child i is mission i + 1's button; a button's child 0 is its highlight.
    engine::Ref<engine::GameObject> levelButtons;
    // Child i is mission i + 1's lock mark.
    engine::Ref<engine::GameObject> lockStates;
    // The continue button; its child 0 is the arrow pointing at it.
    engine::Ref<engine::GameObject> nextButton;
    // The briefing; its object's animator has the trigger "FadeIn".
    engine::Ref<engine::Text> missionStatement;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Image> loadingBar;
    // Views of the other modes; level selection leaves them as they are.
    engine::Ref<engine::GameObject> otherModesButtonsView;
    engine::Ref<engine::GameObject> nightModeButtonsView;
    engine::Ref<engine::GameObject> levelButtonsNightMode;
    engine::Ref<engine::GameObject> lockStatesNightMode;

    void Start() override;

    // Selects mission `Level`, or points at the continue button when it is
    // the selected one already.
    void OnClickLevelButton(int Level);
    // On to the gun shop, with the loading bar.
    void OnClickSelect();
    // Back to mode selection.
    void OnClickBack();

    void SetMissionStatement();
    void PlayButtonClick();

private:
    engine::Routine SetMissionStatementText();
    engine::Routine WaitToDeactiveArrow();
    engine::Routine LoadLevelLoadingProgress(int a);
    void ShowHighlight(int levelNo, bool on);

    std::string missionStatementString;
    std::shared_ptr<const engine::AsyncOperation> asyncOper;
};
