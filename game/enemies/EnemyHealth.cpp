/*
 * Shows an enemy's remaining health on a bar placed below it in the object tree. Start picks one
 * source by isHelicopter and stores its hit points as the full value, so that source must already
 * hold its full health by then. Update then turns to the camera, reads the source through
 * HitPoints and moves the fill before switching the bar's root.
 */
#include "game/enemies/EnemyHealth.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/ExplosiveObject.h"

void EnemyHealth::Start() {
    if (isHelicopter)
        nPCAttackHeli = gameObject().GetComponentInParent<kit::ExplosiveObject>();
    else
        CD = gameObject().GetComponentInParent<kit::CharacterDamage>();
    enemyMaxHitPoints = HitPoints();
    if (!nPCAttackHeli && !CD)
        log().Info(fmt::format("The enemy bar \"{}\" finds no {} above it; it stays hidden.",
                               gameObject().Path(),
                               isHelicopter ? "explosive body" : "character damage receiver"));
    else if (!enemyHealthObject || !enemyHealthBar)
        log().Info(fmt::format("The enemy bar \"{}\" names no {}; it shows nothing.",
                               gameObject().Path(),
                               enemyHealthObject ? "fill image" : "bar object"));
}

float EnemyHealth::HitPoints() const {
    if (isHelicopter) return nPCAttackHeli ? nPCAttackHeli->hitPoints : 0.0f;
    return CD ? CD->HitPoints() : 0.0f;
}

void EnemyHealth::Update() {
    if (!camera_) camera_ = engine::Camera::main(world());
    if (camera_) transform().LookAt(camera_->transform().position());

    const float h = HitPoints();
    const bool wounded = h > 0.0f && h < enemyMaxHitPoints;
    engine::Image* bar = enemyHealthBar.get();
    // Being wounded implies a maximum above zero, so the division has a valid divisor. With a
    // maximum of 100 and health at 60, a fill of 1.0 goes to 0.9, then 0.825.
    if (wounded && bar)
        bar->SetFillAmount(glm::mix(bar->fillAmount(), h / enemyMaxHitPoints, kEase));
    if (engine::GameObject* root = enemyHealthObject.get(); root && root->activeSelf() != wounded)
        root->SetActive(wounded);
}
