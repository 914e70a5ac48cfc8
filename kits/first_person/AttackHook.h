#pragma once

namespace kit {

// The enemy AI's trigger: the game's gunfire behaviour beside the AI
// implements it (bursts, aim, damage). The AI calls Fire once per attack.
class AttackHook {
public:
    virtual ~AttackHook() = default;
    virtual void Fire() = 0;
    // Stops every routine of the gunfire and switches it off.
    virtual void StopCharacter() = 0;
    // Switches it on again after a stop the character lived through.
    virtual void ResumeCharacter() {}
};

}  // namespace kit
