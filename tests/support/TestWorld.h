#pragma once

#include <memory>
#include <string>

#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/GameTypes.h"

namespace test {

// A world with a memory progress store, captured log lines and a registry
// holding every type the game registers (the one list in game/GameTypes);
// a test adds its own test-only types on top.
struct TestWorld {
    engine::TypeRegistry registry;
    engine::World world;
    engine::MemoryStoreBackend* backend = nullptr;
    std::unique_ptr<engine::ProgressStore> store;

    TestWorld() {
        RegisterAllTypes(registry);
        auto b = std::make_unique<engine::MemoryStoreBackend>();
        backend = b.get();
        store = std::make_unique<engine::ProgressStore>(std::move(b), world.log);
        world.SetStore(store.get());
        world.SetRegistry(&registry);
        world.log.SetCapture(true);
    }
    ~TestWorld() { world.SetStore(nullptr); }

    // Loads JSON text as the active scene; returns the refusal, empty on success.
    std::string LoadScene(const std::string& json, const std::string& name = "test.json") {
        auto scene = std::make_unique<engine::Scene>();
        std::string error;
        engine::SceneLoader loader(world, registry);
        if (!loader.LoadText(json, name, *scene, error)) return error;
        world.scenes().ActivateScene(std::move(scene));
        return "";
    }

    engine::GameObject* Find(const std::string& path) { return world.FindByPath(path); }
};

}  // namespace test
