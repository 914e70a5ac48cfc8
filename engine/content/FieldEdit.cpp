/*
 * Shows a live component's fields as JSON and writes one back, both through the entry the world's
 * registry holds for its type. Listing gives each value a kind from its JSON shape and its name.
 * Editing looks the field up in that same listing, applies the new value with the type's reader
 * and, if that is refused, reads the old value in again.
 */
#include "engine/content/FieldEdit.h"

#include <algorithm>
#include <cctype>

#include "engine/content/LoadContext.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

bool NamesAColor(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("color") != std::string::npos || lower.find("colour") != std::string::npos;
}

// A colour needs both four numbers and a name holding color or colour: [1, 0, 0, 1] is a Color
// under startColor but a Vector under pivot, and an array of one or five numbers is Hidden.
FieldKind KindOf(const std::string& name, const Json& value) {
    if (value.is_boolean()) return FieldKind::Bool;
    if (value.is_number()) return FieldKind::Number;
    if (value.is_string()) return FieldKind::Text;
    if (value.is_array() && value.size() >= 2 && value.size() <= 4 &&
        std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }))
        return value.size() == 4 && NamesAColor(name) ? FieldKind::Color : FieldKind::Vector;
    return FieldKind::Hidden;
}

const ComponentType* TypeOf(const World& world, const Component& component) {
    const TypeRegistry* registry = world.registry();
    return registry ? registry->TypeOf(component) : nullptr;
}

}  // namespace

std::vector<InspectedField> InspectFields(const World& world, const Component& component) {
    std::vector<InspectedField> fields;
    const ComponentType* type = TypeOf(world, component);
    if (!type || !type->show) return fields;
    for (ShownField& f : type->show(component)) {
        InspectedField field;
        // Must come before the moves below, which take away the name and value it reads.
        field.kind = KindOf(f.name, f.value);
        field.name = std::move(f.name);
        field.value = std::move(f.value);
        fields.push_back(std::move(field));
    }
    return fields;
}

bool EditField(World& world, Component& component, std::string_view field, const Json& value,
               std::string& error) {
    const ComponentType* type = TypeOf(world, component);
    if (!type) {
        error = "This component is not one a scene file can name; its fields cannot be edited.";
        return false;
    }
    InspectedField before;
    for (InspectedField& f : InspectFields(world, component))
        if (f.name == field) before = std::move(f);
    if (before.name.empty()) {
        error = "There is no field \"" + std::string(field) + "\" on " + type->name + ".";
        return false;
    }
    if (!before.editable()) {
        error = "The field \"" + before.name + "\" is not a bool, number or colour.";
        return false;
    }
    // A type is found only when the world has a registry, so this dereference cannot meet null.
    LoadContext ctx(world, *world.registry());
    ctx.file = "inspector";
    ctx.At(&component.gameObject());
    std::string why;
    // Entries left in ctx.pending count as a refusal, since ctx ends with this call and nothing
    // here works through them.
    if (type->read(component, Json{{before.name, value}}, ctx, why) && ctx.pending.empty())
        return true;
    // A rule refused it after the member was written: put the old value back.
    LoadContext undo(world, *world.registry());
    // Kept apart from why, so the message returned comes from the refused edit and not from the
    // undo.
    std::string ignored;
    type->read(component, Json{{before.name, before.value}}, undo, ignored);
    error = why.empty() ? "The field \"" + before.name + "\" cannot be set so." : why;
    return false;
}

}  // namespace engine
