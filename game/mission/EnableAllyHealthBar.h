#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class GamePlay;

// Marks a mission as one with an ally to protect. Sits on the ally's object,
// which carries the ally's health-bar widget and health component: it shows
// the ally's health display and the zoom button, and tells the mission
// controller to watch (and revive) the ally instead of the player.
class EnableAllyHealthBar : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> AllyHealth;
    engine::Ref<engine::GameObject> ZoomButton;
    engine::Ref<GamePlay> GP;  // found on the first frame

    void OnEnable() override;
    void Start() override;
};
