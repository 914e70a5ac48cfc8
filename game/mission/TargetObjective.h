#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class LevelManager;
class PlayerAutoMovement;

// The firing-point sequencer. Its own object holds one child per mission
// number, and under the mission's child the route points in order. While the
// current point's enemy group has members the player stays; once it is empty
// the next point, cover set and group begin, and after the last one the
// mission is cleared.
class TargetObjective : public engine::Behaviour {
public:
    int count = 0;                                    // the current point
    engine::Ref<engine::Transform> targetsContainer;  // this mission's route points
    engine::Ref<engine::Transform> target;            // the current route point
    engine::Ref<engine::Transform> coverManager;      // one child per mission, then cover sets
    engine::Ref<PlayerAutoMovement> playerAutoMovement;
    engine::Ref<LevelManager> levelManager;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Moves on to the next point, or clears the mission after the last.
    void UpdateTarget();

private:
    int RoutePointCount() const;
    engine::Transform* RoutePoint(int index) const;
    void SetCoverSetActive(int index, bool active);
    void CountLastPointEnemies(engine::Transform& group);
};
