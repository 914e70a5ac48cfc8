#pragma once

#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A text that types itself out character by character, with a tick of
// sound while it types. The story captions use it; the mission briefing
// writes its text component directly.
class TextTyper : public engine::Behaviour {
public:
    float letterPause = 0.05f;  // seconds of game time between characters
    engine::AudioClip typeClip;
    engine::Ref<engine::Text> textComp;          // the text on the same object
    engine::Ref<engine::AudioSource> typeSound;  // the sound source on the same object
    std::string message;                         // what is being typed
    std::string objective_text;                  // kept for content; typing never reads it

    // Finds the text and the sound source, adding a source when the object
    // has none.
    void Awake() override;

    // Types `txt` from its first character, replacing whatever the text
    // showed or was still typing.
    void SetTypeWriterText(std::string_view txt);

    // The text component, looked up when the object has not woken yet (an
    // inactive panel's typer is written before it is first shown).
    engine::Text* TextComponent();

private:
    engine::Routine TypeText();
};
