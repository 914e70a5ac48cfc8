#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentJson.h"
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
// inside its folder) built into the same scene afterwards. "slots"
// ({"under": [containers], "files": [...]}) lists files built after those,
// each of which places exactly one object under each container: slot file
// i gives child i of each (after what they held before). A slot file is
// refused on its own: the rest loads, the slot holds an inactive empty
// stand-in under each container, and the line goes to the scene's
// slotFaults, so one file's fault never moves another's parts. Objects are built dormant and
// references resolved once all exist. Every template of every file is then built once on trial and
// removed, so a template that could not be spawned is refused with the file. On any refusal
// everything built is removed again and one line names the file, the object path and the field.
class SceneLoader {
public:
    SceneLoader(World& world, const TypeRegistry& registry, ContentLimits limits = {})
        : world_(world), staging_(world), registry_(registry), limits_(limits) {}

    // Loads a file into `scene` (dormant; the world brings it to life).
    bool LoadFile(const std::string& path, Scene& scene, std::string& error);
    // Loads a file into the active scene and brings it to life (mission sets).
    bool LoadAdditive(const std::string& path, std::string& error);
    // Throws away a scene loaded here and never brought to life (tools
    // that only read a file's objects).
    void DiscardDormant(Scene& scene);
    // The same for some of its roots only (those a LoadText handed back).
    void DiscardDormant(const std::vector<GameObject*>& roots);
    // Parses text as if it were the file `name` (tests, tools). `roots`, when
    // given, receives the top-level objects built, still dormant.
    bool LoadText(const std::string& text, const std::string& name, Scene& scene,
                  std::string& error, std::vector<GameObject*>* roots = nullptr);

    // Builds a dormant copy of the template `name` of a loaded file under
    // `parent` (or at a root of `scene`), references resolved (Instantiate).
    GameObject* BuildTemplate(const std::shared_ptr<const Json>& document, const std::string& file,
                              const std::string& name, Transform* parent, Scene* scene,
                              std::string& error, const std::vector<TemplateSource>& outer = {});

    // Every key the loader itself reads (file, object, component and
    // handler keys), beside the field names of the registry (tools).
    static std::vector<std::string> Keys();

private:
    // The parsed file, from the world's document cache when it has one.
    std::shared_ptr<const Json> Read(const std::string& path, std::string& error);
    bool Load(std::shared_ptr<const Json> doc, const std::string& name, Scene& scene,
              std::vector<GameObject*>& roots, std::string& error);
    bool LoadDocument(std::shared_ptr<const Json> doc, const std::string& name, Scene& scene,
                      std::vector<GameObject*>& roots, std::string& error,
                      const std::vector<TemplateSource>& outer);
    bool TryTemplates(Scene& scene, std::string& error);
    // False for a fault of the including file; a slot file's own fault is
    // kept in the scene.
    bool LoadSlots(LoadContext& ctx, const Json& slots, Scene& scene,
                   std::vector<GameObject*>& roots, const std::vector<TemplateSource>& seen,
                   std::string& error);
    // One slot file; its refusal line, or empty when it loaded as a slot should.
    std::string LoadSlot(const std::string& path, const std::vector<Transform*>& containers,
                         Scene& scene, std::vector<GameObject*>& roots,
                         const std::vector<TemplateSource>& seen);
    static std::string ContainerList(const std::vector<Transform*>& containers);
    // The ids of the file, when given, are seen as by an instance in the file;
    // without them the copy is built as a spawn builds it.
    GameObject* BuildCopy(const std::shared_ptr<const Json>& document, const std::string& file,
                          const std::string& name, Transform* parent, Scene* scene,
                          const std::string& label,
                          const std::unordered_map<std::string, GameObject*>* fileIds,
                          std::set<std::string>* spawnable,
                          const std::vector<TemplateSource>& outer, std::string& error);

    // The recursive walk: one frame per object level or template, each
    // checked against the depth limit before going deeper.
    GameObject* BuildNode(LoadContext& ctx, const Json& node, Transform* parent, int depth,
                          std::string& error);
    GameObject* BuildInstance(LoadContext& ctx, const std::string& name, Transform* parent,
                              int depth, std::string& error);
    GameObject* CreateObject(LoadContext& ctx, const Json& node, Transform* parent,
                             std::string& error);
    bool ReadObject(LoadContext& ctx, GameObject& go, const Json& node, bool isInstance,
                    std::string& error);
    bool ResolvePending(LoadContext& ctx, std::string& error);

    World& world_;
    WorldStaging staging_;
    const TypeRegistry& registry_;
    ContentLimits limits_;
    int includeDepth_ = 0;
    int filesRead_ = 0;
    size_t objectsBuilt_ = 0;
    // Files with templates, tried once the whole load is built.
    struct TemplateFile {
        std::shared_ptr<const Json> document;
        std::string file;
        std::unordered_map<std::string, GameObject*> fileIds;
        std::set<std::string> spawnable;    // held by a template field
        std::vector<TemplateSource> outer;  // the including files' templates
        bool tried = false;                 // a slot file's, tried with it
    };
    bool TryTemplateFile(TemplateFile& f, Scene& scene, std::string& error);
    std::deque<TemplateFile> templateFiles_;  // stays put while includes add more
};

}  // namespace engine
