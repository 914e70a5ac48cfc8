#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Keys and file paths come from outside (content, the command line, a hand
// edited file); shown in a message or a listing they must stay on one line
// and read unambiguously.

// `text` with new lines, tabs, NULs and other control bytes written as \n,
// \t, \0, \x1b; backslashes as \\ (and, with `quotes`, quotes as \").
std::string EscapeText(std::string_view text, bool quotes = false);
// The key as it is when it is plain (not empty, no blanks, quotes,
// backslashes or control bytes), else in double quotes, escaped.
std::string ShownKey(std::string_view key);
// Always in double quotes, escaped and cut to 80 characters: for a key
// inside a sentence.
std::string QuotedKey(std::string_view key);
// The same for any value a message quotes (a path, an option's value, a
// script line): a refusal line stays short whatever it was given.
std::string QuotedText(std::string_view text);
// `text` cut to `characters` characters (UTF-8), with "…" when it was longer.
std::string CutText(std::string_view text, size_t characters = 80);

}  // namespace engine
