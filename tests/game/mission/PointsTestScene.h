#pragma once

// Small mission scenes built in code for the firing-point, kill and route
// movement tests: a floor with a navigation mesh, obstacles, the player rig,
// characters by role, and the three containers of a mission (route points,
// cover sets, enemy groups).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/mission/LevelManager.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/mission/TargetObjective.h"
#include "game/player/CharacterHealth.h"
#include "game/player/DoorLock.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/MessageReceiver.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

namespace pointstest {

// An object created switched off, so its components can be set up before
// they wake; call SetActive(true) when done.
inline engine::GameObject& Dormant(engine::World& w, std::string name,
                                   engine::Transform* parent = nullptr, glm::vec3 position = {}) {
    engine::GameObject& go = w.CreateGameObject(std::move(name), parent);
    go.SetActive(false);
    go.transform().SetPosition(position);
    return go;
}

// A box the navigation bake walks on (Walkable) or goes around (Obstacle),
// with a collider of the same size.
inline engine::GameObject& NavBox(engine::World& w, std::string name,
                                  engine::NavMeshSource::Kind kind, glm::vec3 center,
                                  glm::vec3 size, bool isCover = false) {
    engine::GameObject& go = Dormant(w, std::move(name), nullptr, center);
    auto& source = go.AddComponent<engine::NavMeshSource>();
    source.kind = kind;
    source.size = size;
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isCover = isCover;
    go.SetActive(true);
    return go;
}

// A floor whose top is at y = 0.
inline engine::GameObject& Floor(engine::World& w, glm::vec3 center, glm::vec2 size) {
    return NavBox(w, "Floor", engine::NavMeshSource::Kind::Walkable,
                  center + glm::vec3(0, -0.1f, 0), glm::vec3(size.x, 0.2f, size.y));
}

// A 2 m high block standing on the floor.
inline engine::GameObject& Obstacle(engine::World& w, glm::vec2 centerXZ, glm::vec2 sizeXZ) {
    return NavBox(w, "Obstacle", engine::NavMeshSource::Kind::Obstacle,
                  glm::vec3(centerXZ.x, 1.0f, centerXZ.y), glm::vec3(sizeXZ.x, 2.0f, sizeXZ.y));
}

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
    int Count(std::string_view name) const {
        int n = 0;
        for (const Entry& e : entries) n += e.name == name ? 1 : 0;
        return n;
    }
};

struct PlayerRig {
    engine::GameObject* go = nullptr;
    kit::CharacterMotor* motor = nullptr;
    kit::ThirdPersonInput* input = nullptr;
    kit::ThirdPersonController* controller = nullptr;
    CharacterHealth* health = nullptr;
    PlayerAutoMovement* movement = nullptr;
    MessageLog* messages = nullptr;

    glm::vec3 position() const { return go->transform().position(); }
};

// The player character as the mission scene has it: body collider, motor,
// input, controller, health and route movement on one object.
inline PlayerRig MakePlayer(engine::World& w, glm::vec3 position, TargetObjective* objective) {
    PlayerRig rig;
    engine::GameObject& go = Dormant(w, "Player", nullptr, position);
    go.tag = "Player";
    go.layer = 11;
    auto& body = go.AddComponent<engine::CapsuleCollider>();
    body.radius = 0.35f;
    body.height = 1.8f;
    body.center = glm::vec3(0, 0.9f, 0);
    body.isCharacter = true;
    rig.go = &go;
    rig.motor = &go.AddComponent<kit::CharacterMotor>();
    rig.input = &go.AddComponent<kit::ThirdPersonInput>();
    rig.controller = &go.AddComponent<kit::ThirdPersonController>();
    rig.health = &go.AddComponent<CharacterHealth>();
    rig.health->IsPlayer = true;
    rig.movement = &go.AddComponent<PlayerAutoMovement>();
    rig.movement->targetObjective = objective;
    rig.messages = &go.AddComponent<MessageLog>();
    go.SetActive(true);
    return rig;
}

enum class Role { Enemy, Ally, Civilian, PrisonDoor, EnemyWithoutMotor };

// A character of the cover-shooter kind with the given role, active.
inline CharacterHealth& MakeCharacter(engine::World& w, engine::Transform* parent, Role role,
                                      glm::vec3 position = {}, std::string name = "Character") {
    engine::GameObject& go = Dormant(w, std::move(name), parent, position);
    go.layer = 13;
    // A prison door is the lock: its motor's alive flag says the lock is on.
    if (role == Role::PrisonDoor) go.AddComponent<DoorLock>();
    if (role != Role::EnemyWithoutMotor) go.AddComponent<kit::CharacterMotor>();
    auto& health = go.AddComponent<CharacterHealth>();
    health.IsAlly = role == Role::Ally;
    health.IsCivilian = role == Role::Civilian;
    health.IsPrisonDoor = role == Role::PrisonDoor;
    go.SetActive(true);
    return health;
}

// One mission's three containers. The mission under test is number
// `levelNo`; mission 1 is a decoy (one point, no enemies) so that reading
// the wrong child shows.
struct MissionScene {
    TargetObjective* objective = nullptr;
    LevelManager* levels = nullptr;
    engine::Transform* route = nullptr;   // the mission's route points
    engine::Transform* groups = nullptr;  // its enemy groups
    engine::Transform* covers = nullptr;  // its cover sets
    std::vector<std::vector<engine::Ref<CharacterHealth>>> members;

    engine::Transform* Point(int k) const { return route->GetChild(k); }
    engine::Transform* Group(int k) const { return groups->GetChild(k); }
    engine::GameObject& Cover(int k) const { return covers->GetChild(k)->gameObject(); }
    CharacterHealth& Member(int group, int k) const { return *members[group][k]; }
};

// Route point k stands at (6k, 0, 0); group k's characters stand 10 m
// off the route, out of the player's way. Everything is switched on before
// the first frame, as a scene load would.
inline MissionScene BuildMission(engine::World& w, int levelNo,
                                 const std::vector<std::vector<Role>>& groups) {
    MissionScene m;
    engine::GameObject& coverRoot = Dormant(w, "Covers");
    engine::GameObject& groupRoot = Dormant(w, "Groups");
    engine::GameObject& routeRoot = Dormant(w, "Route");
    for (int mission = 1; mission <= levelNo; ++mission) {
        const std::string name = "Mission" + std::to_string(mission);
        engine::Transform& cover = w.CreateGameObject(name, &coverRoot.transform()).transform();
        engine::Transform& group = w.CreateGameObject(name, &groupRoot.transform()).transform();
        engine::Transform& route = w.CreateGameObject(name, &routeRoot.transform()).transform();
        const bool tested = mission == levelNo;
        const size_t points = tested ? groups.size() : 1;
        for (size_t k = 0; k < points; ++k) {
            const std::string index = std::to_string(k);
            Dormant(w, "Cover" + index, &cover);
            engine::GameObject& g = Dormant(w, "Group" + index, &group);
            w.CreateGameObject("Point" + index, &route)
                .transform()
                .SetPosition({6.0f * static_cast<float>(k), 0.0f, 0.0f});
            if (!tested) continue;
            m.members.emplace_back();
            int n = 0;
            for (Role role : groups[k]) {
                glm::vec3 at(6.0f * static_cast<float>(k) + 1.5f * static_cast<float>(n++), 0.0f,
                             10.0f);
                m.members.back().emplace_back(
                    &MakeCharacter(w, &g.transform(), role, at, "Character" + std::to_string(n)));
            }
        }
        if (tested) {
            m.covers = &cover;
            m.groups = &group;
            m.route = &route;
        }
    }
    m.levels = &groupRoot.AddComponent<LevelManager>();
    m.objective = &routeRoot.AddComponent<TargetObjective>();
    m.objective->coverManager = &coverRoot.transform();
    m.objective->levelManager = m.levels;
    coverRoot.SetActive(true);
    groupRoot.SetActive(true);
    routeRoot.SetActive(true);
    return m;
}

// Health to 0 in one blow.
inline void Kill(CharacterHealth& h, bool isHead = false) {
    h.Deal(h.MaxHealth * 10.0f, isHead);
}

}  // namespace pointstest
