#pragma once

// The physics layers the game's content and code agree on, named once.
// Which objects sit on them is scene content; the rules that read them rely
// only on these numbers.
namespace kit::layer {

inline constexpr int kWorld = 0;              // world props: ground, walls, cover, barrels
inline constexpr int kBreakable = 1;          // what the player's gun breaks on a hit
inline constexpr int kNoBulletMark = 9;       // takes no bullet mark
inline constexpr int kGunnerTarget = 10;      // also in the helicopter gunner's sight
inline constexpr int kPlayerBody = 11;        // the player's body collider
inline constexpr int kCharacters = 13;        // soldiers, allies, civilians, prison locks
inline constexpr int kPlayerSecondBody = 20;  // the player's second body collider

}  // namespace kit::layer
