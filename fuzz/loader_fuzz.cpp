// Feeds any bytes to the scene loader as a file of the game's content
// folder, loaded into the mission scene the way a mission's set is: so a
// mission file places its parts under the scene's containers, and a scene
// file's includes find the shipped missions. The bytes either load or are
// refused with one line. Anything else aborts: a refusal without a line or
// with a control character in it, objects left behind, and (through the
// sanitizers) any crash, overflow or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "loader fuzz: %s\n", why.c_str());
    std::abort();
}

// Limits far above the shipped content (about 2,500 objects from 51 files)
// and low enough that every input is read well inside the time allowed.
engine::ContentLimits Limits() {
    engine::ContentLimits limits;
    limits.maxObjects = 20000;
    limits.maxFiles = 64;
    return limits;
}

struct Fixture {
    engine::TypeRegistry registry;
    engine::World world;
    engine::Scene mission;  // built once, dormant
    std::string name = std::string(LONGSHOT_CONTENT_DIR) + "/scenes/fuzz.json";
    size_t objects = 0;
    size_t roots = 0;
    size_t faults = 0;

    Fixture() {
        RegisterAllTypes(registry);
        world.SetRegistry(&registry);
        const std::string path = std::string(LONGSHOT_CONTENT_DIR) + "/scenes/mission.json";
        std::string error;
        if (!engine::SceneLoader(world, registry).LoadFile(path, mission, error))
            Fail("the shipped mission scene is refused: " + error);
        objects = world.objectCount();
        roots = mission.roots.size();
        faults = mission.slotFaults.size();
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = TheFixture();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::GameObject*> roots;
    std::string error;
    engine::SceneLoader loader(f.world, f.registry, Limits());
    if (loader.LoadText(text, f.name, f.mission, error, &roots)) {
        loader.DiscardDormant(roots);
    } else {
        if (error.empty()) Fail("refused without a line");
        for (char c : error) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                Fail("a control character in the refusal line: " + error);
        }
    }
    if (f.world.objectCount() != f.objects || f.mission.roots.size() != f.roots)
        Fail("objects left behind after: " + (error.empty() ? std::string("a load") : error));
    // A slot file refused on its own is told in the scene; the input's parts
    // are gone again, and so are its lines.
    f.mission.slotFaults.resize(f.faults);
    return 0;
}
