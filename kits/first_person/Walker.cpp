/*
 * Switches the stance and derives the eye height from it; Stand leaves the switch and shares the
 * final return.
 */
#include "kits/first_person/Walker.h"

namespace kit {

void Walker::ToggleCrouch() {
    stance_ = stance_ == Stance::Stand ? Stance::Crouch : Stance::Stand;
}

float Walker::EyeHeight() const {
    switch (stance_) {
        case Stance::Crouch:
            return crouchEyeHeight;
        case Stance::Prone:
            return proneEyeHeight;
        case Stance::Stand:
            break;
    }
    return standEyeHeight;
}

}  // namespace kit
