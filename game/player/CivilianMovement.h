#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/player/RouteWalker.h"

// A civilian held in a mission: stands still until released, then runs by
// itself to its own destination, walking the way the player character
// walks. It never touches the player's damage switch, camera or fire input.
class CivilianMovement : public RouteWalker {
public:
    engine::Ref<engine::Transform> targetToMove;  // the civilian's destination

    void Start() override;

protected:
    engine::Transform* Target() const override { return targetToMove.get(); }

private:
    engine::Routine StartDelay();
};
