#pragma once

#include "kits/first_person/DeathFade.h"

// The first-person kit's death fade in a mission: once the screen is dark
// from the player's death, a mission still running ends at once with the
// failed panel (no end pause). A mission that had already ended keeps its
// own end screens; the fade then only hides again.
class MissionDeathFade : public kit::DeathFade {
protected:
    void OnFadedOut() override;
};
