#pragma once

namespace kit {

// A thrown object that goes off by itself: the game's grenade behaviour
// implements it, and the thrown weapon sets the fuse on each one it throws.
class Fuse {
public:
    virtual ~Fuse() = default;
    virtual void SetFuse(float seconds) = 0;
};

}  // namespace kit
