#include "game/player/PlayerWeaponList.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/core/MissionControl.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "kits/first_person/Weapon.h"
#include "kits/third_person/ThirdPersonController.h"

void PlayerWeaponList::OnStartUp() {
    for (size_t i = 1; i < weapons.size(); ++i)
        if (weapons[i]) weapons[i]->haveWeapon = true;
    if (world().scenes().activeScene().buildIndex == SceneIndex::GunShop)
        log().Info("Give Weapons to the Player");
    else
        log().Info("Give Weapons to the Player in gameplay");
}

void PlayerWeaponList::OnStartUpEnd() {
    if (world().scenes().activeScene().buildIndex != SceneIndex::Mission || !world().hasStore())
        return;
    const int gun = world().store().GetInt(ProgressKeys::SelectedVehicle, 0);
    // Wide arithmetic: a stored value near the int limit must not wrap into a slot.
    const long long slot = static_cast<long long>(gun) + kCatalogueOffset;
    if (slot >= kCatalogueOffset && slot < slotCount() && SelectWeapon(static_cast<int>(slot)))
        return;
    // The mission controller tells a stored gun outside the player's
    // inventory once for the whole rig; the list adds no second line then.
    if (const MissionControl* gp = world().FindObjectOfType<MissionControl>();
        gp && gp->playerCharacter) {
        const auto guns = static_cast<long long>(gp->playerCharacter->Weapons.size());
        if (gun < 0 || gun >= guns) return;
    }
    log().Info(fmt::format(
        "Stored gun {} has no weapon slot among the rig's {}; the player keeps weapon slot {}.",
        gun, slotCount(), currentWeapon()));
}
