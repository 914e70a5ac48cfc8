/*
 * Makes keys and paths printable on one line: ShownKey returns a plain key unchanged and hands
 * others to QuotedKey, which wraps EscapeText's result in double quotes.
 */
#include "engine/store/StoreText.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Bytes from 0x80 up pass as plain, so UTF-8 keys stay unquoted; as signed chars they would
// compare below ' '.
bool IsPlain(unsigned char c) {
    return c > ' ' && c != 0x7f && c != '"' && c != '\\' && c != '\'';
}

}  // namespace

std::string EscapeText(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            // Doubled so a backslash followed by n reads \\n, distinct from a real new line's \n.
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += quotes ? "\\\"" : "\"";
                break;
            default:
                if (c < 0x20 || c == 0x7f)
                    out += fmt::format("\\x{:02x}", c);
                else
                    out.push_back(ch);
        }
    }
    return out;
}

std::string ShownKey(std::string_view key) {
    // An empty key shows as "" rather than as nothing.
    bool plain = !key.empty();
    for (char c : key) plain = plain && IsPlain(static_cast<unsigned char>(c));
    return plain ? std::string(key) : QuotedKey(key);
}

std::string QuotedKey(std::string_view key) {
    // Built in place: g++ 12 warns falsely about "x" + string + "x".
    std::string quoted = EscapeText(key, true);
    // Added after escaping, or these quotes would be escaped too.
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    return quoted;
}

}  // namespace engine
