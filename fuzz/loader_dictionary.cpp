// Prints a fuzzing dictionary for scene files: the loader's own keys and
// every type, field and handler name the registry knows, each as the JSON
// string content would hold.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "game/GameTypes.h"

namespace {

// A dictionary entry is a quoted string with \" and \\ escaped and other
// bytes outside printable ASCII as \xNN.
std::string Entry(const std::string& word) {
    std::string quoted = "\"" + word + "\"";
    std::string out = "\"";
    for (unsigned char c : quoted) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main() {
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    std::set<std::string> words;
    for (const std::string& key : engine::SceneLoader::Keys()) words.insert(key);
    registry.ForEachType([&](const engine::ComponentType& type) {
        words.insert(type.name);
        std::vector<std::string> fields;
        type.listFieldNames(fields);
        words.insert(fields.begin(), fields.end());
        for (const auto& [name, method] : *type.methods) words.insert(name);
    });
    for (const std::string& w : words) std::printf("%s\n", Entry(w).c_str());
    return 0;
}
