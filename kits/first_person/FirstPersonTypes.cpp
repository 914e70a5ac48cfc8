#include "kits/first_person/FirstPersonTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Image.h"
#include "kits/first_person/DeathFade.h"

namespace kit {

void RegisterFirstPersonTypes(engine::TypeRegistry& registry) {
    registry.Register<DeathFade>("DeathFade")
        .Field("fadeObject", &DeathFade::fadeObject)
        .Field("fadeImage", &DeathFade::fadeImage)
        .Field("fadeColor", &DeathFade::fadeColor)
        .Field("fadeTime", &DeathFade::fadeTime)
        .Field("hideDelay", &DeathFade::hideDelay)
        .Method("StartFade", &DeathFade::StartFade);
}

}  // namespace kit
