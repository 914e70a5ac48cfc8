#pragma once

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
// Always in double quotes, escaped: for a key inside a sentence.
std::string QuotedKey(std::string_view key);

}  // namespace engine
