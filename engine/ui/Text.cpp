/*
 * Stores a text element's string and, while tracing is on, emits each change as one escaped line.
 */
#include "engine/ui/Text.h"

#include "engine/core/World.h"

namespace engine {

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    // The new text is already stored, so leaving here skips only the trace.
    if (!table() || !world().trace) return;
    // One trace line per change, so quotes and line breaks are escaped.
    std::string line = "ui: text " + gameObject().Path() + " = \"";
    for (char c : text_) {
        switch (c) {
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            case '"':
                line += "\\\"";
                break;
            case '\\':
                line += "\\\\";
                break;
            // Other bytes, such as tabs or the parts of a UTF-8 sequence, pass through unchanged.
            default:
                line += c;
        }
    }
    line += '"';
    world().Emit(line);
}

}  // namespace engine
