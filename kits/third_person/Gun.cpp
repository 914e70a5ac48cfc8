/*
 * Fires single shots and refills the magazine. TryFire checks readiness, works out the direction,
 * pays for the shot and calls Shoot, which launches a projectile from the template or a plain one
 * built on the spot. The last bullet starts a reload by itself, and Update counts that reload
 * down. Template bullets are kept in a pool, where an inactive object means one free to be fired
 * again.
 */
#include "kits/third_person/Gun.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/third_person/Projectile.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

namespace {

// Frame times are sums of 1/60 s in floats; without a little slack a gun
// with a rate of 0.2 s would now and then wait one extra frame.
constexpr double kRateSlack = 1e-4;

}  // namespace

bool Gun::CanFire() const {
    return !IsReloading() && LoadedBullets > 0 && time().time - lastShot_ >= Rate - kRateSlack;
}

bool Gun::TryFire(const glm::vec3& target, engine::GameObject* attacker) {
    if (!CanFire()) return false;
    const engine::Transform& from = Muzzle ? *Muzzle : transform();
    const glm::vec3 origin = from.position();
    glm::vec3 direction = target - origin;
    const float length = glm::length(direction);
    // A target right on the muzzle has no direction to normalize, so the muzzle's own forward is
    // used.
    direction = length > 1e-6f ? direction / length : from.forward();
    // Rate and magazine are settled before Shoot, so an override only has to deal with the
    // projectile.
    lastShot_ = time().time;
    LoadedBullets -= 1;
    Shoot(origin, direction, attacker);
    if (LoadedBullets <= 0) Reload();
    return true;
}

void Gun::Reload() {
    // Asking again during a reload does not restart its timer.
    if (IsReloading() || LoadedBullets >= MagazineSize) return;
    // A reloadLeft_ of 0 means no reload is running and Update would skip it, so the magazine has
    // to be filled here.
    if (ReloadDuration <= 0.0f) {
        LoadedBullets = MagazineSize;
        return;
    }
    reloadLeft_ = ReloadDuration;
}

void Gun::Update() {
    if (reloadLeft_ <= 0.0f) return;
    reloadLeft_ -= time().deltaTime;
    if (reloadLeft_ <= 0.0f) {
        reloadLeft_ = 0.0f;
        LoadedBullets = MagazineSize;
    }
}

engine::GameObject* Gun::TakePooledBullet() {
    for (auto& ref : pool_) {
        engine::GameObject* b = ref.get();
        if (b && !b->activeSelf()) return b;
    }
    // Forget bullets that something else destroyed.
    std::erase_if(pool_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    // With every pooled bullet in flight Shoot builds another, so the pool grows to the most that
    // were active at once.
    return nullptr;
}

void Gun::Shoot(const glm::vec3& origin, const glm::vec3& direction, engine::GameObject* attacker) {
    const glm::quat facing = FacingRotation(direction);
    engine::GameObject* bullet = nullptr;
    kit::Projectile* projectile = nullptr;
    if (Projectile.valid()) {
        bullet = TakePooledBullet();
        if (bullet) {
            bullet->transform().SetPositionAndRotation(origin, facing);
            bullet->SetActive(true);
        } else {
            bullet = engine::Instantiate(world(), Projectile, origin, facing);
            if (!bullet) return;  // the refusal is logged by Instantiate
            bullet->traced = false;
            pool_.emplace_back(bullet);
        }
        projectile = bullet->GetComponentInChildren<kit::Projectile>();
        if (projectile) projectile->pooled_ = true;
    } else {
        bullet = &world().CreateGameObject(Name.empty() ? "Bullet" : Name + " Bullet");
        bullet->transform().SetPositionAndRotation(origin, facing);
        projectile = &bullet->AddComponent<kit::Projectile>();
        projectile->MaxDistance = Distance;
    }
    if (!projectile) return;
    // The shorter range wins: for a gun range of 100, a template's 60 stays 60 and its 300 becomes
    // 100.
    projectile->MaxDistance = std::min(projectile->MaxDistance, Distance);
    projectile->Launch(direction, Damage, attacker, HitMask);
}

}  // namespace kit
