#pragma once

#include "engine/core/Object.h"
#include "kits/first_person/ExplosiveObject.h"

namespace engine {
class GameObject;
}

// The kit's explosive body with the mission's helicopter crash: a body that
// belongs to a helicopter stops its controller when it blows up, and a
// moment later puts its burning wreck into the world on its own.
class MissionExplosiveObject : public kit::ExplosiveObject {
public:
    static constexpr float kWreckDelay = 0.15f;  // seconds of game time after the blast

    bool isHelicopter = false;
    engine::Ref<engine::GameObject> heliParticals;        // the fire of the crash, shown then
    engine::Ref<engine::GameObject> destroyedHelicopter;  // the wreck, shown and set free then

protected:
    engine::Routine Detonation() override;
};
