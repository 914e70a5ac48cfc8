/*
 * Ties the type and field names used in content to the C++ behaviours of the firing points, in one
 * pass over the registry. The field strings are separate literals from the members they point to,
 * so renaming a member in C++ leaves its registered name as it was.
 */
#include "game/mission/PointsTypes.h"

#include "engine/content/Registry.h"
#include "game/enemies/DoorLock.h"
#include "game/enemies/MissionAIFire.h"
#include "game/mission/CharacterHealth.h"
#include "game/mission/LevelManager.h"
#include "game/mission/TargetObjective.h"
#include "game/player/PlayerAutoMovement.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

void RegisterMissionPointTypes(engine::TypeRegistry& registry) {
    // The four flags are added on top of the inherited health table. TargetObjective reads three
    // of them, all but IsAlly, when it counts the last group.
    registry.Register<CharacterHealth>("CharacterHealth")
        .Inherit(registry.Table<kit::HealthBase>("HealthBase"))
        .Field("IsPlayer", &CharacterHealth::IsPlayer)
        .Field("IsAlly", &CharacterHealth::IsAlly)
        .Field("IsCivilian", &CharacterHealth::IsCivilian)
        .Field("IsPrisonDoor", &CharacterHealth::IsPrisonDoor);
    registry.Register<LevelManager>("LevelManager")
        .Field("targetsContainer", &LevelManager::targetsContainer);
    // TargetObjective::Awake resets `targetsContainer` and `target`, so values set before it runs
    // do not last. `count` is kept and picks the starting point.
    registry.Register<TargetObjective>("TargetObjective")
        .Field("count", &TargetObjective::count)
        .Field("targetsContainer", &TargetObjective::targetsContainer)
        .Field("target", &TargetObjective::target)
        .Field("coverManager", &TargetObjective::coverManager)
        .Field("playerAutoMovement", &TargetObjective::playerAutoMovement)
        .Field("levelManager", &TargetObjective::levelManager);
    registry.Register<PlayerAutoMovement>("PlayerAutoMovement")
        .Field("thirdPersonInput", &PlayerAutoMovement::thirdPersonInput)
        .Field("thirdPersonController", &PlayerAutoMovement::thirdPersonController)
        .Field("targetObjective", &PlayerAutoMovement::targetObjective);
    registry.Register<MissionAIFire>("MissionAIFire")
        .Inherit(registry.Table<kit::AIFire>("AIFire"));
    registry.Register<DoorLock>("DoorLock");
}
