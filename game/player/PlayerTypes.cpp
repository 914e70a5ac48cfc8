/*
 * Tells the type registry which player-side components data can create and which of their members
 * it can fill in or call. RegisterPlayerTypes goes through the types in turn: Field ties a name to
 * a member, Method ties one to a function, Inherit brings in a kit type's table, and Custom hands
 * the reading to a function of its own. Custom serves WeaponEffects, whose mark lists must agree
 * with an object pool that may be read later. That check is therefore deferred rather than made
 * while reading.
 */
#include "game/player/PlayerTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Slider.h"
#include "game/player/BulletCamera.h"
#include "game/player/CamAndWeapAnims.h"
#include "game/player/CameraSwitching.h"
#include "game/player/CivilianMovement.h"
#include "game/player/GrenadeObject.h"
#include "game/player/GunScope.h"
#include "game/player/MissionGun.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/PlayerWeaponList.h"
#include "game/player/SlowMotionBullet.h"
#include "game/player/SniperPronePosition.h"
#include "game/player/UpgradeGunScript.h"
#include "game/player/WeaponEffects.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/services/ObjectPool.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/Projectile.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

namespace {

// A list of pool indices for marks, checked against the pool once every
// object of the file exists: an index the pool does not hold is refused.
template <std::vector<int> WeaponEffects::*List>
bool MarkList(WeaponEffects& fx, const engine::Json& j, engine::LoadContext& ctx,
              std::string& err) {
    // A malformed list fails at once and queues no pool check. The list is a template argument, so
    // one body serves the eight mark lists, each instance being an ordinary function that Custom
    // can take.
    if (!engine::FieldCodec<std::vector<int>>::Read(j, fx.*List, ctx, err)) return false;
    const WeaponEffects* self = &fx;
    // poolReference is read when the deferred check runs, not now, so objectPool may come after
    // the marks in the data. The lambda keeps the address of the component, which must therefore
    // stay in place until then.
    ctx.Defer([self](engine::LoadContext& c, std::string& e) {
        return WeaponEffects::CheckMarkList(self->*List, self->poolReference, c, e);
    });
    return true;
}

}  // namespace

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    // A civilian may go without targetToMove: Start then logs that it stays where it stands when
    // released.
    registry.Register<CivilianMovement>("CivilianMovement")
        .Field("targetToMove", &CivilianMovement::targetToMove);
    // The quoted names are separate from the C++ identifiers, so renaming a member does not change
    // what the data has to say, while changing the string does.
    registry.Register<UpgradeGunScript>("UpgradeGunScript")
        .Field("gunName", &UpgradeGunScript::gunName)
        .Method("UpgradeWeapon", &UpgradeGunScript::UpgradeWeapon);
    registry.Register<CameraSwitching>("CameraSwitching")
        .Field("Cameras", &CameraSwitching::Cameras)
        .Method("EnableSecondCam", &CameraSwitching::EnableSecondCam)
        .Method("EnableThirsCam", &CameraSwitching::EnableThirsCam);
    registry.Register<SniperPronePosition>("SniperPronePosition")
        .Field("normalController", &SniperPronePosition::normalController)
        .Field("proneController", &SniperPronePosition::proneController);
    registry.Register<CamAndWeapAnims>("CamAndWeapAnims")
        .Field("camPosAnim", &CamAndWeapAnims::camPosAnim)
        .Field("camAngleAnim", &CamAndWeapAnims::camAngleAnim)
        .Field("weapPosAnim", &CamAndWeapAnims::weapPosAnim)
        .Field("weapAngleAnim", &CamAndWeapAnims::weapAngleAnim);

    // The fields below are those PlayerWeapon adds to the kit's table. fireAudioClip is used by
    // position: Start takes entry 0 for the loud gun and entry 1 for the silent one.
    registry.Register<PlayerWeapon>("PlayerWeapon")
        .Inherit(registry.Table<kit::Weapon>("Weapon"))
        .Field("isSniperGun", &PlayerWeapon::isSniperGun)
        .Field("sniperGunIndex", &PlayerWeapon::sniperGunIndex)
        .Field("gunName", &PlayerWeapon::gunName)
        .Field("silencer", &PlayerWeapon::silencer)
        .Field("fireAudioClip", &PlayerWeapon::fireAudioClip)
        .Field("scopeImage", &PlayerWeapon::scopeImage)
        .Field("ObjectsToHide", &PlayerWeapon::ObjectsToHide)
        .Field("enableSlowMotionEffect", &PlayerWeapon::enableSlowMotionEffect)
        .Field("slowMotionBullet", &PlayerWeapon::slowMotionBullet);
    registry.Register<PlayerWeaponList>("PlayerWeaponList")
        .Inherit(registry.Table<kit::WeaponList>("WeaponList"));
    // weaponList and cameraControl may be left out, as Start looks them up. A zoomSteps of 0 or
    // less turns the wheel zoom off, and extraZoomShare is held between 0.05 and 1 when used, so 0
    // acts as 0.05.
    registry.Register<GunScope>("GunScope")
        .Field("scopeImage", &GunScope::scopeImage)
        .Field("extraZoomSlider", &GunScope::extraZoomSlider)
        .Field("weaponList", &GunScope::weaponList)
        .Field("cameraControl", &GunScope::cameraControl)
        .Field("zoomSteps", &GunScope::zoomSteps)
        .Field("extraZoomShare", &GunScope::extraZoomShare);
    registry.Register<WeaponEffects>("WeaponEffects")
        .Field("dirtImpact", &WeaponEffects::dirtImpact)
        .Field("metalImpact", &WeaponEffects::metalImpact)
        .Field("woodImpact", &WeaponEffects::woodImpact)
        .Field("waterImpact", &WeaponEffects::waterImpact)
        .Field("glassImpact", &WeaponEffects::glassImpact)
        .Field("fleshImpact", &WeaponEffects::fleshImpact)
        .Field("stoneImpact", &WeaponEffects::stoneImpact)
        .Field("explosion", &WeaponEffects::explosion)
        .Field("npcTracerParticles", &WeaponEffects::npcTracerParticles)
        .Field("playerTracerParticles", &WeaponEffects::playerTracerParticles)
        .Field("bubbleParticles", &WeaponEffects::bubbleParticles)
        .Custom("dirtMarksID", MarkList<&WeaponEffects::dirtMarksID>)
        .Custom("metalMarksID", MarkList<&WeaponEffects::metalMarksID>)
        .Custom("woodMarksID", MarkList<&WeaponEffects::woodMarksID>)
        .Custom("glassMarksID", MarkList<&WeaponEffects::glassMarksID>)
        .Custom("stoneMarksID", MarkList<&WeaponEffects::stoneMarksID>)
        .Custom("dirtMarksMeleeID", MarkList<&WeaponEffects::dirtMarksMeleeID>)
        .Custom("metalMarksMeleeID", MarkList<&WeaponEffects::metalMarksMeleeID>)
        .Custom("woodMarksMeleeID", MarkList<&WeaponEffects::woodMarksMeleeID>)
        .Field("defaultImpactSounds", &WeaponEffects::defaultImpactSounds)
        .Field("metalImpactSounds", &WeaponEffects::metalImpactSounds)
        .Field("woodImpactSounds", &WeaponEffects::woodImpactSounds)
        .Field("waterImpactSounds", &WeaponEffects::waterImpactSounds)
        .Field("glassImpactSounds", &WeaponEffects::glassImpactSounds)
        .Field("fleshImpactSounds", &WeaponEffects::fleshImpactSounds)
        .Field("stoneImpactSounds", &WeaponEffects::stoneImpactSounds)
        .Field("defaultImpactSoundsMelee", &WeaponEffects::defaultImpactSoundsMelee)
        .Field("metalImpactSoundsMelee", &WeaponEffects::metalImpactSoundsMelee)
        .Field("woodImpactSoundsMelee", &WeaponEffects::woodImpactSoundsMelee)
        .Field("fleshImpactSoundsMelee", &WeaponEffects::fleshImpactSoundsMelee)
        .Field("stoneImpactSoundsMelee", &WeaponEffects::stoneImpactSoundsMelee)
        .Custom("objectPool", [](WeaponEffects& fx, const engine::Json& j, engine::LoadContext& ctx,
                                 std::string& err) {
            // The text of the reference is kept beside the resolved pool, for CheckMarkList to use
            // later. Any other kind of value leaves poolReference as it was, and the codec below
            // decides whether the read succeeds.
            if (j.is_string()) fx.poolReference = j.get<std::string>();
            return engine::FieldCodec<engine::Ref<kit::ObjectPool>>::Read(j, fx.objectPool, ctx,
                                                                          err);
        });
    registry.Register<GrenadeObject>("GrenadeObject")
        .Field("fuseTimeAmt", &GrenadeObject::fuseTimeAmt)
        .Field("explosive", &GrenadeObject::explosive);
    // While one of these is found in the world, PlayerWeapon::HoldsFire answers true and
    // ChoosesSlowMotion refuses a second one.
    registry.Register<SlowMotionBullet>("SlowMotionBullet")
        .Field("maxLifetime", &SlowMotionBullet::maxLifetime)
        .Field("maxSpeed", &SlowMotionBullet::maxSpeed)
        .Field("accel", &SlowMotionBullet::accel)
        .Field("bulletDisableTime", &SlowMotionBullet::bulletDisableTime)
        .Field("bulletHitParticle", &SlowMotionBullet::bulletHitParticle)
        .Field("maxFlightTime", &SlowMotionBullet::maxFlightTime)
        .Field("shortTimeShare", &SlowMotionBullet::shortTimeShare);
    registry.Register<BulletCamera>("BulletCamera")
        .Field("followDistance", &BulletCamera::followDistance)
        .Field("height", &BulletCamera::height)
        .Field("side", &BulletCamera::side)
        .Field("standOff", &BulletCamera::standOff)
        .Field("trailWidth", &BulletCamera::trailWidth)
        .Field("trailLength", &BulletCamera::trailLength);
    // It can be created by name but offers no settings or callable methods.
    registry.Register<CallRequiredFire>("CallRequiredFire");
    // Leaving FollowBullet unset keeps the gun to ordinary shots, and so does data that starts
    // fireOnce as true.
    registry.Register<MissionGun>("MissionGun")
        .Inherit(registry.Table<kit::Gun>("Gun"))
        .Field("FollowBullet", &MissionGun::FollowBullet)
        .Field("followBulletCount", &MissionGun::followBulletCount)
        .Field("fireOnce", &MissionGun::fireOnce);
    // The hit counter, startWaiter and the references to the frozen target change during play, so
    // they are not settable here.
    registry.Register<MissionProjectile>("MissionProjectile")
        .Inherit(registry.Table<kit::Projectile>("Projectile"))
        .Field("bulletFollowCam", &MissionProjectile::bulletFollowCam)
        .Field("bulletMesh", &MissionProjectile::bulletMesh);
}
