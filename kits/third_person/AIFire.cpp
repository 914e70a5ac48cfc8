#include "kits/third_person/AIFire.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

namespace {

// Without a gun the shot leaves from about eye height.
constexpr float kEyeHeight = 1.6f;
// Sums of float frame times fall a hair short of the interval they add up to.
constexpr float kCycleSlack = 1e-4f;

}  // namespace

void AIFire::Awake() {
    motor_.Reset(GetComponent<CharacterMotor>());
}

void AIFire::Update() {
    CharacterMotor* motor = motor_.get();
    if (!isFiring_ || !motor || !motor->IsAlive) {
        EndBurst();
        return;
    }
    // A frozen game (briefing, pause) pulls no triggers; the burst waits.
    if (time().timeScale <= 0.0f) return;
    if (fireCycle_ > 0.0f) fireCycle_ = std::max(fireCycle_ - time().deltaTime, 0.0f);

    const bool clear = ShouldCheckLineOfFire() ? LineOfFireClear() : true;
    Gun* gun = motor->Weapon.get();
    if (gun && !gun->IsReloading() && gun->LoadedBullets <= 0) motor->InputReload();
    const bool reloading = gun && gun->IsReloading();
    if (!clear || reloading) return;

    if (!MayPullTrigger()) {
        // Held fire ends the burst, exactly as when not firing at all.
        EndBurst();
        return;
    }
    if (fireCycle_ > kCycleSlack) return;
    motor->InputAim(aimPoint_);
    motor->InputFire();
    shotsInBurst_ += 1;
    fireCycle_ = BurstInterval;
    if (shotsInBurst_ >= BurstSize) {
        fireCycle_ = BurstCooldown;
        shotsInBurst_ = 0;
    }
}

bool AIFire::LineOfFireClear() const {
    const CharacterMotor* motor = motor_.get();
    const Gun* gun = motor ? motor->Weapon.get() : nullptr;
    glm::vec3 from = transform().position() + glm::vec3(0.0f, kEyeHeight, 0.0f);
    if (gun) from = gun->Muzzle ? gun->Muzzle->position() : gun->transform().position();
    return !LineBlocked(world(), from, aimPoint_, ObstacleMask, &gameObject(), nullptr);
}

void AIFire::EndBurst() {
    shotsInBurst_ = 0;
    fireCycle_ = 0.0f;
}

}  // namespace kit
