#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Template.h"

namespace engine {

class World;
class GameObject;
class Transform;
class TypeRegistry;
struct Scene;

using Json = nlohmann::json;

// How much one load may build. Far beyond any real scene; they keep a
// hostile or broken file from exhausting the stack, memory or time.
struct ContentLimits {
    int maxDepth = 256;          // objects inside objects, and templates inside templates
    size_t maxObjects = 500000;  // objects built, the trial copies of templates included
    int maxFiles = 256;          // the file itself and what it includes
};

// State of one content load: where we are (for error lines), the ids seen,
// and the references to resolve once every object of the file exists.
struct LoadContext {
    LoadContext(World& w, const TypeRegistry& r) : world(&w), registry(&r) {}
    // A settings file's context: plain records, no objects to refer to.
    explicit LoadContext(std::string fileName) : file(std::move(fileName)) {}
    World* world = nullptr;
    const TypeRegistry* registry = nullptr;
    Scene* scene = nullptr;
    std::string file;
    // Where an error line points: this object, and under it `objectName`
    // when the object itself is not built yet. Paths are made only for a line.
    const GameObject* object = nullptr;
    std::string objectName;
    std::string field;
    // A template tried at load is named "templates/Name" in place of the
    // path of the copy's root.
    std::string label;
    const GameObject* labelledRoot = nullptr;
    // The file's templates, by name (for instances and template fields).
    const Json* templates = nullptr;
    std::shared_ptr<const Json> document;
    // Files whose templates are seen after the file's own: the scenes that
    // include it, innermost first.
    std::vector<TemplateSource> outerTemplates;
    // The templates being instanced, outermost first.
    std::vector<const Json*> openTemplates;
    // Receives the names of the file's templates a field holds: those may be
    // spawned at run time, away from the file's ids.
    std::set<std::string>* spawnable = nullptr;
    // The deepest level an object of the current top-level tree reached.
    int deepest = 0;

    // Id scopes: the file's (0), then one per template instance, each
    // chained to the scope it was instanced in.
    struct IdScope {
        std::unordered_map<std::string, GameObject*> ids;
        int parent = -1;
    };
    std::vector<IdScope> scopes{IdScope{}};
    int scope = 0;
    // Root of the object tree being built, for paths inside a template.
    GameObject* instanceRoot = nullptr;

    // Reads a reference later, once every object of the file exists.
    struct PendingRef {
        const GameObject* object = nullptr;
        std::string field;
        int scope = 0;
        GameObject* instanceRoot = nullptr;
        std::function<bool(LoadContext&, std::string& error)> resolve;
        std::string file;  // an including file's template names its own file
    };
    std::vector<PendingRef> pending;
    void Defer(std::function<bool(LoadContext&, std::string& error)> resolve) {
        pending.push_back({object, field, scope, instanceRoot, std::move(resolve), file});
    }

    // Points error lines at `go`.
    void At(const GameObject* go) {
        object = go;
        objectName.clear();
    }
    // The object path of where we are ("" for the file itself).
    std::string ObjectPath() const;
    // "file: object/path: field: message"
    std::string Error(const std::string& message) const;

    // Looks a reference up: "#id" in the id scopes (innermost first); "./a/b"
    // from the root of the template instance; otherwise a path from a root of
    // the scene being built or of a loaded scene. Null if nothing matches.
    GameObject* Lookup(const std::string& reference) const;

    // While references are resolved no object is added: the scene's roots
    // are then found by name, not by walking every root for each path.
    void IndexRootsOnLookup(bool on) {
        indexRoots = on;
        rootsByName.clear();
        rootsIndexed = false;
    }

private:
    bool indexRoots = false;
    mutable bool rootsIndexed = false;
    mutable std::unordered_map<std::string_view, std::vector<Transform*>> rootsByName;
    GameObject* FindInSceneByPath(std::string_view path) const;
};

}  // namespace engine
