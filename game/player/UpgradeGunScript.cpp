/*
 * Reads three bought levels for gunName from the progress store and adds fixed bonuses to the
 * gun's current values. Nothing marks them as given, so two calls with a damage upgrade add 10,
 * not 5.
 */
#include "game/player/UpgradeGunScript.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/core/ProgressKeys.h"
#include "kits/third_person/Gun.h"

namespace {

constexpr int kMagazineStep = 1;  // rounds
constexpr float kDamageStep = 5.0f;
constexpr float kRangeStep = 50.0f;  // world units

// Any bought level counts the same: the step does not grow with it.
bool Upgraded(int level) {
    return level >= 1 && level <= 5;
}

}  // namespace

void UpgradeGunScript::Start() {
    _gun.Reset(GetComponent<kit::Gun>());
    if (!_gun)
        log().Info(
            fmt::format("\"{}\" has no gun to upgrade on its object; its upgrades are not applied.",
                        gameObject().Path()));
}

void UpgradeGunScript::UpgradeWeapon() {
    // The fresh lookup lets this work even before Start has filled _gun.
    kit::Gun* gun = _gun ? _gun.get() : GetComponent<kit::Gun>();
    engine::World& w = world();
    if (!gun || !w.hasStore()) return;
    engine::ProgressStore& store = w.store();
    if (Upgraded(store.GetInt(ProgressKeys::GunMagzine(gunName)))) {
        gun->MagazineSize += kMagazineStep;
        // The extra round is loaded at once: a gun at 30 of 30 becomes 31 of 31.
        gun->LoadedBullets += kMagazineStep;
    }
    if (Upgraded(store.GetInt(ProgressKeys::GunDamage(gunName)))) gun->Damage += kDamageStep;
    if (Upgraded(store.GetInt(ProgressKeys::GunRange(gunName)))) gun->Distance += kRangeStep;
}
