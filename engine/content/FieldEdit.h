#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class World;

using Json = nlohmann::json;

// What kind of value a field holds, as the inspector draws it.
enum class FieldKind {
    Bool,
    Number,
    Color,   // four numbers in a field named for a colour
    Vector,  // two to four numbers
    Text,    // strings and enum names
    Hidden,  // references, templates, records, lists, custom fields
};

struct InspectedField {
    std::string name;
    Json value;  // as a scene file would give it
    FieldKind kind = FieldKind::Hidden;
    bool editable() const {
        return kind == FieldKind::Bool || kind == FieldKind::Number || kind == FieldKind::Color ||
               kind == FieldKind::Vector;
    }
};

// A live component's fields, read through its type's field table. Empty
// for a component no scene file can name.
std::vector<InspectedField> InspectFields(const World& world, const Component& component);

// Sets one field as a scene file would: through the same table, its type
// checks and its rules. Only plain values (bools, numbers, colours and
// vectors) are written; on a refusal the field keeps its value and `error`
// is the loader's line.
bool EditField(World& world, Component& component, std::string_view field, const Json& value,
               std::string& error);

}  // namespace engine
