/*
 * Describes the components of the mission end to the content registry. Each string is the name
 * content uses and each member pointer is the C++ side of it, so a member can be renamed freely
 * while its string stays. Base tables are fetched by name from the same registry, which makes the
 * order of registration matter.
 */
#include "game/mission/MissionEndTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnableAllyHealthBar.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/MissionDeathFade.h"
#include "game/mission/PanelAnimation.h"
#include "kits/first_person/DeathFade.h"
#include "kits/third_person/HealthBar.h"

void RegisterMissionEndTypes(engine::TypeRegistry& registry) {
    // Only the three fields that MissionHealthBar adds are listed; the rest come with the
    // inherited table.
    registry.Register<MissionHealthBar>("MissionHealthBar")
        .Inherit(registry.Table<kit::HealthBar>("HealthBar"))
        .Field("playerHealthImage", &MissionHealthBar::playerHealthImage)
        .Field("enemyHealthImage", &MissionHealthBar::enemyHealthImage)
        .Field("ReviveBtn", &MissionHealthBar::ReviveBtn);

    registry.Register<EnableAllyHealthBar>("EnableAllyHealthBar")
        .Field("AllyHealth", &EnableAllyHealthBar::AllyHealth)
        .Field("ZoomButton", &EnableAllyHealthBar::ZoomButton);

    registry.Register<PanelAnimation>("PanelAnimation")
        .Field("length", &PanelAnimation::length)
        .Field("onComplete", &PanelAnimation::onComplete);

    // The first-person kit has no registration of its own yet; its death
    // fade is registered here with the mission's version of it.
    registry.Register<kit::DeathFade>("DeathFade")
        .Field("fadeObject", &kit::DeathFade::fadeObject)
        .Field("fadeImage", &kit::DeathFade::fadeImage)
        .Field("fadeColor", &kit::DeathFade::fadeColor)
        .Field("fadeTime", &kit::DeathFade::fadeTime)
        .Field("hideDelay", &kit::DeathFade::hideDelay)
        .Method("StartFade", &kit::DeathFade::StartFade);
    // Has to follow the DeathFade registration above, whose table it fetches. The class only
    // overrides OnFadedOut, so it has no fields to add.
    registry.Register<MissionDeathFade>("MissionDeathFade")
        .Inherit(registry.Table<kit::DeathFade>("DeathFade"));
}
