#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "kits/PhysicsLayers.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace kit {

class BodyPartDamage;
class CharacterDamage;
class ShotEffects;
struct DamageInfo;
class WeaponList;
class FirstPersonPlayer;

// One first-person gun (or the knife, or the grenade hand). A shot casts a
// ray per projectile from the aim transform (the camera) with the weapon's
// spread, deals the hit's damage to the receiver the hit object carries
// (chosen by its layer), pushes loose bodies, and shows the impact and the
// tracer through the scene's ShotEffects. The game adds its own rules by
// overriding the hooks (OnCharacterHit, OnShotFired).
class Weapon : public engine::Behaviour {
public:
    // --- Content ---------------------------------------------------------
    std::string weaponName;     // for traces and logs
    float damage = 30.0f;       // per hit; dealt as a whole number
    float meleeDamage = 60.0f;  // per melee blow
    float force = 200.0f;       // push on a loose body
    float range = 150.0f;       // world units
    int bulletsLeft = 30;       // rounds in the gun
    int bulletsPerClip = 30;    // rounds a full gun holds
    int bulletsToReload = 30;   // rounds one reload puts in
    int ammo = 9999;            // spare rounds
    float reloadTime = 2.0f;    // seconds of game time
    float fireRate = 0.1f;      // seconds between shots
    bool semiAuto = false;      // one shot per trigger pull
    float zoomFOV = 30.0f;      // degrees while zoomed
    bool zoomIsPossible = true;
    bool silentShots = false;  // silenced
    engine::AudioClip fireSnd;
    engine::AudioClip reloadSnd;  // as a reload starts
    engine::AudioClip emptySnd;   // the trigger pulled on an empty gun
    int projectileCount = 1;      // rays per shot
    float shotSpread = 0.0f;      // half-width of the random offset per unit of range
    float tracerDist = 2.5f;      // world units ahead of the muzzle the tracer starts
    float tracerDistSwim = 1.0f;  // the same under water (bubbles)
    // Melee: a knife swings instead of shooting.
    bool meleeWeapon = false;
    float meleeRange = 1.6f;       // world units
    float meleeSwingDelay = 0.0f;  // seconds from the swing to the blow; 0: at once
    // Thrown: the grenade hand throws an object instead of shooting.
    bool thrownWeapon = false;
    engine::Template thrownObject;
    float throwSpeed = 15.0f;  // world units per second
    float fuseTime = 3.0f;     // seconds of game time, set on each thrown object with a fuse
    float throwAngle = 0.0f;   // degrees above the line of sight the throw leaves at
    bool haveWeapon = false;   // owned; the weapon list sets it
    engine::LayerMask hitMask = engine::kAllLayers & ~engine::LayerBit(layer::kPlayerBody) &
                                ~engine::LayerBit(layer::kPlayerSecondBody);
    engine::Ref<engine::Transform> aimTransform;  // the ray's start; the main camera when unset
    engine::Ref<engine::Transform> muzzle;  // the tracer's start; the aim transform when unset

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // One trigger pull: fires if the weapon is ready. Returns whether a shot
    // (or blow or throw) left the weapon. An empty gun starts reloading.
    bool Fire();
    // Starts a reload unless one runs, the gun is full or no spare rounds are left.
    bool Reload();
    bool reloading() const { return reloadLeft_ > 0.0f; }
    bool inMelee() const { return inMelee_; }
    bool ReadyToFire() const;
    // The list this weapon belongs to (its slot), or null.
    WeaponList* list() const { return list_.get(); }
    int shotsFired() const { return shotsFired_; }

    // The hit handling of one ray, exposed so the game can route hits its
    // own way: deals the damage by layer and shows the effects.
    void HandleHit(const engine::PhysicsHit& hit, const glm::vec3& direction, bool secondRay);

protected:
    // Layer 13: the character and body-part receivers. The game overrides
    // this to hand head shots to its slow-motion bullet and pay rewards.
    virtual void OnCharacterHit(const engine::PhysicsHit& hit, float damageAmount,
                                const glm::vec3& direction);
    // After a shot's rays are handled (trace lines, hooks).
    virtual void OnShotFired() {}
    // After a reload finished.
    virtual void OnReloaded() {}
    // True while the game holds the trigger back (a shot it is showing);
    // Fire then fires nothing.
    virtual bool HoldsFire() const { return false; }

    // Deals damage to the character and body-part receivers on `target`
    // whose AI runs, and updates the hit marker for each.
    void DamageCharacter(engine::GameObject& target, float damageAmount,
                         const glm::vec3& direction);
    // One receiver: the shot direction, the aim's position as the attacker
    // position, this weapon as the attacker, by the player, no blast.
    void DamageCharacterOnly(CharacterDamage& receiver, float damageAmount,
                             const glm::vec3& direction);
    void DamageBodyPart(BodyPartDamage& receiver, float damageAmount, const glm::vec3& direction);
    FirstPersonPlayer* player() const;
    engine::Transform* AimTransform() const;
    ShotEffects* Effects();
    float WholeDamage() const;

private:
    friend class WeaponList;
    void Shoot();
    void MeleeBlow();
    void Throw();
    void ShowImpact(const engine::PhysicsHit& hit, bool melee);
    void Trace(const engine::PhysicsHit* hit, float damageAmount);
    DamageInfo ShotDamage(float damageAmount, const glm::vec3& direction);

    engine::Ref<WeaponList> list_;
    engine::Ref<engine::AudioSource> audio_;
    double nextFire_ = 0.0;
    float reloadLeft_ = 0.0f;
    float meleeLeft_ = 0.0f;  // seconds until the pending blow lands
    bool inMelee_ = false;
    int fleshHits_ = 0;  // flesh hits of the current shot
    int shotsFired_ = 0;
};

}  // namespace kit
