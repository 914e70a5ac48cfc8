#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// Holds the enemy groups of every mission: one child per mission number,
// and under the mission's child one group per firing point. A group is
// switched on when its point begins and stays on afterwards.
class LevelManager : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> targetsContainer;  // this mission's groups

    void Awake() override;

    // Activates enemy group `index` of the current mission.
    void EnableNextPoitn(int index);
    int GroupCount() const;
    engine::Transform* Group(int index) const;
};
