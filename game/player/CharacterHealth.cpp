/*
 * Turns hits into the mission's outcome for each role. OnTakenHit passes a hit to Deal, which
 * lowers the health and, when it reaches 0, goes to Die for a character or OpenPrisonDoor for a
 * lock. Those write the results into the world's GameConstantsLocal. An enemy's death also starts
 * two timed routines, one lowering the last point's counter and one taking the body out of its
 * group, which TargetObjective waits for.
 */
#include "game/player/CharacterHealth.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/MissionControl.h"
#include "game/player/DoorLock.h"
#include "kits/third_person/CharacterMotor.h"

void CharacterHealth::Awake() {
    kit::HealthBase::Awake();  // remembers the starting health, joins the registry
    _motor.Reset(GetComponent<kit::CharacterMotor>());
    if (IsPrisonDoor) {
        _doorLock.Reset(GetComponent<DoorLock>());
        if (!_doorLock || !_motor)
            log().Info(fmt::format(
                "The prison door \"{}\" has no {}; shooting it opens nothing.", gameObject().Path(),
                !_doorLock ? "door lock (DoorLock)" : "motor to count the lock as on"));
    }
    if (IsPlayer) _gamePlay.Reset(world().FindObjectOfType<MissionControl>());
}

void CharacterHealth::LateUpdate() {
    // Without this exit, regeneration would lift a dead character's health above 0 again.
    if (_isDead) return;
    Health = std::clamp(Health + Regeneration * time().deltaTime, 0.0f, MaxHealth);
    NotifyChanged();
}

void CharacterHealth::Deal(float amount, bool isHead) {
    // A character already at 0 is not dealt with again.
    if (Health <= 0.0f || !IsTakingDamage) return;
    // The clamp absorbs overkill: 10 health hit for 8 at a multiplier of 2 ends at 0, not -6.
    Health = std::clamp(Health - DamageMultiplier * amount, 0.0f, MaxHealth);
    NotifyChanged();
    if (Health > 0.0f) return;
    // A prison door may have a motor too, so the role decides the branch. Die uses `_motor`
    // unchecked and relies on this test; a character without a motor stays at 0 with no death
    // rules run.
    if (_motor && !IsPrisonDoor)
        Die(isHead);
    else if (IsPrisonDoor)
        OpenPrisonDoor();
}

void CharacterHealth::OnTakenHit(const kit::Hit& hit) {
    Deal(hit.Damage, hit.IsHead);
    // The player's indicator is set even when Deal ignored the damage, for example while
    // IsTakingDamage is false.
    if (IsPlayer && hit.Attacker) {
        if (MissionControl* gp = FindGamePlay())
            gp->SetEnemyDisplayIndicator(&hit.Attacker->transform());
    }
}

void CharacterHealth::Die(bool isHead) {
    _motor->Die();
    if (!_isDead) {
        _isDead = true;
        Died.Invoke();
    }
    engine::Log& out = log();
    if (IsPlayer) {
        GameConstantsLocal::Of(world()).PlayerKilled = true;
        out.Info("Player killed.");
    } else if (!IsCivilian && !IsAlly) {
        // The body stays in its group for 2 s, so the counter routine below, which waits 1.5 s,
        // normally acts before the point can count as empty.
        StartRoutine(DetachAfterDeath());
        GameConstantsLocal::Of(world()).enemiesKilledCount += 1;
        out.Info("Update Kill Count.");
        if (isHead) {
            if (MissionControl* gp = FindGamePlay()) gp->HeadshotAnim();
            out.Info("This is your Headshot.");
        }
        StartRoutine(CountDownLastPoint());
    } else {
        if (IsCivilian) {
            GameConstantsLocal::Of(world()).CivilianKilled = true;
            out.Info("Civilian killed.");
        }
        if (IsAlly) {
            GameConstantsLocal::Of(world()).AllyKilled = true;
            out.Info("Ally killed.");
        }
    }
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(false);
}

void CharacterHealth::OpenPrisonDoor() {
    // The lock's motor counts as alive while the lock is on.
    if (!_doorLock || !_motor || !_motor->IsAlive) return;
    _motor->IsAlive = false;  // so the door opens once
    _doorLock->AskCiviliansToRun();
    GameConstantsLocal::Of(world()).CivilianReleased = true;
    log().Info("Open Prison Door.");
}

MissionControl* CharacterHealth::FindGamePlay() {
    // Only the player looks the controller up at set-up; an enemy needs it
    // for its headshot, and the controller may wake after the player.
    if (!_gamePlay) _gamePlay.Reset(world().FindObjectOfType<MissionControl>());
    return _gamePlay.get();
}

engine::Routine CharacterHealth::DetachAfterDeath() {
    co_await engine::Wait(2.0f);
    // Leaving the parent is what lets the sequencer see the group as empty; the object itself is
    // destroyed 2 s later, about 4 s after death.
    transform().SetParent(nullptr);
    world().Destroy(&gameObject(), 2.0f);
}

engine::Routine CharacterHealth::CountDownLastPoint() {
    co_await engine::Wait(1.5f);
    // Three deaths from a counter of 3 give 2, 1 and 1. The same test keeps a death at a counter
    // of 0 from making it negative.
    if (GameConstantsLocal::Of(world()).enemiesToBeKilledLastPoint >= 2)
        GameConstantsLocal::Of(world()).enemiesToBeKilledLastPoint -= 1;
}
