#include "game/menus/TextTyper.h"

#include "engine/core/GameObject.h"

void TextTyper::Awake() {
    textComp = GetComponent<engine::Text>();
}

engine::Text* TextTyper::TextComponent() {
    if (!textComp) textComp = GetComponent<engine::Text>();
    return textComp.get();
}
