/*
 * Binds the kit's components to the names content uses for them, so that a loader can fill their
 * public fields. A plain field goes straight to its member, while a value with a rule to keep goes
 * through a custom reader, which returns false and leaves a message in err when the rule is
 * broken. Rules that concern the value alone are checked at once. The first weapon's range depends
 * on another field, so its check is deferred until the slots are in.
 */
#include "kits/first_person/FirstPersonTypes.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DeathFade.h"
#include "kits/first_person/DecalFade.h"
#include "kits/first_person/DropOnHit.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/FirstPersonInput.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/LeanColliderDamage.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/third_person/HealthBase.h"

namespace engine {
// Pairs each stance with its text form. The specialisation belongs with the template in namespace
// engine, and it has to be declared before anything below instantiates EnumNames for Stance. A
// stance added to the enum has no name here until it gets a row of its own.
template <>
struct EnumNames<kit::Walker::Stance> {
    static constexpr std::pair<kit::Walker::Stance, const char*> names[] = {
        {kit::Walker::Stance::Stand, "Stand"},
        {kit::Walker::Stance::Crouch, "Crouch"},
        {kit::Walker::Stance::Prone, "Prone"},
    };
};
}  // namespace engine

namespace kit {

namespace {

// The weapon slots: every entry must name a weapon.
bool ReadWeaponSlots(WeaponList& list, const engine::Json& j, engine::LoadContext& ctx,
                     std::string& err) {
    using Codec = engine::FieldCodec<std::vector<engine::Ref<Weapon>>>;
    // The slots are read before the null check, so after a failure below list.weapons may already
    // hold the new entries.
    if (!Codec::Read(j, list.weapons, ctx, err)) return false;
    // The check looks at the raw JSON, not at the references read from it. With a weapon in the
    // first entry and null in the second, it reports slot 1, since slots count from zero.
    for (size_t i = 0; i < j.size(); ++i) {
        if (j[i].is_null()) {
            err = ctx.Error("slot " + std::to_string(i) + " names no weapon");
            return false;
        }
    }
    return true;
}

// The slot drawn at start-up must be one of the list's, checked once the
// slots have been read.
bool ReadFirstWeapon(WeaponList& list, const engine::Json& j, engine::LoadContext& ctx,
                     std::string& err) {
    // Only the form of the number is settled here; its range has to wait for the deferred step.
    if (!engine::FieldCodec<int>::Read(j, list.firstWeapon, ctx, err)) return false;
    // The lambda runs after this call has returned, so it copies a pointer to the component, which
    // must still exist when the deferred checks run.
    WeaponList* target = &list;
    // Fields may come in either order: when firstWeapon is read before weapons, slotCount() does
    // not count the new slots yet, and an immediate check would refuse a good value.
    ctx.Defer([target](engine::LoadContext& c, std::string& e) {
        // With 3 slots, 0 to 2 pass while -1 and 3 fail. With no slots even 0 fails, so content
        // that sets firstWeapon needs at least one weapon.
        if (target->firstWeapon < 0 || target->firstWeapon >= target->slotCount()) {
            e = c.Error("slot " + std::to_string(target->firstWeapon) + " is outside the " +
                        std::to_string(target->slotCount()) + " weapon slots");
            return false;
        }
        return true;
    });
    return true;
}

// Reads the number of rays a shot casts and refuses 0 and negative counts at load, where the error
// can still point at the content. No deferral is needed, because the rule concerns this value
// alone.
bool ReadProjectileCount(Weapon& w, const engine::Json& j, engine::LoadContext& ctx,
                         std::string& err) {
    if (!engine::FieldCodec<int>::Read(j, w.projectileCount, ctx, err)) return false;
    if (w.projectileCount < 1) {
        err = ctx.Error("a shot casts at least 1 projectile");
        return false;
    }
    return true;
}

}  // namespace

// The quoted names are the content format. A member can be renamed in C++ as long as its string
// stays the same, but changing a string breaks the content that uses it. Each block stands for one
// component and needs its members to be accessible from here.
void RegisterFirstPersonTypes(engine::TypeRegistry& registry) {
    // The only type here that also exposes a method, so StartFade can be reached by name as well
    // as from code.
    registry.Register<DeathFade>("DeathFade")
        .Field("fadeObject", &DeathFade::fadeObject)
        .Field("fadeImage", &DeathFade::fadeImage)
        .Field("fadeColor", &DeathFade::fadeColor)
        .Field("fadeTime", &DeathFade::fadeTime)
        .Field("hideDelay", &DeathFade::hideDelay)
        .Method("StartFade", &DeathFade::StartFade);

    // Only projectileCount has a custom reader. The other fields get no range check at load, so
    // the weapon's own code deals with special values: Reload, for example, turns a reloadTime of
    // 0 into a tiny positive time.
    registry.Register<Weapon>("Weapon")
        .Field("weaponName", &Weapon::weaponName)
        .Field("damage", &Weapon::damage)
        .Field("meleeDamage", &Weapon::meleeDamage)
        .Field("force", &Weapon::force)
        .Field("range", &Weapon::range)
        .Field("bulletsLeft", &Weapon::bulletsLeft)
        .Field("bulletsPerClip", &Weapon::bulletsPerClip)
        .Field("bulletsToReload", &Weapon::bulletsToReload)
        .Field("ammo", &Weapon::ammo)
        .Field("reloadTime", &Weapon::reloadTime)
        .Field("fireRate", &Weapon::fireRate)
        .Field("semiAuto", &Weapon::semiAuto)
        .Field("zoomFOV", &Weapon::zoomFOV)
        .Field("zoomIsPossible", &Weapon::zoomIsPossible)
        .Field("silentShots", &Weapon::silentShots)
        .Field("fireSnd", &Weapon::fireSnd)
        .Field("reloadSnd", &Weapon::reloadSnd)
        .Field("emptySnd", &Weapon::emptySnd)
        .Custom("projectileCount", ReadProjectileCount)
        .Field("shotSpread", &Weapon::shotSpread)
        .Field("tracerDist", &Weapon::tracerDist)
        .Field("tracerDistSwim", &Weapon::tracerDistSwim)
        .Field("meleeWeapon", &Weapon::meleeWeapon)
        .Field("meleeRange", &Weapon::meleeRange)
        .Field("meleeSwingDelay", &Weapon::meleeSwingDelay)
        .Field("thrownWeapon", &Weapon::thrownWeapon)
        .Field("thrownObject", &Weapon::thrownObject)
        .Field("throwSpeed", &Weapon::throwSpeed)
        .Field("fuseTime", &Weapon::fuseTime)
        .Field("throwAngle", &Weapon::throwAngle)
        .Field("haveWeapon", &Weapon::haveWeapon)
        .Field("hitMask", &Weapon::hitMask)
        .Field("aimTransform", &Weapon::aimTransform)
        .Field("muzzle", &Weapon::muzzle);
    // Both readers are needed together: one refuses an empty slot entry, the other a firstWeapon
    // outside the list, so a first slot set in content always names a weapon.
    registry.Register<WeaponList>("WeaponList")
        .Custom("weapons", ReadWeaponSlots)
        .Custom("firstWeapon", ReadFirstWeapon)
        .Field("playerObj", &WeaponList::playerObj);

    registry.Register<FirstPersonInput>("FirstPersonInput")
        .Field("weaponList", &FirstPersonInput::weaponList)
        .Field("cameraControl", &FirstPersonInput::cameraControl)
        .Field("walker", &FirstPersonInput::walker)
        .Field("gunSlotOffset", &FirstPersonInput::gunSlotOffset);
    // healthPool and walker may be left out of content. Awake searches for them only when they are
    // unset, so a reference given here wins.
    registry.Register<FirstPersonPlayer>("FirstPersonPlayer")
        .Field("healthPool", &FirstPersonPlayer::healthPool)
        .Field("walker", &FirstPersonPlayer::walker)
        .Field("weaponObj", &FirstPersonPlayer::weaponObj)
        .Field("hitMarkerTime", &FirstPersonPlayer::hitMarkerTime);
    // The stance is private behind SetStance and so cannot be bound as a field. leaning is not
    // bound at all, so it starts as false and changes only from code.
    registry.Register<Walker>("Walker")
        .Field("standEyeHeight", &Walker::standEyeHeight)
        .Field("crouchEyeHeight", &Walker::crouchEyeHeight)
        .Field("proneEyeHeight", &Walker::proneEyeHeight)
        .Field("capsuleHeight", &Walker::capsuleHeight)
        .Field("leanObj", &Walker::leanObj)
        .Field("holdingBreath", &Walker::holdingBreath)
        .Custom("stance",
                [](Walker& w, const engine::Json& j, engine::LoadContext& ctx, std::string& err) {
                    // Starting from the current stance gives s a valid value before the codec
                    // writes to it. SetStance runs only after a successful read, so a bad name
                    // leaves the walker as it was.
                    Walker::Stance s = w.stance();
                    if (!engine::FieldCodec<Walker::Stance>::Read(j, s, ctx, err)) return false;
                    w.SetStance(s);
                    return true;
                });
    registry.Register<CameraControl>("CameraControl")
        .Field("playerObj", &CameraControl::playerObj)
        .Field("weaponList", &CameraControl::weaponList)
        .Field("thirdPersonActive", &CameraControl::thirdPersonActive)
        .Field("zoomSpeed", &CameraControl::zoomSpeed);

    // target and lastVisibleTargetPosition are public but not bound, because Update works them
    // out. The player references can be left out when the scene has a FirstPersonPlayer, since
    // Start fills them in.
    registry.Register<NpcAI>("NpcAI")
        .Field("playerTransform", &NpcAI::playerTransform)
        .Field("playerObj", &NpcAI::playerObj)
        .Field("FPSWalker", &NpcAI::FPSWalker)
        .Field("eyeHeight", &NpcAI::eyeHeight)
        .Field("targetEyeHeight", &NpcAI::targetEyeHeight)
        .Field("searchMask", &NpcAI::searchMask)
        .Field("listenRange", &NpcAI::listenRange)
        .Field("attackRange", &NpcAI::attackRange)
        .Field("shootRange", &NpcAI::shootRange)
        .Field("huntPlayer", &NpcAI::huntPlayer)
        .Field("playerAttacked", &NpcAI::playerAttacked)
        .Field("shootDelay", &NpcAI::shootDelay)
        .Field("turnSpeed", &NpcAI::turnSpeed);

    // Content has to use the key victom letter for letter, as it is bound here.
    registry.Register<CharacterDamage>("CharacterDamage")
        .Field("hitPoints", &CharacterDamage::hitPoints)
        .Field("victom", &CharacterDamage::victom)
        .Field("aiComponent", &CharacterDamage::aiComponent)
        .Field("healthPool", &CharacterDamage::healthPool);
    registry.Register<BodyPartDamage>("BodyPartDamage")
        .Field("characterDamage", &BodyPartDamage::characterDamage)
        .Field("damageMultiplier", &BodyPartDamage::damageMultiplier)
        .Field("isHead", &BodyPartDamage::isHead)
        .Field("headShotClip", &BodyPartDamage::headShotClip);
    registry.Register<BreakableObject>("BreakableObject")
        .Field("hitPoints", &BreakableObject::hitPoints)
        .Field("brokenObject", &BreakableObject::brokenObject);
    registry.Register<ExplosiveObject>("ExplosiveObject")
        .Field("hitPoints", &ExplosiveObject::hitPoints)
        .Field("radius", &ExplosiveObject::radius)
        .Field("explosionDamage", &ExplosiveObject::explosionDamage)
        .Field("explosionForce", &ExplosiveObject::explosionForce)
        .Field("damageDelay", &ExplosiveObject::damageDelay)
        .Field("removeDelay", &ExplosiveObject::removeDelay)
        .Field("explosionSnd", &ExplosiveObject::explosionSnd)
        .Field("mesh", &ExplosiveObject::mesh)
        .Field("health", &ExplosiveObject::health);
    registry.Register<MineExplosion>("MineExplosion")
        .Field("radius", &MineExplosion::radius)
        .Field("explosionDamage", &MineExplosion::explosionDamage)
        .Field("explosionForce", &MineExplosion::explosionForce);
    // Has no fields to set, but must be registered all the same for content to attach it by name.
    registry.Register<DropOnHit>("DropOnHit");
    // player and walker are optional, since Awake searches the parents for them. damageMultiplier
    // scales what reaches the player, not the total the collider keeps.
    registry.Register<LeanColliderDamage>("LeanColliderDamage")
        .Field("player", &LeanColliderDamage::player)
        .Field("walker", &LeanColliderDamage::walker)
        .Field("damageMultiplier", &LeanColliderDamage::damageMultiplier);
    registry.Register<DecalFade>("DecalFade")
        .Field("parentObjTransform", &DecalFade::parentObjTransform)
        .Field("myObjTransform", &DecalFade::myObjTransform)
        .Field("markDuration", &DecalFade::markDuration)
        .Field("fadeDuration", &DecalFade::fadeDuration);
}

}  // namespace kit
