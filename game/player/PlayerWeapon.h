#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "kits/first_person/Weapon.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine
namespace kit {
class BodyPartDamage;
}
class MissionControl;
class GunScope;

// One row of the sniper table: range, rounds (in the gun, per clip and to
// reload) and the zoom slider's bounds.
struct SniperRow {
    float range;
    int rounds;
    float sliderMin;
    float sliderMax;
};
// The row of `sniperGunIndex`, or null for an index outside the table.
const SniperRow* SniperTableRow(int sniperGunIndex);

// The player's first-person gun with the game's additions: the gun-shop
// settings and upgrades that reach the mission (sniper table, range and
// magazine levels), the silencer and fire sound, the scope, and what a
// hit on a character does (the slow-motion bullet, the head-shot reward).
class PlayerWeapon : public kit::Weapon {
public:
    bool isSniperGun = false;
    int sniperGunIndex = 0;  // row of the sniper table
    std::string gunName;     // prefix of its magazine upgrade key
    engine::Ref<engine::GameObject> silencer;
    std::vector<engine::AudioClip> fireAudioClip;                // 0: plain, 1: silenced
    bool scopeImage = false;                                     // uses the sniper scope overlay
    std::vector<engine::Ref<engine::GameObject>> ObjectsToHide;  // hidden in the scope
    bool enableSlowMotionEffect = false;
    engine::Template slowMotionBullet;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // The rounds the gun holds after its upgrades (for the HUD and tests).
    bool upgradesApplied() const { return upgradesApplied_; }
    // How far the gun reaches once drawn in a mission, before any range
    // upgrade: a sniper rifle its table row, any other gun its own range.
    float DrawnRange() const;

protected:
    void OnCharacterHit(const engine::PhysicsHit& hit, float damageAmount,
                        const glm::vec3& direction) override;

private:
    engine::Routine ApplyUpgradesAfterDraw();
    void ApplyUpgrades();
    bool ChoosesSlowMotion(const kit::BodyPartDamage& part) const;
    // While a slow-motion bullet flies, a click skips it and fires nothing.
    bool HoldsFire() const override;
    void StartSlowMotionBullet(const engine::PhysicsHit& hit, kit::BodyPartDamage& part,
                               float damageAmount, const glm::vec3& direction);
    void PayHeadShot();
    MissionControl* FindGamePlay();
    engine::Slider* ZoomSlider();
    // Says a problem with this gun's stored values once per mission.
    void SayOnce(int which, const std::string& line);

    engine::Ref<MissionControl> gamePlay_;
    engine::Ref<GunScope> scope_;
    bool upgradesApplied_ = false;
    unsigned said_ = 0;
};
