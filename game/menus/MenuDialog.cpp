/*
 * Fills and shows a dialog panel, then reports its message to the trace if there is one. The text
 * is set before the panel appears, and even without a panel.
 */
#include "game/menus/MenuDialog.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

void ShowDialog(engine::GameObject* panel, engine::Text* statement, std::string_view message) {
    if (statement) statement->SetText(message);
    if (!panel) return;
    panel->SetActive(true);
    engine::World& w = panel->world();
    if (!w.trace) return;
    std::string escaped;
    // Escaping keeps a multi-line message on one trace line.
    for (char c : message) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '"' || c == '\\')
            escaped += {'\\', c};
        else
            escaped += c;
    }
    w.Emit(fmt::format("dialog: {}: \"{}\"", panel->Path(), escaped));
}
