/*
 * Enters the enemy, ally and mission component classes into the engine's type registry, pairing
 * text names with member pointers so that content can set the fields by name. A derived class
 * takes over the field table of its base, looked up by name, and then adds whatever fields it has
 * of its own. Plain fields need only a name and a member, while the material list goes through a
 * custom reader that also checks its length. The code keeps no state between calls, so what it
 * demands is order: a base table has to be there before a derived class inherits it.
 */
#include "game/enemies/EnemyTypes.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/CameraVisibleObjects.h"
#include "game/enemies/DestroyCrashedHelicopter.h"
#include "game/enemies/EdgeClimbTriggerActivate.h"
#include "game/enemies/EnemyDisplayManager.h"
#include "game/enemies/EnemyHealth.h"
#include "game/enemies/HeliControler.h"
#include "game/enemies/IkControllerScientist.h"
#include "game/enemies/LevelMarkers.h"
#include "game/enemies/MissionAIFire.h"
#include "game/enemies/MissionCharacterDamage.h"
#include "game/enemies/MissionExplosiveObject.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/enemies/NPCAttack.h"
#include "game/enemies/NPCAttackHeli.h"
#include "game/enemies/ReviveAnimationCalling.h"
#include "game/enemies/Rotate.h"
#include "game/enemies/SecurityBreachHadler.h"
#include "game/enemies/SetEnemyTextureAndOutlineColor.h"
#include "game/enemies/SquadAllyBar.h"
#include "game/player/CivilianMovement.h"
#include "game/player/DoorLock.h"
#include "game/player/WeaponEffects.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/HealthBar.h"

namespace {

// An enemy's materials come three at a time, one per mission range.
bool ReadEnemyMaterials(SetEnemyTextureAndOutlineColor& s, const engine::Json& j,
                        engine::LoadContext& ctx, std::string& err) {
    using Codec = engine::FieldCodec<std::vector<engine::Ref<engine::Material>>>;
    // The codec gets the same err, so its failure is handed back without adding a second message.
    if (!Codec::Read(j, s.enemyMaterials, ctx, err)) return false;
    // The count is a minimum: a list one short of kMaterialCount is refused, while a longer one
    // passes and keeps its extra entries.
    if (static_cast<int>(s.enemyMaterials.size()) <
        SetEnemyTextureAndOutlineColor::kMaterialCount) {
        // The short list is already stored in s by now, so a false result must stop the caller
        // from using it.
        err = ctx.Error(fmt::format("needs {} materials, one per mission range, not {}",
                                    SetEnemyTextureAndOutlineColor::kMaterialCount,
                                    s.enemyMaterials.size()));
        return false;
    }
    return true;
}

}  // namespace

// The strings are separate from the members they stand beside: renaming a member does not change
// the key, and changing a string changes the key content has to use. Spellings such as
// waypointsHoder and heliParticals are therefore part of the content format.
void RegisterEnemyTypes(engine::TypeRegistry& registry) {
    // No field is added because the class only overrides two decisions of kit::AIFire; the base
    // table covers all its content.
    registry.Register<MissionAIFire>("MissionAIFire")
        .Inherit(registry.Table<kit::AIFire>("AIFire"));
    registry.Register<DoorLock>("DoorLock")
        .Field("civilians", &DoorLock::civilians)
        .Field("prisonDoor", &DoorLock::prisonDoor);
    registry.Register<SecurityBreachHadler>("SecurityBreachHadler")
        .Field("bar", &SecurityBreachHadler::bar)
        .Field("setBarValue", &SecurityBreachHadler::setBarValue);
    registry.Register<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
        .Field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
    registry.Register<Rotate>("Rotate").Field("angle", &Rotate::angle);
    registry.Register<IkControllerScientist>("IkControllerScientist")
        .Field("leftHandSetting", &IkControllerScientist::leftHandSetting)
        .Field("RightHandSetting", &IkControllerScientist::RightHandSetting);
    // A method is exposed here instead of a field, so it can be reached by name.
    registry.Register<ReviveAnimationCalling>("ReviveAnimationCalling")
        .Method("CallFromAnimation", &ReviveAnimationCalling::CallFromAnimation);
    registry.Register<LookingTowardsEnemy>("LookingTowardsEnemy");
    registry.Register<SetShader>("SetShader");
    // The two low-health flags are private state and have no entry. An enemyHealthImage without a
    // ReviveBtn is still filled but gives no warning.
    registry.Register<MissionHealthBar>("MissionHealthBar")
        .Inherit(registry.Table<kit::HealthBar>("HealthBar"))
        .Field("playerHealthImage", &MissionHealthBar::playerHealthImage)
        .Field("enemyHealthImage", &MissionHealthBar::enemyHealthImage)
        .Field("ReviveBtn", &MissionHealthBar::ReviveBtn);
    RegisterSquadAllyBar(registry);
    // Only tuning values and effect references are listed; the shot timer, burst counters and
    // cached components are set by NPCAttack while it runs.
    registry.Register<NPCAttack>("NPCAttack")
        .Field("inaccuracy", &NPCAttack::inaccuracy)
        .Field("fireRate", &NPCAttack::fireRate)
        .Field("burstShots", &NPCAttack::burstShots)
        .Field("randomShots", &NPCAttack::randomShots)
        .Field("force", &NPCAttack::force)
        .Field("damage", &NPCAttack::damage)
        .Field("isMeleeAttack", &NPCAttack::isMeleeAttack)
        .Field("muzzleFlash", &NPCAttack::muzzleFlash)
        .Field("firesnd", &NPCAttack::firesnd)
        .Field("fireFxRandPitch", &NPCAttack::fireFxRandPitch);
    // Inherits the table filled by the NPCAttack registration just above, so keep the two in this
    // order.
    registry.Register<NPCAttackHeli>("NPCAttackHeli")
        .Inherit(registry.Table<NPCAttack>("NPCAttack"));
    // searchMask is public but has no entry, so content cannot move it away from kSearchMask.
    // Flight state such as targetwaypoint and isDestroyed is left out too.
    registry.Register<HeliControler>("HeliControler")
        .Field("waypointsHoder", &HeliControler::waypointsHoder)
        .Field("waypoints", &HeliControler::waypoints)
        .Field("waypointRadius", &HeliControler::waypointRadius)
        .Field("damping", &HeliControler::damping)
        .Field("speed", &HeliControler::speed)
        .Field("loop", &HeliControler::loop)
        .Field("faceHeading", &HeliControler::faceHeading)
        .Field("notMoving", &HeliControler::notMoving)
        .Field("topRotor", &HeliControler::topRotor)
        .Field("backRotor", &HeliControler::backRotor)
        .Field("startFireRadiousMin", &HeliControler::startFireRadiousMin)
        .Field("startFireRadiousMax", &HeliControler::startFireRadiousMax)
        .Field("eyeHeight", &HeliControler::eyeHeight);
    // This isHelicopter is separate from the one in EnemyHealth; a helicopter that has both
    // components needs both set.
    registry.Register<MissionExplosiveObject>("MissionExplosiveObject")
        .Inherit(registry.Table<kit::ExplosiveObject>("ExplosiveObject"))
        .Field("isHelicopter", &MissionExplosiveObject::isHelicopter)
        .Field("heliParticals", &MissionExplosiveObject::heliParticals)
        .Field("destroyedHelicopter", &MissionExplosiveObject::destroyedHelicopter);
    registry.Register<DestroyCrashedHelicopter>("DestroyCrashedHelicopter");
    registry.Register<MissionCharacterDamage>("MissionCharacterDamage")
        .Inherit(registry.Table<kit::CharacterDamage>("CharacterDamage"));
    // A plain Field would accept a list of any length; the custom reader makes a short one fail at
    // load.
    registry.Register<SetEnemyTextureAndOutlineColor>("SetEnemyTextureAndOutlineColor")
        .Custom("enemyMaterials", ReadEnemyMaterials)
        .Field("setInt", &SetEnemyTextureAndOutlineColor::setInt);
    // The damage receivers and enemyMaxHitPoints have no entry, as the component obtains them at
    // run time.
    registry.Register<EnemyHealth>("EnemyHealth")
        .Field("enemyHealthObject", &EnemyHealth::enemyHealthObject)
        .Field("enemyHealthBar", &EnemyHealth::enemyHealthBar)
        .Field("isHelicopter", &EnemyHealth::isHelicopter);
    // The marker lists are public members but hold only run-time state, so they stay out of the
    // table.
    registry.Register<EnemyDisplayManager>("EnemyDisplayManager")
        .Field("HealthPrototype", &EnemyDisplayManager::HealthPrototype)
        .Field("ArrowPrototype", &EnemyDisplayManager::ArrowPrototype)
        .Field("Player", &EnemyDisplayManager::Player)
        .Field("Offset", &EnemyDisplayManager::Offset)
        .Field("headHeight", &EnemyDisplayManager::headHeight)
        .Field("scopeOverlay", &EnemyDisplayManager::scopeOverlay)
        .Field("poolSize", &EnemyDisplayManager::poolSize);
    registry.Register<CameraVisibleObjects>("CameraVisibleObjects")
        .Field("check", &CameraVisibleObjects::check);
}
