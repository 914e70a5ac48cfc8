#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "kits/third_person/HealthBase.h"

namespace kit {
class CharacterMotor;
}
class DoorLock;
class MissionControl;

// The health of every cover-shooter character in a mission (player, enemies,
// allies, civilians, prison-door locks), with the mission's death rules: an
// enemy's death counts a kill and takes it out of its point's group, and the
// player's, an ally's or a civilian's death raises its outcome flag.
class CharacterHealth : public kit::HealthBase {
public:
    // Roles, set in the scene; none of them set means an enemy.
    bool IsPlayer = false;
    bool IsAlly = false;
    bool IsCivilian = false;
    bool IsPrisonDoor = false;

    engine::Ref<kit::CharacterMotor> _motor;  // on the same object
    engine::Ref<DoorLock> _doorLock;          // prison doors only
    engine::Ref<MissionControl> _gamePlay;    // the player only

    void Awake() override;
    void LateUpdate() override;

    // Applies damage; at 0 the character dies by the rules of its role.
    void Deal(float amount, bool isHead);
    void Deal(float amount) override { Deal(amount, false); }
    void OnTakenHit(const kit::Hit& hit) override;

private:
    void Die(bool isHead);
    void OpenPrisonDoor();
    // The mission controller, looked up again when it was not found yet.
    MissionControl* FindGamePlay();
    // Leaves the point's group 2 s after death, and the scene 2 s later.
    engine::Routine DetachAfterDeath();
    // Counts the last point's enemies down, but never below 1.
    engine::Routine CountDownLastPoint();
};
