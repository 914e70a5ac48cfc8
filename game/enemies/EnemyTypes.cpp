#include "game/enemies/EnemyTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Image.h"
#include "game/enemies/DoorLock.h"
#include "game/enemies/EnableAllyHealthBar.h"
#include "game/enemies/MissionAIFire.h"
#include "game/enemies/MissionHealthBar.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/HealthBar.h"

void RegisterEnemyTypes(engine::TypeRegistry& registry) {
    registry.Register<MissionAIFire>("MissionAIFire")
        .Inherit(registry.Table<kit::AIFire>("AIFire"));
    registry.Register<DoorLock>("DoorLock");
    registry.Register<MissionHealthBar>("MissionHealthBar")
        .Inherit(registry.Table<kit::HealthBar>("HealthBar"))
        .Field("playerHealthImage", &MissionHealthBar::playerHealthImage)
        .Field("enemyHealthImage", &MissionHealthBar::enemyHealthImage)
        .Field("ReviveBtn", &MissionHealthBar::ReviveBtn);
    registry.Register<EnableAllyHealthBar>("EnableAllyHealthBar")
        .Field("AllyHealth", &EnableAllyHealthBar::AllyHealth)
        .Field("ZoomButton", &EnableAllyHealthBar::ZoomButton);
}
