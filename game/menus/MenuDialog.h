#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// Dialogs are panels with a statement text. Showing one writes the text,
// shows the panel and tells the trace what the player reads:
// `dialog: <panel path>: "<text>"`, every time it is shown.
void ShowDialog(engine::GameObject* panel, engine::Text* statement, std::string_view message);
