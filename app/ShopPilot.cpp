/*
 * Plays the garage shop by tapping its real buttons through the UI. BeforeFrame looks at what the
 * shop shows, answers an open dialog first, and otherwise works towards the recommended gun:
 * buying it, upgrading it or, when money runs short, going on with the best gun owned. The helpers
 * keep no plan between frames; each takes the next tap that the current panels, selection and
 * money call for, and the following call decides afresh. It ends either finished, once the loading
 * panel shows, or stopped with a problem.
 */
#include "app/ShopPilot.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/Garage.h"

namespace longshot {

namespace {

// The upgrade panel's buttons, by property.
constexpr const char* kUpgradeHandlers[Garage::kPropertyCount] = {
    "OnClickScopeUpgrade", "OnClickRangeUpgrade", "OnClickStabilityUpgrade",
    "OnClickMagzineUpgrade", "OnClickDamageUpgrade"};

}  // namespace

ShopPilot::ShopPilot(engine::World& world) : world_(world) {}

// Finds the garage and lists its buttons once, then keeps both while garage_ is set. False means
// that no garage is there yet, and BeforeFrame simply tries again on the next frame.
bool ShopPilot::Refresh() {
    if (garage_) return true;
    Garage* garage = world_.FindObjectOfType<Garage>();
    if (!garage) return false;
    garage_ = garage;
    buttons_.clear();
    std::vector<engine::Button*> buttons;
    world_.FindObjectsOfType(buttons, true);
    for (engine::Button* button : buttons) {
        for (const engine::BoundCall& call : button->onClick.calls) {
            // Buttons are known by what they call on this garage, not by their names or places in
            // the scene.
            if (!call.method || call.target.get() != garage) continue;
            // The argument is part of the key, so OnClickGunButton can have a button for each gun.
            // A call without an int argument is filed under 0.
            const int arg = call.arg.kind == engine::MethodArg::Kind::Int ? call.arg.i : 0;
            buttons_.emplace(std::make_pair(call.method->name, arg), button->gameObject().Path());
        }
    }
    return true;
}

std::string ShopPilot::ButtonFor(const std::string& method, int arg) const {
    auto it = buttons_.find({method, arg});
    return it == buttons_.end() ? std::string() : it->second;
}

// Final: once problem_ is set, BeforeFrame does nothing more.
void ShopPilot::Stop(std::string problem) {
    problem_ = std::move(problem);
    world_.log.Info(fmt::format("The shop pilot stops: {}.", problem_));
}

bool ShopPilot::TapButton(const std::string& method, int arg) {
    const std::string path = ButtonFor(method, arg);
    if (path.empty()) {
        Stop(fmt::format("the shop has no button for {}", method));
        return false;
    }
    // Counted before the click, so a refused tap counts towards the limit too.
    ++taps_;
    const engine::ClickResult result = engine::ui::Click(world_, path);
    if (result != engine::ClickResult::Clicked) {
        Stop(fmt::format("tapping {} was refused ({})", path, engine::ToString(result)));
        return false;
    }
    return true;
}

bool ShopPilot::Shown(const engine::Ref<engine::GameObject>& go) const {
    return go && go->activeInHierarchy();
}

int ShopPilot::Cash() const {
    return world_.hasStore() ? world_.store().GetInt(ProgressKeys::CurrentCash, 0) : 0;
}

int ShopPilot::Diamonds() const {
    return world_.hasStore() ? world_.store().GetInt(ProgressKeys::Diamond, 0) : 0;
}

// The bar value plus a twenty-fifth for each upgrade level: a bar of 0.5 with levels adding up to
// 5 gives 0.7. Needs garage_ set and a valid gun index.
float ShopPilot::Strength(int gun) const {
    const Garage& g = *garage_;
    float levels = 0.0f;
    for (int p = 0; p < Garage::kPropertyCount; ++p)
        levels += static_cast<float>(g.Level(gun, static_cast<Garage::Property>(p)));
    return g.details[static_cast<size_t>(gun)].objectPropertyBarValue + levels / 25.0f;
}

int ShopPilot::BestOwnedGun() const {
    const Garage& g = *garage_;
    // The recommended gun wins whenever it is owned, even over a stronger one.
    if (g.Owned(g.recommendedGunIndex)) return g.recommendedGunIndex;
    int best = -1;
    for (int gun = 0; gun < static_cast<int>(g.details.size()); ++gun) {
        // The test for `best` below 0 comes first, so Strength is not asked about gun -1. On a tie
        // the lower index stays.
        if (g.Owned(gun) && (best < 0 || Strength(gun) > Strength(best))) best = gun;
    }
    return best;
}

bool ShopPilot::ShowGun(int gun) {
    return TapButton("OnClickGunButton", gun);
}

// Takes one step for each call, in the order the shop needs: leave the upgrade panel, show the
// gun, then select it.
bool ShopPilot::GoOnWith(int gun) {
    const Garage& g = *garage_;
    if (gun < 0) {
        Stop("no gun is owned to go on with");
        return false;
    }
    if (Shown(g.upgradePanel)) return TapButton("OnClickUpgradeBack");
    if (g.selectedIndex != gun) return ShowGun(gun);
    return TapButton("OnClickSelect");
}

bool ShopPilot::TryBuying(int gun) {
    const Garage& g = *garage_;
    const Details& d = g.details[static_cast<size_t>(gun)];
    const long long missing = std::max(0LL, static_cast<long long>(d.priceInDiamond) - Diamonds());
    // The price in cash plus the cash for the diamonds still lacking. A gun at 1000 and 5
    // diamonds, with 3 in hand at 100 each, lacks 2 and costs 1200. Checking the whole sum first
    // avoids buying diamonds for a gun that stays out of reach.
    const long long cost = d.price + missing * g.diamondPrice;
    if (Cash() < cost) return false;
    // Diamonds come before the gun; later calls pass this line once enough are in hand.
    if (missing > 0) return TapButton("OnClickDiamond");
    if (Shown(g.upgradePanel)) return TapButton("OnClickUpgradeBack");
    if (g.selectedIndex != gun) return ShowGun(gun);
    return TapButton("OnClickBuy");
}

// Picks the cheapest affordable upgrade among the properties still below their requirement. False
// without a tap when there is none.
bool ShopPilot::TryUpgrading(int gun) {
    const Garage& g = *garage_;
    int best = -1;
    int bestPrice = 0;
    for (int p = 0; p < Garage::kPropertyCount; ++p) {
        const auto property = static_cast<Garage::Property>(p);
        const int level = g.Level(gun, property);
        if (static_cast<float>(level) >= g.Requirement(property)) continue;
        const int price = g.UpgradePrice(gun, property);
        if (price < 0 || price > Cash()) continue;
        // With prices 300, 200 and 200 the second is taken, as an equal price does not replace it.
        if (best < 0 || price < bestPrice) {
            best = p;
            bestPrice = price;
        }
    }
    if (best < 0) return false;
    if (g.selectedIndex != gun) return ShowGun(gun);
    if (!Shown(g.upgradePanel)) return TapButton("OnClickUpgrade");
    // `best` is a property number, so kUpgradeHandlers must keep the order of Garage::Property.
    return TapButton(kUpgradeHandlers[best]);
}

void ShopPilot::BeforeFrame() {
    if (finished_ || !problem_.empty()) return;
    if (!Refresh()) return;
    if (!looked_) {
        looked_ = true;  // the shop opens on its first frame
        return;
    }
    const Garage& g = *garage_;
    // The loading panel means the shop has accepted a choice, so the selected gun is the one the
    // run goes on with.
    if (Shown(g.loadingPanel)) {
        finished_ = true;
        chosenGun_ = g.selectedIndex;
        return;
    }
    // Keeps a shop that never moves on from being tapped for ever.
    if (taps_ >= kMaxTaps) {
        Stop(fmt::format("the shop took {} taps without going on", taps_));
        return;
    }
    // What is in front first, as a person answers a dialog before anything else.
    if (Shown(g.purchasePanel)) {
        // The order is the preference: the first button shown is tapped, so the no button is used
        // only when none of the others is up.
        for (const auto* button :
             {&g.buyYesButtonDiamond, &g.buyYesButton, &g.isOkButton, &g.buyNoButton}) {
            if (!Shown(*button)) continue;
            ++taps_;
            const engine::ClickResult result = engine::ui::Click(world_, (*button)->Path());
            if (result != engine::ClickResult::Clicked)
                Stop(fmt::format("tapping {} was refused ({})", (*button)->Path(),
                                 engine::ToString(result)));
            return;
        }
        Stop("the purchase dialog shows no button");
        return;
    }
    if (Shown(g.mandatoryUpgradePanel)) {
        TapButton("OnClickmandatoryUpgradePanelOk");
        return;
    }
    if (Shown(g.upgradeInfoPanel)) {
        // The pilot chooses only the gun it means to go on with.
        TapButton("OnClickSelectaAndContinue");
        return;
    }
    const int rec = g.recommendedGunIndex;
    // Nothing is spent on a gun that already meets the mission's needs.
    if (g.Owned(rec) && g.MeetsRequirement(rec)) {
        GoOnWith(rec);
        return;
    }
    if (!g.Owned(rec)) {
        if (!TryBuying(rec)) GoOnWith(BestOwnedGun());
        return;
    }
    // Each call makes one move towards an upgrade until the requirement is met. If none can be
    // paid for, BestOwnedGun gives back this same gun, since it is owned.
    if (!TryUpgrading(rec)) GoOnWith(BestOwnedGun());
}

}  // namespace longshot
