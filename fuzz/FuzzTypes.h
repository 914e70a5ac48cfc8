#pragma once

#include "engine/content/EngineTypes.h"
#include "engine/content/Registry.h"
#include "engine/physics/PhysicsRegistration.h"
#include "game/GameTypes.h"
#include "kits/third_person/ThirdPersonTypes.h"

namespace fuzz {

// Every type the game's content may name (the program's own list).
inline void RegisterTypes(engine::TypeRegistry& registry) {
    engine::RegisterEngineTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    kit::RegisterThirdPersonTypes(registry);
    RegisterGameTypes(registry);
}

}  // namespace fuzz
