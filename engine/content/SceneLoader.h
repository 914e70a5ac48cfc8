#pragma once

#include <string>
#include <vector>

#include "engine/content/LoadContext.h"
#include "engine/core/WorldStaging.h"

namespace engine {

class World;
class TypeRegistry;
class GameObject;
class Transform;
struct Scene;

// Builds object trees from scene files.
//
// A file is {"name": ..., "objects": [...], "templates": {name: object}}. An
// object is {"name", "id", "tag", "layer", "active", "position", "rotation"
// (Euler degrees), "scale", "components": [{"type", "fields", "enabled"}],
// "children"},
// or an instance {"instance": "TemplateName", ...overrides}. A top-level
// object may name a "parent" (a reference) to be placed under an object
// that already exists. "includes" lists further files (relative to this one,
// inside its folder) built into the same scene afterwards. Objects are built dormant and references
// resolved once all exist; on any refusal everything built is removed again and the error names the
// file, the object path and the field.
class SceneLoader {
public:
    SceneLoader(World& world, const TypeRegistry& registry)
        : world_(world), staging_(world), registry_(registry) {}

    // Loads a file into `scene` (dormant; the world brings it to life).
    bool LoadFile(const std::string& path, Scene& scene, std::string& error);
    // Loads a file into the active scene and brings it to life (mission sets).
    bool LoadAdditive(const std::string& path, std::string& error);
    // Throws away a scene loaded here and never brought to life (tools
    // that only read a file's objects).
    void DiscardDormant(Scene& scene);
    // Parses text as if it were the file `name` (tests, tools).
    bool LoadText(const std::string& text, const std::string& name, Scene& scene,
                  std::string& error);

    // Builds one object node (used by Instantiate).
    GameObject* BuildNode(LoadContext& ctx, const Json& node, Transform* parent,
                          std::vector<std::string>& templateStack, std::string& error);
    bool ResolvePending(LoadContext& ctx, std::string& error);

private:
    GameObject* BuildNodeParts(LoadContext& ctx, const Json& node, Transform* parent,
                               std::vector<std::string>& templateStack, std::string& error,
                               GameObject*& created);
    bool LoadDocument(std::shared_ptr<const Json> doc, const std::string& name, Scene& scene,
                      std::vector<GameObject*>& roots, std::string& error);

    World& world_;
    WorldStaging staging_;
    const TypeRegistry& registry_;
    int includeDepth_ = 0;
};

// Reads and parses a JSON file, refusing files that are too large.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace engine
