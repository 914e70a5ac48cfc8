#pragma once

// Small scenes for the cover-shooter kit's tests: a registry with the
// engine's, the physics and the kit's content types, and helpers that build
// objects in code with their fields set before they wake.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Hit.h"
#include "kits/third_person/MessageReceiver.h"
#include "support/TestWorld.h"

namespace kittest {

// Counts the hit messages its object gets and keeps the last one.
class HitCounter : public engine::Behaviour, public kit::HitReceiver {
public:
    int hits = 0;
    kit::Hit last;
    void OnHit(const kit::Hit& hit) override {
        ++hits;
        last = hit;
    }
};

// A health that keeps every hit it is told about.
class RecordingHealth : public kit::HealthBase {
public:
    int hits = 0;
    kit::Hit last;
    void OnTakenHit(const kit::Hit& hit) override {
        ++hits;
        last = hit;
        kit::HealthBase::OnTakenHit(hit);
    }
};

// Records the messages broadcast to its object.
class MessageLog : public engine::Behaviour, public kit::MessageReceiver {
public:
    struct Entry {
        std::string name;
        bool hasValue = false;
        glm::vec3 value{0.0f};
    };
    std::vector<Entry> entries;
    void OnMessage(std::string_view name, const glm::vec3* value) override {
        entries.push_back({std::string(name), value != nullptr, value ? *value : glm::vec3(0.0f)});
    }
};

class KitTest : public ::testing::Test {
protected:
    KitTest() {
        t.registry.Register<HitCounter>("HitCounter");
        t.registry.Register<RecordingHealth>("RecordingHealth")
            .Inherit(t.registry.Table<kit::HealthBase>("HealthBase"));
    }

    // An inactive object: components added to it wake when it is activated.
    engine::GameObject& Dormant(std::string name, glm::vec3 position = {},
                                engine::Transform* parent = nullptr, int layer = 0) {
        engine::GameObject& go = w.CreateGameObject(std::move(name), parent);
        go.SetActive(false);
        go.layer = layer;
        go.transform().SetPosition(position);
        return go;
    }

    // An active box of `size` centred on `center`.
    engine::GameObject& Box(std::string name, glm::vec3 center, glm::vec3 size, int layer = 0,
                            bool isCover = false) {
        engine::GameObject& go = Dormant(std::move(name), center, nullptr, layer);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.size = size;
        box.isCover = isCover;
        go.SetActive(true);
        return go;
    }

    template <class T>
    T& Get(const std::string& path) {
        engine::GameObject* go = t.Find(path);
        EXPECT_NE(go, nullptr) << path;
        T* c = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    test::TestWorld t;
    engine::World& w = t.world;
};

}  // namespace kittest
