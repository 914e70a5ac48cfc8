#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Deeper than this a content file holds no real scene: arrays and objects
// inside each other, counted from the top of the file.
constexpr int kMaxJsonDepth = 1024;
// The largest content file read.
constexpr std::uintmax_t kMaxContentBytes = 64u << 20;

// Parses the text of the content file `file` (a byte-order mark is skipped).
// Refuses, with one "file: place: field: message" line, what a plain parse
// would take or throw on: a key given twice in one object, a number no
// double holds, values nested deeper than kMaxJsonDepth. The place is the
// object path the value belongs to, found in what could be read.
bool ParseContentJson(std::string_view text, const std::string& file, Json& out,
                      std::string& error);

// Reads and parses a content file, refusing files larger than kMaxContentBytes.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

// Content text made fit for one line of a log: new lines, NULs and other
// control characters as \n, \0, \x0c; a backslash as \\.
std::string EscapeForLine(std::string_view text);

}  // namespace engine
