#include "game/player/PlayerTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Slider.h"
#include "game/mission/TargetObjective.h"
#include "game/player/GunScope.h"
#include "game/player/PlayerAutoMovement.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/PlayerWeaponList.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    registry.Register<PlayerAutoMovement>("PlayerAutoMovement")
        .Field("thirdPersonInput", &PlayerAutoMovement::thirdPersonInput)
        .Field("thirdPersonController", &PlayerAutoMovement::thirdPersonController)
        .Field("targetObjective", &PlayerAutoMovement::targetObjective);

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
    registry.Register<GunScope>("GunScope")
        .Field("scopeImage", &GunScope::scopeImage)
        .Field("extraZoomSlider", &GunScope::extraZoomSlider)
        .Field("weaponList", &GunScope::weaponList)
        .Field("cameraControl", &GunScope::cameraControl);
}
