/*
 * Gates the button's event on Selectable::Reachable, so a refused press runs no handler.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (Reachable() != ClickResult::Clicked) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
