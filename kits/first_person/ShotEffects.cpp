/*
 * Searches the world on each call and keeps no cached result.
 */
#include "kits/first_person/ShotEffects.h"

#include "engine/core/World.h"

namespace kit {

ShotEffects* FindShotEffects(engine::World& world) {
    return world.FindObjectOfType<ShotEffects>();
}

}  // namespace kit
