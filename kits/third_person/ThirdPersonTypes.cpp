/*
 * Fills the type registry with the kit's components, tying each content name to a class and its
 * listed names to members through member pointers. All of it happens in one function, with one
 * chained statement per class. The strings are separate from the C++ identifiers: renaming a
 * member requires an edit here, but the string should stay, or content using the old name no
 * longer matches. State that the components work out for themselves at run time is mostly left
 * out.
 */
#include "kits/third_person/ThirdPersonTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Image.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Crosshair.h"
#include "kits/third_person/EnemyAI.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/HealthBar.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Projectile.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

namespace kit {

void RegisterThirdPersonTypes(engine::TypeRegistry& r) {
    // Resurrect is registered through Method because it is a function to call; the other entries
    // here go through Field. Games build on this table by its name, so changing the string affects
    // them too.
    r.Register<HealthBase>("HealthBase")
        .Field("Health", &HealthBase::Health)
        .Field("MaxHealth", &HealthBase::MaxHealth)
        .Field("Regeneration", &HealthBase::Regeneration)
        .Field("DamageMultiplier", &HealthBase::DamageMultiplier)
        .Field("IsTakingDamage", &HealthBase::IsTakingDamage)
        .Field("Changed", &HealthBase::Changed)
        .Field("Died", &HealthBase::Died)
        .Field("Resurrected", &HealthBase::Resurrected)
        .Method("Resurrect", &HealthBase::Resurrect);
    // Member names belong to their own class's entry, so Target here and Target on HealthBar do
    // not clash.
    r.Register<BodyPart>("BodyPart")
        .Field("Target", &BodyPart::Target)
        .Field("IsHead", &BodyPart::IsHead)
        .Field("DamageScale", &BodyPart::DamageScale);
    r.Register<Actor>("Actor").Field("Side", &Actor::Side).Field("IsAlive", &Actor::IsAlive);
    r.Register<CharacterMotor>("CharacterMotor")
        .Field("WalkSpeed", &CharacterMotor::WalkSpeed)
        .Field("RunSpeed", &CharacterMotor::RunSpeed)
        .Field("SprintSpeed", &CharacterMotor::SprintSpeed)
        .Field("TurnSpeed", &CharacterMotor::TurnSpeed)
        .Field("CoverSearchRadius", &CharacterMotor::CoverSearchRadius)
        .Field("IsAlive", &CharacterMotor::IsAlive)
        .Field("Weapon", &CharacterMotor::Weapon)
        .Field("Grenades", &CharacterMotor::Grenades);
    // The current yaw, pitch and zoom state are not listed, since Start and LateUpdate maintain
    // them. Pitch limits given by content already apply in Start, which clamps to them.
    r.Register<ThirdPersonInput>("ThirdPersonInput")
        .Field("Camera", &ThirdPersonInput::Camera)
        .Field("CameraDistance", &ThirdPersonInput::CameraDistance)
        .Field("CameraOffset", &ThirdPersonInput::CameraOffset)
        .Field("MinPitch", &ThirdPersonInput::MinPitch)
        .Field("MaxPitch", &ThirdPersonInput::MaxPitch)
        .Field("FreeCameraRotation", &ThirdPersonInput::FreeCameraRotation)
        .Field("ZoomFieldOfView", &ThirdPersonInput::ZoomFieldOfView);
    // The order of Weapons matters: slot numbers index it directly and next or previous steps
    // through it. The motor, input and health references are absent because Awake finds them on
    // the same object.
    r.Register<ThirdPersonController>("ThirdPersonController")
        .Field("Weapons", &ThirdPersonController::Weapons)
        .Field("EquipRequest", &ThirdPersonController::EquipRequest);
    // Projectile in this list is the gun's own member, not the class registered under the same
    // name below.
    r.Register<Gun>("Gun")
        .Field("Name", &Gun::Name)
        .Field("Damage", &Gun::Damage)
        .Field("Distance", &Gun::Distance)
        .Field("Rate", &Gun::Rate)
        .Field("MagazineSize", &Gun::MagazineSize)
        .Field("LoadedBullets", &Gun::LoadedBullets)
        .Field("ReloadDuration", &Gun::ReloadDuration)
        .Field("Projectile", &Gun::Projectile)
        .Field("Muzzle", &Gun::Muzzle)
        .Field("HitMask", &Gun::HitMask);
    // Only the tuning values are listed; direction, distances and hit record are written by
    // Launch. With the defaults, a bullet that meets nothing covers 100 units at 10 a second and
    // is retired after about 10 seconds.
    r.Register<Projectile>("Projectile")
        .Field("Speed", &Projectile::Speed)
        .Field("MaxDistance", &Projectile::MaxDistance);
    r.Register<AIFire>("AIFire")
        .Field("BurstSize", &AIFire::BurstSize)
        .Field("BurstInterval", &AIFire::BurstInterval)
        .Field("BurstCooldown", &AIFire::BurstCooldown)
        .Field("ObstacleMask", &AIFire::ObstacleMask);
    r.Register<EnemyAI>("EnemyAI")
        .Field("SightRange", &EnemyAI::SightRange)
        .Field("AimHeight", &EnemyAI::AimHeight)
        .Field("TargetSearchInterval", &EnemyAI::TargetSearchInterval);
    r.Register<HealthBar>("HealthBar")
        .Field("Target", &HealthBar::Target)
        .Field("FillImage", &HealthBar::FillImage)
        .Field("Value", &HealthBar::Value);
    // Registered by name alone, so content can refer to the type but has no fields to set through
    // this table.
    r.Register<Crosshair>("Crosshair");
}

}  // namespace kit
