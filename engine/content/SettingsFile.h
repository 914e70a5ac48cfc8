#pragma once

#include <string>
#include <utility>

#include "engine/content/ContentJson.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"

namespace engine {

// Settings files are read the way the scene loader reads a component: one
// JSON object whose keys are the fields of the record's table
// (`static const FieldTable<T>& Fields();`), defaults for what it leaves
// out. A refusal takes nothing: `out` is left as it was and `error` is one
// line naming the file and the field.
template <class T>
bool ReadSettings(const Json& doc, const std::string& name, T& out, std::string& error) {
    LoadContext ctx(name);
    T read;
    if (!T::Fields().Read(read, doc, ctx, error)) {
        error = EscapeForLine(error);
        return false;
    }
    if (!ctx.pending.empty()) {
        error = EscapeForLine(ctx.Error("a settings file cannot refer to objects"));
        return false;
    }
    out = std::move(read);
    return true;
}

template <class T>
bool ReadSettingsText(const std::string& text, const std::string& name, T& out,
                      std::string& error) {
    Json doc;
    if (!ParseContentJson(text, name, doc, error)) {
        error = EscapeForLine(error);
        return false;
    }
    return ReadSettings(doc, name, out, error);
}

template <class T>
bool ReadSettingsFile(const std::string& path, T& out, std::string& error) {
    Json doc;
    if (!ReadJsonFile(path, doc, error)) {
        error = EscapeForLine(error);
        return false;
    }
    return ReadSettings(doc, path, out, error);
}

}  // namespace engine
