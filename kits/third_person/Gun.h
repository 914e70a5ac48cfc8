#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"

namespace kit {

// A gun: fires projectiles from its muzzle toward an aim point at its rate
// while it has bullets, and reloads.
class Gun : public engine::Behaviour {
public:
    std::string Name;
    float Damage = 10.0f;     // per bullet
    float Distance = 100.0f;  // range, world units
    float Rate = 0.2f;        // seconds between shots
    int MagazineSize = 30;
    int LoadedBullets = 30;
    float ReloadDuration = 2.0f;            // seconds
    engine::Template Projectile;            // what a shot spawns; empty: a plain projectile
    engine::Ref<engine::Transform> Muzzle;  // where shots start; the gun itself when absent
    engine::LayerMask HitMask = engine::kAllLayers;

    // Fires one shot at `target` for `attacker` if the gun is ready.
    // Returns whether a shot left the gun.
    virtual bool TryFire(const glm::vec3& target, engine::GameObject* attacker);
    void Reload();
    bool IsReloading() const { return reloadLeft_ > 0.0f; }
    bool CanFire() const;

    void Update() override;

protected:
    // Spawns the projectile for one shot (the game overrides this for the
    // follow bullet).
    virtual void Shoot(const glm::vec3& origin, const glm::vec3& direction,
                       engine::GameObject* attacker);

private:
    engine::GameObject* TakePooledBullet();

    double lastShot_ = -1e9;
    float reloadLeft_ = 0.0f;
    // Bullets built from the template, switched off when they land and
    // fired again: a steady fight builds no new objects.
    std::vector<engine::Ref<engine::GameObject>> pool_;
};

}  // namespace kit
