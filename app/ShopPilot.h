#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class Garage;

namespace longshot {

// Plays the gun shop headless the way a person would, one tap a frame
// through ui::Click:
// - the recommended gun owned and upgraded as the mission asks: take it;
// - otherwise spend on the recommendation as far as the balance goes: buy
//   the gun (single diamonds first with cash when only they are short),
//   then its cheapest missing levels while the cash lasts; take it once it
//   meets the requirement;
// - when that is not enough, go on with the best gun owned: the recommended
//   one when owned, else the strongest (the shop's overall bar). Cash is
//   kept for the recommendation rather than spent on another gun.
// It reads the screen the way a player does (the gun on show, the badge,
// prices, balances, levels, which panel is open) and never writes game
// state. Dialogs it did not mean to open are closed with their OK or No.
class ShopPilot {
public:
    // A shop that takes more taps than this is left alone and reported.
    static constexpr int kMaxTaps = 400;

    explicit ShopPilot(engine::World& world);

    // Looks and taps once; call before every frame while the shop is loaded
    // (the first call only looks: the shop opens on its first frame).
    void BeforeFrame();

    // The shop is on its way to the mission (its loading screen shows).
    bool finished() const { return finished_; }
    // Why the pilot stopped without finishing, or empty.
    const std::string& problem() const { return problem_; }
    int taps() const { return taps_; }
    // The gun it went on with, or -1 before it did.
    int chosenGun() const { return chosenGun_; }

private:
    bool Refresh();
    // The path of the button bound to the shop's `method` (with `arg`), or empty.
    std::string ButtonFor(const std::string& method, int arg = 0) const;
    bool TapButton(const std::string& method, int arg = 0);
    bool Shown(const engine::Ref<engine::GameObject>& go) const;
    int Cash() const;
    int Diamonds() const;
    // Strength as the overall bar shows it: base plus a 25th per level.
    float Strength(int gun) const;
    int BestOwnedGun() const;
    // One step towards going on with `gun`.
    bool GoOnWith(int gun);
    bool ShowGun(int gun);
    // One step of buying the recommended gun; false when it cannot be afforded.
    bool TryBuying(int gun);
    // One step of buying the cheapest affordable missing level of `gun`.
    bool TryUpgrading(int gun);
    void Stop(std::string problem);

    engine::World& world_;
    engine::Ref<Garage> garage_;
    // Buttons by the shop handler and argument they are bound to.
    std::map<std::pair<std::string, int>, std::string> buttons_;
    bool looked_ = false;
    bool finished_ = false;
    std::string problem_;
    int taps_ = 0;
    int chosenGun_ = -1;
};

}  // namespace longshot
