#include "engine/content/SceneLoader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "engine/content/DocumentCache.h"
#include "engine/content/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The keys content may give at each kind of place.
constexpr std::string_view kFileKeys[] = {"name", "objects", "templates", "includes", "slots"};
constexpr std::string_view kSlotKeys[] = {"under", "files"};
constexpr std::string_view kObjectKeys[] = {"name",       "id",       "tag",      "layer",
                                            "active",     "position", "rotation", "scale",
                                            "components", "children", "parent",   "instance"};
constexpr std::string_view kComponentKeys[] = {"type", "fields", "enabled"};
constexpr std::string_view kHandlerKeys[] = {"target", "method", "arg", "component"};

// The array is taken by reference so that its length is deduced and the key lists need no counts
// kept beside them.
template <size_t N>
bool IsOneOf(std::string_view key, const std::string_view (&keys)[N]) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Template `name` as a file sees it: its own first, then those of the files
// that include it, innermost first. `source` is -1 for the file's own, else
// the index in `ctx.outerTemplates`.
const Json* FindTemplate(const LoadContext& ctx, const std::string& name, int& source) {
    // The result points into a parsed document, so it is valid only as long as that document is
    // held. BuildInstance also relies on its address to recognise a template that is already being
    // built.
    source = -1;
    if (ctx.templates) {
        auto found = ctx.templates->find(name);
        if (found != ctx.templates->end()) return &*found;
    }
    for (size_t i = 0; i < ctx.outerTemplates.size(); ++i) {
        const Json& doc = *ctx.outerTemplates[i].document;
        auto templates = doc.find("templates");
        if (templates == doc.end() || !templates->is_object()) continue;
        auto found = templates->find(name);
        if (found != templates->end()) {
            source = static_cast<int>(i);
            return &*found;
        }
    }
    return nullptr;
}

// The outer files a template of `ctx.outerTemplates[source]` sees.
std::vector<TemplateSource> OuterOf(const LoadContext& ctx, int source) {
    // A file's own template sees the whole list. One found at index 1 of three outer files sees
    // only the file at index 2, because the list runs outwards and the files before it are nested
    // deeper.
    if (source < 0) return ctx.outerTemplates;
    return {ctx.outerTemplates.begin() + source + 1, ctx.outerTemplates.end()};
}

// An include or slot file: a relative path that stays inside the folder.
bool StaysInFolder(const std::filesystem::path& rel) {
    // The path is judged part by part as written, without touching the disk: "parts/door.json"
    // passes, while "parts/../door.json" is refused although it would end up inside the folder.
    bool safe = !rel.empty() && rel.is_relative();
    for (const auto& part : rel)
        if (part == "..") safe = false;
    return safe;
}

// Levels from a scene root down to `t`, the root being level 1.
int LevelOf(const Transform& t) {
    // Counts the same way as the depth handed to BuildNode, so a new child of `t` belongs at
    // LevelOf(t) + 1.
    int level = 1;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++level;
    return level;
}

}  // namespace

// Joins the lists as they are, so a key allowed in more than one place, such as "name", comes back
// more than once.
std::vector<std::string> SceneLoader::Keys() {
    std::vector<std::string> keys;
    keys.insert(keys.end(), std::begin(kFileKeys), std::end(kFileKeys));
    keys.insert(keys.end(), std::begin(kObjectKeys), std::end(kObjectKeys));
    keys.insert(keys.end(), std::begin(kComponentKeys), std::end(kComponentKeys));
    keys.insert(keys.end(), std::begin(kHandlerKeys), std::end(kHandlerKeys));
    keys.insert(keys.end(), std::begin(kSlotKeys), std::end(kSlotKeys));
    return keys;
}

// Walks from the current object up to its root and joins the names from the top down. If it meets
// the labelled root of a trial copy, the label stands for that root: label "templates/Door" and a
// child Handle give "templates/Door/Handle".
std::string LoadContext::ObjectPath() const {
    // Before any object exists the label wins over the name, so a copy refused at its very start
    // is still named by its template.
    if (!object) return label.empty() ? objectName : label;
    std::vector<const GameObject*> chain;
    bool labelled = false;
    for (const GameObject* go = object; go;) {
        if (go == labelledRoot && !label.empty()) {
            labelled = true;
            break;
        }
        chain.push_back(go);
        const Transform* parent = go->transform().parent();
        go = parent ? &parent->gameObject() : nullptr;
    }
    std::string path = labelled ? label : "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name;
    }
    // The name of an object that was refused before it was created goes last, below the existing
    // object it would have hung from.
    if (!objectName.empty()) {
        if (!path.empty()) path += '/';
        path += objectName;
    }
    return path;
}

// Gives "file: path: field: message", for example "cave.json: Gate/Door: tag: expected a string".
// An empty field is left out, and "(file)" stands where no object is concerned. The line is not
// escaped here; that happens once, where an error leaves the loader or is stored as a slot fault.
std::string LoadContext::Error(const std::string& message) const {
    std::string line = file;
    line += ": ";
    std::string path = ObjectPath();
    line += path.empty() ? "(file)" : path;
    if (!field.empty()) {
        line += ": ";
        line += field;
    }
    line += ": ";
    line += message;
    return line;
}

// Takes three forms: "#id" through the id scopes, "." or "./path" from the root of the current
// instance, and otherwise a path of names. The first two depend on `scope` and `instanceRoot`, so
// these must be set for the referring object before the call.
GameObject* LoadContext::Lookup(const std::string& reference) const {
    if (reference.empty()) return nullptr;
    if (reference[0] == '#') {
        std::string id = reference.substr(1);
        // Goes from the innermost scope outwards through the parent indices until one is negative.
        // An id inside a template copy therefore hides the same id of the file that uses it, and
        // ids of a sibling copy are not reached.
        for (int s = scope; s >= 0; s = scopes[static_cast<size_t>(s)].parent) {
            const auto& ids = scopes[static_cast<size_t>(s)].ids;
            auto it = ids.find(id);
            if (it != ids.end()) return it->second;
        }
        return nullptr;
    }
    if (reference == "." || reference.rfind("./", 0) == 0) {
        if (!instanceRoot) return nullptr;
        if (reference == ".") return instanceRoot;
        Transform* t = instanceRoot->transform().Find(reference.substr(2));
        return t ? &t->gameObject() : nullptr;
    }
    // The scene being built comes first, so a name it shares with another scene of the world means
    // its own object.
    if (scene) {
        if (GameObject* go = FindInSceneByPath(reference)) return go;
    }
    return world ? world->FindByPath(reference) : nullptr;
}

// The index is a snapshot of the scene's roots taken at the first lookup. It holds only while no
// root is added, removed, moved or renamed, which is why it is switched on just for ResolvePending
// and the direct search is used while objects are being built.
GameObject* LoadContext::FindInSceneByPath(std::string_view path) const {
    if (!indexRoots) return World::FindInScene(*scene, path);
    if (!rootsIndexed) {
        for (Transform* root : scene->roots) rootsByName[root->gameObject().name].push_back(root);
        rootsIndexed = true;
    }
    // The same search as the world's: the first root of that name holding the rest.
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/Level/Door/Handle" looks up the root "Level" and searches it for "Door/Handle". Without a
    // slash the whole path is the root's name and the rest is empty.
    const size_t slash = path.find('/');
    const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    auto it = rootsByName.find(path.substr(0, slash));
    if (it == rootsByName.end()) return nullptr;
    // Roots may share a name, so one that lacks the rest of the path does not end the search.
    for (Transform* root : it->second) {
        if (Transform* t = root->Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

// The document is const because a cache may hand the same one to several loads. Whoever keeps a
// node pointer into it must keep the shared pointer too.
std::shared_ptr<const Json> SceneLoader::Read(const std::string& path, std::string& error) {
    if (DocumentCache* cache = world_.documents()) return cache->Read(path, error);
    auto doc = std::make_shared<Json>();
    if (!ReadJsonFile(path, *doc, error)) return nullptr;
    return doc;
}

// On success the objects are in `scene` but still dormant. On failure `error` holds one escaped
// line.
bool SceneLoader::LoadFile(const std::string& path, Scene& scene, std::string& error) {
    std::shared_ptr<const Json> doc = Read(path, error);
    std::vector<GameObject*> roots;
    if (!doc) {
        // Load escapes its own errors, so an error from reading has to be escaped before this
        // early return.
        error = EscapeForLine(error);
        return false;
    }
    return Load(doc, path, scene, roots, error);
}

// `name` does the work of a path: it opens the error lines, gives the folder for includes and slot
// files, and names the scene if nothing else does. `roots` is written only on success.
bool SceneLoader::LoadText(const std::string& text, const std::string& name, Scene& scene,
                           std::string& error, std::vector<GameObject*>* roots) {
    auto doc = std::make_shared<Json>();
    if (!ParseContentJson(text, name, *doc, error)) {
        error = EscapeForLine(error);
        return false;
    }
    std::vector<GameObject*> built;
    if (!Load(doc, name, scene, built, error)) return false;
    if (roots) *roots = std::move(built);
    return true;
}

void SceneLoader::DiscardDormant(Scene& scene) {
    // Last first: each root is then found at the back of the list.
    const std::vector<Transform*> roots = scene.roots;
    // Walks a copy because discarding a root changes scene.roots.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        staging_.DiscardStaged((*it)->gameObject());
    scene.roots.clear();
}

void SceneLoader::DiscardDormant(const std::vector<GameObject*>& roots) {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) staging_.DiscardStaged(**it);
}

// Objects go live only after the whole load has succeeded, so a refused file never wakes any of
// them. They wake in the order they were built, those of the file before those of its includes.
bool SceneLoader::LoadAdditive(const std::string& path, std::string& error) {
    std::shared_ptr<const Json> doc = Read(path, error);
    if (!doc) {
        error = EscapeForLine(error);
        return false;
    }
    std::vector<GameObject*> roots;
    if (!Load(doc, path, world_.scenes().activeScene(), roots, error)) return false;
    for (GameObject* root : roots) staging_.GoLive(*root);
    return true;
}

// Builds one copy for a spawn. The empty label and the two null arguments mean that the copy sees
// no ids of the file it came from and reports no further spawnable names. The object limit counts
// afresh for each spawn, and the copy is returned dormant.
GameObject* SceneLoader::BuildTemplate(const std::shared_ptr<const Json>& document,
                                       const std::string& file, const std::string& name,
                                       Transform* parent, Scene* scene, std::string& error,
                                       const std::vector<TemplateSource>& outer) {
    objectsBuilt_ = 0;
    GameObject* go =
        BuildCopy(document, file, name, parent, scene, "", nullptr, nullptr, outer, error);
    if (!go) error = EscapeForLine(error);
    return go;
}

// The entry point shared by the file and text loads. It resets the per-load counters, builds the
// document with everything it pulls in, then tries the templates. `roots` receives each object
// listed at the top level of a file, even one whose "parent" put it under another object.
bool SceneLoader::Load(std::shared_ptr<const Json> doc, const std::string& name, Scene& scene,
                       std::vector<GameObject*>& roots, std::string& error) {
    objectsBuilt_ = 0;
    // The file itself counts, so a limit of 3 leaves room for two includes or slot files.
    filesRead_ = 1;
    templateFiles_.clear();
    // The scene may carry faults from earlier loads; a failed load cuts the list back to this
    // length and drops only its own.
    const size_t faultsBefore = scene.slotFaults.size();
    bool ok = LoadDocument(std::move(doc), name, scene, roots, error, {});
    // Templates are tried once everything is built, because a reference inside one may name an
    // object that an include or slot file brought.
    if (ok && !TryTemplates(scene, error)) {
        // LoadDocument clears up after its own failures, but here it had succeeded, so its objects
        // have to be dropped now.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) staging_.DiscardStaged(**it);
        roots.clear();
        ok = false;
    }
    templateFiles_.clear();
    if (!ok) {
        scene.slotFaults.resize(faultsBefore);
        error = EscapeForLine(error);
    }
    return ok;
}

bool SceneLoader::TryTemplates(Scene& scene, std::string& error) {
    for (TemplateFile& f : templateFiles_) {
        // Files marked as tried had their templates checked by LoadSlot already.
        if (!f.tried && !TryTemplateFile(f, scene, error)) return false;
    }
    return true;
}

// Builds each template once and discards the copy, so that a broken template is refused at load
// time and not at its first spawn. The first pass gives the copy the file's ids, as an "instance"
// in the file would have them; the second leaves them out, so a "#id" that only the file defines
// is refused for a template that gets spawned.
bool SceneLoader::TryTemplateFile(TemplateFile& f, Scene& scene, std::string& error) {
    // Every template as an instance in the file would be built …
    for (const auto& [name, node] : (*f.document)["templates"].items()) {
        GameObject* copy = BuildCopy(f.document, f.file, name, nullptr, &scene, "templates/" + name,
                                     &f.fileIds, &f.spawnable, f.outer, error);
        if (!copy) return false;
        staging_.DiscardStaged(*copy);
    }
    // … and those a field holds as a spawn builds them, without the
    // file's ids. Trying one may name more.
    std::set<std::string> tried;
    for (bool more = true; more;) {
        more = false;
        // Iterates over a copy because BuildCopy may insert into f.spawnable meanwhile. Names
        // found during a round are picked up by the next, and a round with nothing new ends the
        // loop.
        for (const std::string& name : std::set<std::string>(f.spawnable)) {
            if (!tried.insert(name).second) continue;
            more = true;
            GameObject* copy = BuildCopy(f.document, f.file, name, nullptr, &scene,
                                         "templates/" + name + " (spawned)", nullptr, &f.spawnable,
                                         f.outer, error);
            if (!copy) return false;
            staging_.DiscardStaged(*copy);
        }
    }
    return true;
}

// Builds a template in a context of its own and resolves its references at once, so the result is
// either complete or discarded. `fileIds` fills the outermost scope, `spawnable` collects the
// templates named by fields, and `label` replaces the root's name in error lines; each may be left
// empty.
GameObject* SceneLoader::BuildCopy(const std::shared_ptr<const Json>& document,
                                   const std::string& file, const std::string& name,
                                   Transform* parent, Scene* scene, const std::string& label,
                                   const std::unordered_map<std::string, GameObject*>* fileIds,
                                   std::set<std::string>* spawnable,
                                   const std::vector<TemplateSource>& outer, std::string& error) {
    LoadContext ctx{world_, registry_};
    ctx.outerTemplates = outer;
    ctx.scene = scene;
    ctx.file = file;
    ctx.document = document;
    ctx.label = label;
    ctx.spawnable = spawnable;
    if (fileIds) ctx.scopes[0].ids = *fileIds;
    auto templates = document->find("templates");
    ctx.templates = templates == document->end() ? nullptr : &*templates;
    ctx.At(parent ? &parent->gameObject() : nullptr);
    // Depth counts from the scene's root and not from the copy: under a parent at level 3 the copy
    // starts at level 4, so spawning cannot get round the depth limit.
    GameObject* go = BuildInstance(ctx, name, parent, parent ? LevelOf(*parent) + 1 : 1, error);
    if (go && !ResolvePending(ctx, error)) {
        staging_.DiscardStaged(*go);
        go = nullptr;
    }
    return go;
}

// The order of the steps matters: keys are checked, objects built, late parents attached,
// references resolved, and only then come includes and slots. Nothing is built before the checks
// that return directly; later failures go through `fail`, which removes what this file and its
// includes have added.
bool SceneLoader::LoadDocument(std::shared_ptr<const Json> doc, const std::string& name,
                               Scene& scene, std::vector<GameObject*>& roots, std::string& error,
                               const std::vector<TemplateSource>& outer) {
    LoadContext ctx{world_, registry_};
    ctx.scene = &scene;
    ctx.file = name;
    ctx.document = doc;
    ctx.outerTemplates = outer;
    const Json& d = *doc;
    if (!d.is_object()) {
        error = ctx.Error("a scene file must be a JSON object");
        return false;
    }
    for (const auto& [key, value] : d.items()) {
        if (!IsOneOf(key, kFileKeys)) {
            ctx.field = key;
            error = ctx.Error("unknown field");
            return false;
        }
    }
    if (d.contains("name")) {
        if (!d["name"].is_string()) {
            ctx.field = "name";
            error = ctx.Error("expected a string");
            return false;
        }
        // The first name stays. Since this file is handled before its includes, an included file
        // cannot rename the scene.
        if (scene.name.empty()) scene.name = d["name"].get<std::string>();
    }
    // Without any name the file's own is used: "levels/cave.json" gives "cave".
    if (scene.name.empty()) scene.name = std::filesystem::path(name).stem().string();
    TemplateFile* withTemplates = nullptr;
    if (d.contains("templates")) {
        if (!d["templates"].is_object()) {
            ctx.field = "templates";
            error = ctx.Error("expected an object of named templates");
            return false;
        }
        ctx.templates = &d["templates"];
        if (!ctx.templates->empty()) {
            // Both pointers into templateFiles_ are last used when this file's references are
            // resolved, before includes and slot files add or remove entries.
            withTemplates = &templateFiles_.emplace_back(TemplateFile{doc, name, {}, {}, outer});
            ctx.spawnable = &withTemplates->spawnable;
        }
    }
    if (!d.contains("objects") || !d["objects"].is_array()) {
        ctx.field = "objects";
        error = ctx.Error("expected an array of objects");
        return false;
    }

    // `roots` may already hold objects of the including file, which `fail` must leave alone.
    const size_t firstRoot = roots.size();
    auto fail = [&](const std::string& e) {
        error = e;
        while (roots.size() > firstRoot) {
            staging_.DiscardStaged(*roots.back());
            roots.pop_back();
        }
        return false;
    };

    struct Placement {
        GameObject* go;
        std::string reference;
        int height;  // levels of the tree under and including `go`
    };
    std::vector<Placement> placements;
    for (const Json& node : d["objects"]) {
        std::string e;
        // Each top-level object starts in the file's own scope and without an instance root, so
        // "./" in one never leads into the object before it. `deepest` starts again at 0 to
        // measure this tree alone.
        ctx.scope = 0;
        ctx.instanceRoot = nullptr;
        ctx.deepest = 0;
        // A parent that exists already takes the object at once, so its
        // refusals name the path it will have; others are placed afterwards.
        Transform* parent = nullptr;
        const bool placed = node.is_object() && node.contains("parent");
        if (placed && node["parent"].is_string()) {
            if (GameObject* p = ctx.Lookup(node["parent"].get<std::string>()))
                parent = &p->transform();
        }
        GameObject* go = BuildNode(ctx, node, parent, parent ? LevelOf(*parent) + 1 : 1, e);
        if (!go) return fail(e);
        roots.push_back(go);
        // Reached for a parent that is not a string or that does not exist yet. The object is
        // already in `roots`, so the error can name it and `fail` will drop it.
        if (placed && !parent) {
            if (!node["parent"].is_string()) {
                ctx.At(go);
                ctx.field = "parent";
                return fail(ctx.Error("expected a reference string"));
            }
            // Such an object was built from level 1, so `deepest` equals the height of its tree.
            placements.push_back({go, node["parent"].get<std::string>(), ctx.deepest});
        }
    }
    // Placement under existing objects happens once every object of the file
    // exists, so a file may place its parts under each other.
    for (const Placement& p : placements) {
        ctx.At(p.go);
        ctx.field = "parent";
        ctx.scope = 0;
        ctx.instanceRoot = nullptr;
        GameObject* parent = ctx.Lookup(p.reference);
        if (!parent) return fail(ctx.Error("dangling reference \"" + p.reference + "\""));
        // If A names B as parent and B, built second, names A, then B goes under A at once. When
        // A's turn comes here, B is found below A and the file is refused before a cycle can form.
        if (parent->transform().IsChildOf(&p.go->transform()))
            return fail(ctx.Error("the object would be its own ancestor"));
        // A parent at level 3 and a tree of height 2 reach level 5, which is allowed as long as
        // maxDepth is at least 5.
        if (LevelOf(parent->transform()) + p.height > limits_.maxDepth)
            return fail(ctx.Error(fmt::format(
                "placed there, objects would nest deeper than {} levels", limits_.maxDepth)));
        staging_.AttachStaged(*p.go, &parent->transform());
    }
    std::string e;
    // Waits until every object is in its final place, since a path reference follows the finished
    // tree. It runs before the includes, so a field of this file cannot name an object that only
    // an include brings.
    if (!ResolvePending(ctx, e)) return fail(e);
    // Kept for the trials, where a template used as an instance can refer to these ids.
    if (withTemplates) withTemplates->fileIds = ctx.scopes[0].ids;

    // Further files built into the same scene after this one, so they can
    // place their parts under its objects. Paths are relative to this file
    // and may not leave its folder.
    if (d.contains("includes")) {
        ctx.At(nullptr);
        ctx.field = "includes";
        if (!d["includes"].is_array()) return fail(ctx.Error("expected an array of file names"));
        // The first file runs at depth 0, so eight more may nest below it. A file that includes
        // itself ends here or at the file limit, whichever comes first.
        if (includeDepth_ >= 8) return fail(ctx.Error("includes nest deeper than 8 files"));
        std::filesystem::path base = std::filesystem::path(name).parent_path();
        // An included file sees this file's templates after its own.
        std::vector<TemplateSource> seen;
        // This file's templates go ahead of the outer ones to keep the list innermost first, the
        // order FindTemplate searches in.
        if (ctx.templates && !ctx.templates->empty()) seen.push_back({doc, name});
        seen.insert(seen.end(), outer.begin(), outer.end());
        for (size_t i = 0; i < d["includes"].size(); ++i) {
            const Json& inc = d["includes"][i];
            ctx.field = "includes[" + std::to_string(i) + "]";
            if (!inc.is_string()) return fail(ctx.Error("expected a file name"));
            if (!StaysInFolder(inc.get<std::string>()))
                return fail(
                    ctx.Error("an include must be a relative path inside the scene's folder"));
            // Counted before reading and per mention, so a file included twice counts twice.
            if (++filesRead_ > limits_.maxFiles)
                return fail(ctx.Error(fmt::format(
                    "the scene would be built from more than {} files", limits_.maxFiles)));
            std::string path = (base / inc.get<std::string>()).string();
            std::string incError;
            std::shared_ptr<const Json> incDoc = Read(path, incError);
            // The error already names the included file, so it is passed on without this file's
            // prefix.
            if (!incDoc) return fail(incError);
            ++includeDepth_;
            bool ok = LoadDocument(incDoc, path, scene, roots, incError, seen);
            --includeDepth_;
            if (!ok) return fail(incError);
        }
    }
    // Slots come after the includes, so a container may be an object that an include built.
    if (d.contains("slots")) {
        std::vector<TemplateSource> seen;
        if (ctx.templates && !ctx.templates->empty()) seen.push_back({doc, name});
        seen.insert(seen.end(), outer.begin(), outer.end());
        std::string slotError;
        if (!LoadSlots(ctx, d["slots"], scene, roots, seen, slotError)) return fail(slotError);
    }
    return true;
}

// Returns false only for a mistake in the "slots" block itself or a broken limit, which refuses
// the whole file. A fault inside a slot file is recorded in scene.slotFaults and the loop goes on.
bool SceneLoader::LoadSlots(LoadContext& ctx, const Json& slots, Scene& scene,
                            std::vector<GameObject*>& roots,
                            const std::vector<TemplateSource>& seen, std::string& error) {
    ctx.At(nullptr);
    ctx.field = "slots";
    if (!slots.is_object()) {
        error = ctx.Error(R"(expected {"under": [containers], "files": [file names]})");
        return false;
    }
    for (const auto& [key, value] : slots.items()) {
        if (!IsOneOf(key, kSlotKeys)) {
            ctx.field = "slots." + key;
            error = ctx.Error("unknown field");
            return false;
        }
    }
    ctx.field = "slots.under";
    if (!slots.contains("under") || !slots["under"].is_array() || slots["under"].empty()) {
        error = ctx.Error("expected an array of the containers each slot file places under");
        return false;
    }
    std::vector<Transform*> containers;
    for (size_t i = 0; i < slots["under"].size(); ++i) {
        const Json& ref = slots["under"][i];
        ctx.field = "slots.under[" + std::to_string(i) + "]";
        if (!ref.is_string()) {
            error = ctx.Error("expected a reference string");
            return false;
        }
        // Containers are named from the file's view: "#id" searches the file's own ids, and with
        // no instance root a "./" reference finds nothing and is reported as dangling.
        ctx.scope = 0;
        ctx.instanceRoot = nullptr;
        GameObject* c = ctx.Lookup(ref.get<std::string>());
        if (!c) {
            error = ctx.Error("dangling reference \"" + ref.get<std::string>() + "\"");
            return false;
        }
        // LoadSlot assigns a part to the first matching container, so a repeated one would stay
        // empty and make it refuse every slot file.
        if (std::find(containers.begin(), containers.end(), &c->transform()) != containers.end()) {
            error = ctx.Error("the container is named twice");
            return false;
        }
        containers.push_back(&c->transform());
    }
    ctx.field = "slots.files";
    if (!slots.contains("files") || !slots["files"].is_array()) {
        error = ctx.Error("expected an array of file names");
        return false;
    }
    // Slot files share the depth count with includes, so a chain that mixes the two is bounded as
    // well.
    if (includeDepth_ >= 8) {
        error = ctx.Error("includes nest deeper than 8 files");
        return false;
    }
    const std::filesystem::path base = std::filesystem::path(ctx.file).parent_path();
    for (size_t i = 0; i < slots["files"].size(); ++i) {
        const Json& f = slots["files"][i];
        ctx.field = "slots.files[" + std::to_string(i) + "]";
        if (!f.is_string()) {
            error = ctx.Error("expected a file name");
            return false;
        }
        if (!StaysInFolder(f.get<std::string>())) {
            error = ctx.Error("a slot file must be a relative path inside the scene's folder");
            return false;
        }
        if (++filesRead_ > limits_.maxFiles) {
            error = ctx.Error(
                fmt::format("the scene would be built from more than {} files", limits_.maxFiles));
            return false;
        }
        const std::string path = (base / f.get<std::string>()).string();
        std::string fault = LoadSlot(path, containers, scene, roots, seen);
        // An empty string means that the slot file was accepted.
        if (fault.empty()) continue;
        // The slot keeps its place under every container, so the slots after
        // it are where they belong; nothing of the refused file stays.
        for (Transform* container : containers) {
            // A refused "parts/door.json" leaves one inactive object called "door" under each
            // container.
            GameObject& stand = staging_.CreateStaged(std::filesystem::path(path).stem().string(),
                                                      &scene, container);
            stand.SetActive(false);
            // Built by this load like the parts it stands for, and dropped with them.
            roots.push_back(&stand);
        }
        // The first member is the position in "files". The line is escaped here because Load
        // escapes only the error of a load that fails as a whole.
        scene.slotFaults.push_back({static_cast<int>(i), path, EscapeForLine(fault)});
    }
    return true;
}

// Loads one slot file and checks that it placed exactly one object under each container. Returns
// an empty string on success, otherwise the error line after removing the objects and template
// records the file had added.
std::string SceneLoader::LoadSlot(const std::string& path,
                                  const std::vector<Transform*>& containers, Scene& scene,
                                  std::vector<GameObject*>& roots,
                                  const std::vector<TemplateSource>& seen) {
    const size_t firstRoot = roots.size();
    const size_t firstTemplates = templateFiles_.size();
    // Cuts both lists back to their lengths on entry, so earlier slot files and the scene file
    // keep theirs.
    auto refuse = [&](std::string line) {
        while (roots.size() > firstRoot) {
            staging_.DiscardStaged(*roots.back());
            roots.pop_back();
        }
        templateFiles_.erase(templateFiles_.begin() + static_cast<long>(firstTemplates),
                             templateFiles_.end());
        return line;
    };
    std::string error;
    const std::shared_ptr<const Json> doc = Read(path, error);
    if (!doc) return refuse(error);
    ++includeDepth_;
    const bool ok = LoadDocument(doc, path, scene, roots, error, seen);
    --includeDepth_;
    if (!ok) return refuse(error);
    // Its templates are tried now, so a bad one refuses this file alone.
    for (size_t t = firstTemplates; t < templateFiles_.size(); ++t) {
        if (!TryTemplateFile(templateFiles_[t], scene, error)) return refuse(error);
        // Keeps TryTemplates from building the same copies again at the end of the load.
        templateFiles_[t].tried = true;
    }
    // One part under each container; the file's other objects inside its parts.
    std::vector<std::vector<std::string>> parts(containers.size());
    // Covers the objects of the slot file's own includes too, so the placement rule applies to
    // everything it brought.
    const std::vector<GameObject*> own(roots.begin() + static_cast<long>(firstRoot), roots.end());
    for (GameObject* root : own) {
        const Transform* parent = root->transform().parent();
        auto c = std::find(containers.begin(), containers.end(), parent);
        if (c != containers.end()) {
            parts[static_cast<size_t>(c - containers.begin())].push_back(root->name);
            continue;
        }
        bool inside = false;
        // An object that is not directly under a container must have some ancestor among the
        // file's own objects. One with no parent at all never enters the loop and is refused.
        for (const Transform* p = parent; p && !inside; p = p->parent())
            inside = std::find(own.begin(), own.end(), &p->gameObject()) != own.end();
        if (!inside)
            return refuse(fmt::format(
                "{}: {}: parent: a slot file places its objects under {} or inside its own parts",
                path, root->name, ContainerList(containers)));
    }
    // With containers Left and Right, a file that puts two objects under Left is refused at Left
    // with both names listed, before Right is looked at.
    for (size_t c = 0; c < containers.size(); ++c) {
        if (parts[c].size() == 1) continue;
        const std::string& under = containers[c]->gameObject().name;
        if (parts[c].empty())
            return refuse(
                fmt::format("{}: places nothing under {}; a slot file places one object "
                            "under each of {}",
                            path, under, ContainerList(containers)));
        std::string names;
        for (const std::string& n : parts[c]) names += (names.empty() ? "" : ", ") + n;
        return refuse(
            fmt::format("{}: places {} objects under {} ({}); a slot file places one "
                        "object under each of {}",
                        path, parts[c].size(), under, names, ContainerList(containers)));
    }
    return "";
}

// Gives "A", "A and B" or "A, B and C".
std::string SceneLoader::ContainerList(const std::vector<Transform*>& containers) {
    std::string list;
    for (size_t i = 0; i < containers.size(); ++i) {
        if (i > 0) list += i + 1 == containers.size() ? " and " : ", ";
        list += containers[i]->gameObject().name;
    }
    return list;
}

// Runs the deferred lookups in the order they were recorded and stops at the first failure.
// Nothing is created or moved meanwhile, which lets the index of roots be used.
bool SceneLoader::ResolvePending(LoadContext& ctx, std::string& error) {
    ctx.IndexRootsOnLookup(true);
    bool ok = true;
    const std::string file = ctx.file;
    for (auto& p : ctx.pending) {
        // Each lookup runs as if still at the place it was recorded: the scope and instance root
        // decide what "#id" and "./" mean, and file, object and field make the error line.
        ctx.file = p.file;
        ctx.At(p.object);
        ctx.field = p.field;
        ctx.scope = p.scope;
        ctx.instanceRoot = p.instanceRoot;
        ok = p.resolve(ctx, error);
        if (!ok) break;
    }
    // Restored because LoadDocument goes on using this context, and LoadSlots takes its base
    // folder from ctx.file.
    ctx.file = file;
    ctx.IndexRootsOnLookup(false);
    if (ok) ctx.pending.clear();
    return ok;
}

namespace {

// With `overrideExisting`, used for instances, an entry changes the component of that type which
// the template already made and adds one only if there is none. Otherwise each entry creates a
// component, so the same type may be listed twice.
bool ReadComponents(LoadContext& ctx, GameObject& go, const Json& list, bool overrideExisting,
                    const TypeRegistry& registry, std::string& error) {
    if (!list.is_array()) {
        ctx.field = "components";
        error = ctx.Error("expected an array");
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        std::string at = "components[" + std::to_string(i) + "]";
        ctx.field = at;
        if (!c.is_object()) {
            error = ctx.Error("expected an object with \"type\" and \"fields\"");
            return false;
        }
        for (const auto& [key, value] : c.items()) {
            if (!IsOneOf(key, kComponentKeys)) {
                ctx.field = at + "." + key;
                error = ctx.Error("unknown field");
                return false;
            }
        }
        if (!c.contains("type") || !c["type"].is_string()) {
            ctx.field = at + ".type";
            error = ctx.Error("required field is missing or not a string");
            return false;
        }
        std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = registry.Find(typeName);
        if (!type) {
            ctx.field = at + ".type";
            error = ctx.Error("unknown component type \"" + typeName + "\"");
            return false;
        }
        Component* target = nullptr;
        if (overrideExisting) {
            // The loop does not stop at a match, so among several components of the type the last
            // one is overridden.
            for (const auto& existing : go.components())
                if (std::string_view(existing->typeName()) == typeName) target = existing.get();
        }
        if (!target) target = &type->create(go);
        // Only components derived from Behaviour can be switched; giving "enabled" for another one
        // is an error even if the value is true.
        if (c.contains("enabled")) {
            ctx.field = at + ".enabled";
            auto* b = dynamic_cast<Behaviour*>(target);
            if (!b || !c["enabled"].is_boolean()) {
                error = ctx.Error(b ? "expected true or false"
                                    : "this component has no enabled switch");
                return false;
            }
            b->SetEnabled(c["enabled"].get<bool>());
        }
        ctx.field = "";
        // A named object, because `fields` may refer to it until the read is over. The type's
        // reader runs even when "fields" is missing.
        const Json empty = Json::object();
        const Json& fields = c.contains("fields") ? c["fields"] : empty;
        if (!type->read(*target, fields, ctx, error)) return false;
    }
    ctx.field = "";
    return true;
}

// The name a node gives for error lines before its object exists.
std::string NameForLine(const Json& node) {
    auto name = node.find("name");
    return name != node.end() && name->is_string() ? name->get<std::string>() : "?";
}

}  // namespace

// Builds one object with its whole subtree, or returns null with `error` set and nothing left
// behind. `depth` is the object's level in the scene, 1 for a root.
GameObject* SceneLoader::BuildNode(LoadContext& ctx, const Json& node, Transform* parent, int depth,
                                   std::string& error) {
    // Until the object exists, error lines point to its parent.
    ctx.At(parent ? &parent->gameObject() : nullptr);
    ctx.field = "";
    if (depth > limits_.maxDepth) {
        error = ctx.Error(fmt::format("objects nest deeper than {} levels", limits_.maxDepth));
        return nullptr;
    }
    if (!node.is_object()) {
        error = ctx.Error("an object must be a JSON object");
        return nullptr;
    }
    for (const auto& [key, value] : node.items()) {
        if (!IsOneOf(key, kObjectKeys)) {
            ctx.objectName = NameForLine(node);
            ctx.field = key;
            error = ctx.Error("unknown field");
            return nullptr;
        }
    }

    const bool isInstance = node.contains("instance");
    GameObject* go = nullptr;
    if (isInstance) {
        const Json& name = node["instance"];
        if (!name.is_string()) {
            ctx.field = "instance";
            error = ctx.Error("expected a template name");
            return nullptr;
        }
        // Takes the same depth because the template's root becomes this very object and adds no
        // level.
        go = BuildInstance(ctx, name.get_ref<const std::string&>(), parent, depth, error);
    } else {
        go = CreateObject(ctx, node, parent, error);
    }
    if (!go) return nullptr;
    ctx.deepest = std::max(ctx.deepest, depth);

    // Whatever this node built goes again if any part of it is refused.
    bool ok = ReadObject(ctx, *go, node, isInstance, error);
    if (ok && node.contains("children")) {
        ctx.At(go);
        ctx.field = "children";
        const Json& children = node["children"];
        if (!children.is_array()) {
            error = ctx.Error("expected an array");
            ok = false;
        }
        // On an instance these children are added to the ones the template built. The first
        // refused child ends the loop, and the whole object goes with it.
        for (size_t i = 0; ok && i < children.size(); ++i)
            ok = BuildNode(ctx, children[i], &go->transform(), depth + 1, error) != nullptr;
    }
    if (!ok) {
        staging_.DiscardStaged(*go);
        return nullptr;
    }
    return go;
}

// Builds the named template in place of a node. The copy gets an id scope and an instance root of
// its own, and both are put back afterwards whether or not the build succeeded.
GameObject* SceneLoader::BuildInstance(LoadContext& ctx, const std::string& name, Transform* parent,
                                       int depth, std::string& error) {
    ctx.field = "instance";
    int source = -1;
    const Json* tnode = FindTemplate(ctx, name, source);
    if (!tnode) {
        error = ctx.Error("unknown template \"" + name + "\"");
        return nullptr;
    }
    // Compares nodes and not names, since templates in two files may share a name. If A holds B
    // and B holds A, the list is A, B when A comes up again. Using a template twice side by side
    // is fine, as each use is popped when done.
    for (const Json* open : ctx.openTemplates) {
        if (open == tnode) {
            error = ctx.Error("template \"" + name +
                              "\" contains itself: an object cannot be its own ancestor");
            return nullptr;
        }
    }
    // A template whose node is itself an instance adds no object level, so the depth check in
    // BuildNode would not bound a chain of them.
    if (static_cast<int>(ctx.openTemplates.size()) >= limits_.maxDepth) {
        error = ctx.Error(fmt::format("templates nest deeper than {} levels", limits_.maxDepth));
        return nullptr;
    }
    ctx.openTemplates.push_back(tnode);
    const int savedScope = ctx.scope;
    GameObject* savedRoot = ctx.instanceRoot;
    // The parent index lets "#id" fall back to the ids of the template's user. Scopes stay in the
    // list after the build because deferred lookups refer to them by index.
    ctx.scopes.push_back({{}, savedScope});
    ctx.scope = static_cast<int>(ctx.scopes.size()) - 1;
    ctx.instanceRoot = nullptr;
    GameObject* go = nullptr;
    if (source < 0) {
        go = BuildNode(ctx, *tnode, parent, depth, error);
    } else {
        // A template of an including file is built as its own file sees it,
        // so its refusals name that file.
        TemplateSource from = ctx.outerTemplates[static_cast<size_t>(source)];
        std::vector<TemplateSource> outer = OuterOf(ctx, source);
        std::swap(ctx.file, from.file);
        std::swap(ctx.document, from.document);
        std::swap(ctx.outerTemplates, outer);
        const Json* savedTemplates = ctx.templates;
        std::set<std::string>* savedSpawnable = ctx.spawnable;
        // The key must be there, because FindTemplate found the template under it in this
        // document.
        ctx.templates = &(*ctx.document)["templates"];
        ctx.spawnable = nullptr;  // that file's own trial finds what its fields spawn
        go = BuildNode(ctx, *tnode, parent, depth, error);
        ctx.templates = savedTemplates;
        ctx.spawnable = savedSpawnable;
        std::swap(ctx.outerTemplates, outer);
        std::swap(ctx.document, from.document);
        std::swap(ctx.file, from.file);
    }
    ctx.scope = savedScope;
    ctx.instanceRoot = savedRoot;
    ctx.openTemplates.pop_back();
    return go;
}

GameObject* SceneLoader::CreateObject(LoadContext& ctx, const Json& node, Transform* parent,
                                      std::string& error) {
    std::string name = "GameObject";
    if (node.contains("name")) {
        if (!node["name"].is_string()) {
            ctx.field = "name";
            error = ctx.Error("expected a string");
            return nullptr;
        }
        name = node["name"].get<std::string>();
    }
    // The count runs through the whole load, trial copies included, and does not go down when
    // objects are discarded. If template A holds ten instances of B and B ten of C, one A already
    // costs over a hundred objects.
    if (++objectsBuilt_ > limits_.maxObjects) {
        ctx.objectName = name;
        error = ctx.Error(fmt::format(
            "the file builds more than {} objects; a template instanced several times inside "
            "another multiplies them",
            limits_.maxObjects));
        return nullptr;
    }
    GameObject* go = &staging_.CreateStaged(std::move(name), ctx.scene, parent);
    // The first object made since instanceRoot was cleared becomes what "." means: the root of the
    // template copy, or a plain top-level object.
    if (!ctx.instanceRoot) ctx.instanceRoot = go;
    if (!ctx.label.empty() && !ctx.labelledRoot) ctx.labelledRoot = go;
    return go;
}

// A missing key leaves the value as it is, so an instance keeps what the template set. Values are
// read into locals first where they need a check or a setter, and a refused one never reaches the
// object.
bool SceneLoader::ReadObject(LoadContext& ctx, GameObject& go, const Json& node, bool isInstance,
                             std::string& error) {
    // Overrides on an instance, or the object's own values.
    ctx.At(&go);
    // For a plain object CreateObject has already used the name.
    if (isInstance && node.contains("name")) {
        if (!node["name"].is_string()) {
            ctx.field = "name";
            error = ctx.Error("expected a string");
            return false;
        }
        go.name = node["name"].get<std::string>();
    }
    // Picks the codec from the type of `value`. A missing key counts as success and leaves `value`
    // untouched.
    auto readField = [&](const char* key, auto& value) {
        if (!node.contains(key)) return true;
        ctx.field = key;
        return FieldCodec<std::decay_t<decltype(value)>>::Read(node[key], value, ctx, error);
    };
    if (node.contains("id")) {
        ctx.field = "id";
        if (!node["id"].is_string() || node["id"].get<std::string>().empty()) {
            error = ctx.Error("expected a non-empty string");
            return false;
        }
        auto& ids = ctx.scopes[static_cast<size_t>(ctx.scope)].ids;
        // Ids must be unique only within their scope, so two copies of one template can both carry
        // the id "door".
        if (!ids.emplace(node["id"].get<std::string>(), &go).second) {
            error = ctx.Error("id \"" + node["id"].get<std::string>() + "\" is used twice");
            return false;
        }
    }
    if (!readField("tag", go.tag)) return false;
    int layer = go.layer;
    if (!readField("layer", layer)) return false;
    if (layer < 0 || layer > 31) {
        ctx.field = "layer";
        error = ctx.Error("layer must be 0 to 31");
        return false;
    }
    go.layer = layer;
    bool active = go.activeSelf();
    if (!readField("active", active)) return false;
    go.SetActive(active);
    glm::vec3 position = go.transform().localPosition();
    glm::vec3 euler{0.0f};
    glm::vec3 scale = go.transform().localScale();
    if (!readField("position", position) || !readField("rotation", euler) ||
        !readField("scale", scale))
        return false;
    go.transform().SetLocalPosition(position);
    // `euler` starts at zero and not at the current rotation, so it is applied only when given;
    // otherwise an instance would lose its template's rotation.
    if (node.contains("rotation")) go.transform().SetLocalEulerAngles(euler);
    go.transform().SetLocalScale(scale);

    if (node.contains("components") &&
        !ReadComponents(ctx, go, node["components"], isInstance, registry_, error))
        return false;
    return true;
}

// ---------------------------------------------------------------- codecs

bool OutOfRange(const LoadContext& ctx, std::string& err, const Json& got,
                const std::string& range) {
    err = ctx.Error("number " + got.dump() + " is out of range (" + range + ")");
    return false;
}

std::string FloatRangeText() {
    // Two significant digits give "-3.4e+38 to 3.4e+38".
    const float max = std::numeric_limits<float>::max();
    return fmt::format("{:.2g} to {:.2g}", -max, max);
}

std::string ArrayOfNumbersText(int count) {
    return fmt::format("expected an array of {} numbers", count);
}

// Accepts a hex colour or four numbers. "#FF8000" becomes about (1, 0.5, 0, 1): each pair is
// divided by 255, and alpha stays 255 when only six digits are given.
bool FieldCodec<glm::vec4>::Read(const Json& j, glm::vec4& out, LoadContext& ctx,
                                 std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r, g, b, a = 255;
        bool ok = false;
        // The length is checked because %02x also accepts a single digit, so "#12345" would
        // otherwise count as three full values.
        if (s.size() == 7 && s[0] == '#')
            ok = std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
        if (s.size() == 9 && s[0] == '#')
            ok = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
        if (!ok) {
            err = ctx.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
            return false;
        }
        out = glm::vec4(r, g, b, a) / 255.0f;
        return true;
    }
    return ReadFloats<4>(j, &out.x, ctx, err);
}

bool FieldCodec<Template>::Read(const Json& j, Template& out, LoadContext& ctx, std::string& err) {
    // Cleared first, so that null in an override empties a template field set before.
    out = Template();
    if (j.is_null()) return true;
    if (!j.is_string()) return TypeError(ctx, err, "a template name", j);
    std::string name = j.get<std::string>();
    int source = -1;
    const Json* node = FindTemplate(ctx, name, source);
    if (!node) {
        err = ctx.Error("unknown template \"" + name + "\"");
        return false;
    }
    if (source < 0) {
        out = Template::FromContent(ctx.document, node, ctx.file, name, ctx.outerTemplates);
        // Marks the template for the trial without the file's ids. The set is null when nobody
        // collects: during a spawn, or inside a template of an outer file.
        if (ctx.spawnable) ctx.spawnable->insert(name);
    } else {
        // The template keeps its own file's document, name and view of outer templates, so a later
        // spawn resolves names as that file does.
        const TemplateSource& from = ctx.outerTemplates[static_cast<size_t>(source)];
        out = Template::FromContent(from.document, node, from.file, name, OuterOf(ctx, source));
    }
    return true;
}

namespace {

bool ReadArg(const Json& j, MethodArg& arg, LoadContext& ctx, std::string& err) {
    if (j.is_boolean()) {
        arg.kind = MethodArg::Kind::Bool;
        arg.b = j.get<bool>();
        arg.i = arg.b ? 1 : 0;
    } else if (j.is_number_integer()) {
        arg.kind = MethodArg::Kind::Int;
        if (!FieldCodec<int>::Read(j, arg.i, ctx, err)) return false;
        arg.f = static_cast<float>(arg.i);
        arg.b = arg.i != 0;
    } else if (j.is_number()) {
        arg.kind = MethodArg::Kind::Float;
        if (!FieldCodec<float>::Read(j, arg.f, ctx, err)) return false;
    } else if (j.is_string()) {
        arg.kind = MethodArg::Kind::String;
        arg.s = j.get<std::string>();
    } else {
        return TypeError(ctx, err, "a number, true/false or a string", j);
    }
    return true;
}

// Reads the handlers now but binds them later, since their targets may not exist yet. `valueEvent`
// tells that the event passes a value of its own, which makes a missing "arg" acceptable.
bool ReadCalls(const Json& j, std::vector<BoundCall>& out, LoadContext& ctx, std::string& err,
               bool valueEvent) {
    if (!j.is_array()) return TypeError(ctx, err, "an array of handlers", j);
    out.clear();
    // Given its full size up front, because each deferred binding keeps a pointer to its element.
    // The vector must not be resized or replaced before ResolvePending has run.
    out.resize(j.size());
    std::string saved = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = saved + "[" + std::to_string(i) + "]";
        const Json& h = j[i];
        if (!h.is_object() || !h.contains("target") || !h["target"].is_string() ||
            !h.contains("method") || !h["method"].is_string()) {
            err = ctx.Error("a handler needs \"target\" and \"method\" strings");
            ctx.field = saved;
            return false;
        }
        for (const auto& [key, value] : h.items()) {
            if (!IsOneOf(key, kHandlerKeys)) {
                err = ctx.Error("unknown handler field \"" + key + "\"");
                ctx.field = saved;
                return false;
            }
        }
        MethodArg arg;
        if (h.contains("arg") && !ReadArg(h["arg"], arg, ctx, err)) {
            ctx.field = saved;
            return false;
        }
        std::string target = h["target"].get<std::string>();
        std::string method = h["method"].get<std::string>();
        std::string component = h.contains("component") && h["component"].is_string()
                                    ? h["component"].get<std::string>()
                                    : "";
        BoundCall* slot = &out[i];
        // Captures by value, since the strings and the argument are gone when this runs.
        ctx.Defer([=](LoadContext& c, std::string& e) {
            GameObject* go = c.Lookup(target);
            if (!go) {
                e = c.Error("dangling reference \"" + target + "\"");
                return false;
            }
            slot->arg = arg;
            // This handler acts on the object itself, so targetObject is set and no component is
            // searched. Naming a "component" skips this and looks for a method called SetActive
            // there.
            if (method == "SetActive" && component.empty()) {
                if (arg.kind != MethodArg::Kind::Bool) {
                    e = c.Error("SetActive needs an \"arg\" of true or false");
                    return false;
                }
                slot->targetObject = go;
                return true;
            }
            // Without a "component" name, the first component that has the method is taken. If its
            // parameter does not fit, that is an error, and later components are not tried.
            for (const auto& comp : go->components()) {
                const ComponentType* type = c.registry->TypeOf(*comp);
                if (!type || (!component.empty() && type->name != component)) continue;
                auto it = type->methods->find(method);
                if (it == type->methods->end()) continue;
                const MethodEntry& m = it->second;
                // A method without a parameter takes no argument. Otherwise the kinds must match,
                // except that a float parameter takes an integer: 3 fits, true does not. A missing
                // argument fits an int parameter, or any parameter if the event supplies a value,
                // so a float method without "arg" binds to EventFloat but not to Event.
                bool argOk = m.parameter == MethodArg::Kind::None
                                 ? arg.kind == MethodArg::Kind::None
                                 : (arg.kind == m.parameter ||
                                    (m.parameter == MethodArg::Kind::Float &&
                                     arg.kind == MethodArg::Kind::Int) ||
                                    (arg.kind == MethodArg::Kind::None &&
                                     (valueEvent || m.parameter == MethodArg::Kind::Int)));
                if (!argOk) {
                    e = c.Error("handler \"" + method + "\" takes a different argument");
                    return false;
                }
                slot->target = comp.get();
                // Points into the registered type's method table, so the type must outlive the
                // bound call.
                slot->method = &m;
                return true;
            }
            e = c.Error("no handler \"" + method + "\" on \"" + target + "\"");
            return false;
        });
    }
    ctx.field = saved;
    return true;
}

}  // namespace

bool FieldCodec<Event>::Read(const Json& j, Event& out, LoadContext& ctx, std::string& err) {
    return ReadCalls(j, out.calls, ctx, err, false);
}

bool FieldCodec<EventFloat>::Read(const Json& j, EventFloat& out, LoadContext& ctx,
                                  std::string& err) {
    return ReadCalls(j, out.calls, ctx, err, true);
}

// ---------------------------------------------------------------- templates

Template Template::FromContent(std::shared_ptr<const Json> document, const Json* node,
                               std::string file, std::string name,
                               std::vector<TemplateSource> outer) {
    Template t;
    t.outer_ = std::move(outer);
    // `node` must lie inside `document`; holding the document is what keeps the raw node pointer
    // valid.
    t.document_ = std::move(document);
    t.node_ = node;
    t.file_ = std::move(file);
    t.name_ = std::move(name);
    return t;
}

Template Template::FromFactory(std::string name, std::function<GameObject&(World&)> factory) {
    Template t;
    t.name_ = std::move(name);
    // Such a template has no document or node, so Instantiate has to test for the factory first.
    t.factory_ = std::move(factory);
    return t;
}

namespace {

// Builds the copy dormant so its pose is in place before Awake runs.
GameObject* BuildDormant(World& world, const Template& tmpl, Transform* parent,
                         const std::shared_ptr<const Json>& document, const Json* node,
                         const std::string& file, const std::vector<TemplateSource>& outer) {
    // The node is null for a default-constructed template, as left by a null field in content.
    if (!node || !world.registry()) {
        world.log.Error("Cannot instantiate an empty template.");
        return nullptr;
    }
    // The copy joins its parent's scene, which need not be the active one.
    Scene* scene = parent ? parent->gameObject().scene() : &world.scenes().activeScene();
    std::string error;
    GameObject* go = SceneLoader(world, *world.registry())
                         .BuildTemplate(document, file, tmpl.name(), parent, scene, error, outer);
    if (!go) world.log.Error(error);
    return go;
}

}  // namespace

// Returns a live object, or null after logging the reason. A factory makes its object itself, so
// the staging steps are skipped and the parent is set once it has returned.
GameObject* Instantiate(World& world, const Template& tmpl, Transform* parent) {
    if (tmpl.factory_) {
        GameObject& go = tmpl.factory_(world);
        if (parent) go.transform().SetParent(parent, false);
        return &go;
    }
    WorldStaging staging(world);
    GameObject* go =
        BuildDormant(world, tmpl, parent, tmpl.document_, tmpl.node_, tmpl.file_, tmpl.outer_);
    if (go) staging.GoLive(*go);
    return go;
}

GameObject* Instantiate(World& world, const Template& tmpl, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    if (tmpl.factory_) {
        // Not null here, because a factory returns a reference. The pose is set after the factory
        // has run, unlike the content path below, where it is in place before the copy goes live.
        GameObject* go = Instantiate(world, tmpl, parent);
        go->transform().SetPositionAndRotation(position, rotation);
        return go;
    }
    WorldStaging staging(world);
    GameObject* go =
        BuildDormant(world, tmpl, parent, tmpl.document_, tmpl.node_, tmpl.file_, tmpl.outer_);
    if (!go) return nullptr;
    go->transform().SetPositionAndRotation(position, rotation);
    staging.GoLive(*go);
    return go;
}

}  // namespace engine
