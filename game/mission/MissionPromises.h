#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class TypeRegistry;
}

// What a mission's statement promises the player, named in the mission's
// file on its set (the level manager's child): `content validate` checks
// that the scene keeps each one. The game itself reads none of it.
class MissionPromises : public engine::Behaviour {
public:
    enum class Promise {
        Allies,       // `allies` of them to protect, each with a bar, each able to fall
        Civilians,    // civilians in the set
        Jail,         // a prison door holding civilians
        Helicopters,  // an enemy helicopter
        Bank,         // a bank building at a firing point
        ParkingArea,  // parked cars at a firing point
        Prone,        // the player lies prone behind low covers
        Hurdles,      // hurdles along the route
        TopPosition,  // a firing point high above the street
    };

    std::vector<Promise> promises;
    int allies = 1;  // how many allies `Allies` promises (a squad: two or three)

    bool Has(Promise p) const;
    static const char* Name(Promise p);
};

void RegisterMissionPromises(engine::TypeRegistry& registry);
