#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

// The further allies of a squad: shows the ally's own health display while
// he is in the mission. The squad's first ally carries the ally marker
// (EnableAllyHealthBar), which keeps the mission controller's one ally for
// the revive; every ally's death still loses the mission.
class SquadAllyBar : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> AllyHealth;

    void OnEnable() override;
};

void RegisterSquadAllyBar(engine::TypeRegistry& registry);
