#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A text that types itself out letter by letter. For now it only knows its
// text component, which the mission briefing writes directly.
class TextTyper : public engine::Behaviour {
public:
    engine::Ref<engine::Text> textComp;  // the text on the same object

    void Awake() override;

    // The text component, looked up when the object has not woken yet (an
    // inactive panel's typer is written before it is first shown).
    engine::Text* TextComponent();
};
