#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class GameObject;
class TypeRegistry;
struct Scene;

using Json = nlohmann::json;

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
    std::string objectPath;
    std::string field;
    // The file's templates, by name (for instances and template fields).
    const Json* templates = nullptr;
    std::shared_ptr<const Json> document;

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
        std::string objectPath;
        std::string field;
        int scope = 0;
        GameObject* instanceRoot = nullptr;
        std::function<bool(LoadContext&, std::string& error)> resolve;
    };
    std::vector<PendingRef> pending;
    void Defer(std::function<bool(LoadContext&, std::string& error)> resolve) {
        pending.push_back({objectPath, field, scope, instanceRoot, std::move(resolve)});
    }

    // "file: object/path: field: message"
    std::string Error(const std::string& message) const;

    // Looks a reference up: "#id" in the id scopes (innermost first); "./a/b"
    // from the root of the template instance; otherwise a path from a root of
    // the scene being built or of a loaded scene. Null if nothing matches.
    GameObject* Lookup(const std::string& reference) const;
};

}  // namespace engine
