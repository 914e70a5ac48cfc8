#include "game/menus/TextTyper.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace {

// Bytes of the UTF-8 sequence that starts with `lead`: a character is typed
// whole, never half a letter.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TextTyper::Awake() {
    textComp = GetComponent<engine::Text>();
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = &gameObject().AddComponent<engine::AudioSource>();
    typeSound = source;
}

engine::Text* TextTyper::TextComponent() {
    if (!textComp) textComp = GetComponent<engine::Text>();
    return textComp.get();
}

void TextTyper::SetTypeWriterText(std::string_view txt) {
    // An unfinished message is abandoned where it stands.
    StopAllRoutines();
    if (engine::Text* text = TextComponent()) text->SetText("");
    message.assign(txt);
    StartRoutine(TypeText());
}

engine::Routine TextTyper::TypeText() {
    engine::Text* text = TextComponent();
    if (!text) co_return;
    text->SetText("");
    std::string shown;
    shown.reserve(message.size());
    for (size_t i = 0; i < message.size();) {
        // One tick at a time: a tick still sounding is not restarted.
        if (engine::AudioSource* sound = typeSound.get(); sound && !sound->isPlaying()) {
            sound->clip = typeClip;
            sound->Play();
        }
        const size_t n =
            std::min(SequenceLength(static_cast<unsigned char>(message[i])), message.size() - i);
        shown.append(message, i, n);
        i += n;
        text->SetText(shown);
        co_await engine::Wait(letterPause);
    }
}
