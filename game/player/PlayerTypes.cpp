#include "game/player/PlayerTypes.h"

#include "engine/content/Registry.h"
#include "game/mission/TargetObjective.h"
#include "game/player/PlayerAutoMovement.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    registry.Register<PlayerAutoMovement>("PlayerAutoMovement")
        .Field("thirdPersonInput", &PlayerAutoMovement::thirdPersonInput)
        .Field("thirdPersonController", &PlayerAutoMovement::thirdPersonController)
        .Field("targetObjective", &PlayerAutoMovement::targetObjective);
}
