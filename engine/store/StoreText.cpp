/*
 * Turns outside text into short or unambiguous one-line pieces for messages. EscapeText does the
 * byte-level work; ShownKey and QuotedText build on it and wrap the result through InQuotes.
 * CutText stands apart: it shortens and escapes nothing.
 */
#include "engine/store/StoreText.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Bytes from 0x80 up pass, so a UTF-8 key can be shown bare; as signed chars they would compare
// below the blank and fail.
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

std::string CutText(std::string_view text, size_t characters) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        // With `characters` 3, "abcd" is cut at its fourth start, i = 3, giving "abc…"; "abc"
        // never gets there and comes back whole.
        if (seen++ == characters) return std::string(text.substr(0, i)) + "…";
    }
    return std::string(text);
}

namespace {

std::string InQuotes(std::string text) {
    // Built in place: g++ 12 warns falsely about "x" + string + "x".
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

}  // namespace

std::string ShownKey(std::string_view key) {
    bool plain = !key.empty();
    for (char c : key) plain = plain && IsPlain(static_cast<unsigned char>(c));
    return plain ? std::string(key) : InQuotes(EscapeText(key, true));
}

std::string QuotedKey(std::string_view key) {
    return QuotedText(key);
}

std::string QuotedText(std::string_view text) {
    // Escaped a character at a time, so an escape is never cut in half.
    constexpr size_t kShown = 80;
    std::string shown;
    size_t characters = 0;
    size_t i = 0;
    while (i < text.size() && characters < kShown) {
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) ++end;
        const std::string piece = EscapeText(text.substr(i, end - i), true);
        shown += piece;
        // An escape counts at its written length, a multi-byte character as 1: a newline adds 2,
        // \x1b adds 4. The last piece is kept whole, so the count can end past the limit, at most
        // at 79 + 4 = 83.
        characters += (end - i == 1) ? piece.size() : 1;
        i = end;
    }
    if (i < text.size()) shown += "…";
    return InQuotes(std::move(shown));
}

}  // namespace engine
