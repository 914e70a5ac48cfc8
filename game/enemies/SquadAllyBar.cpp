/*
 * Turns the ally's health display on whenever the component is enabled, and registers its one
 * field with content.
 */
#include "game/enemies/SquadAllyBar.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"

void SquadAllyBar::OnEnable() {
    if (AllyHealth) AllyHealth->SetActive(true);
}

void RegisterSquadAllyBar(engine::TypeRegistry& registry) {
    registry.Register<SquadAllyBar>("SquadAllyBar").Field("AllyHealth", &SquadAllyBar::AllyHealth);
}
