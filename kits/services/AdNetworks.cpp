/*
 * Holds a world's two ad networks, each through an owning interface pointer plus a raw simulator
 * pointer to the same object. The setters replace both together, and SetFill and ShowOnScreen pass
 * over a network whose simulator pointer is null.
 */
#include "kits/services/AdNetworks.h"

#include "engine/core/World.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"

namespace kit {

AdNetworks::AdNetworks(engine::World& world) {
    auto primary = std::make_unique<PrimaryAdNetwork>(world);
    // Taken before the move, which empties the local pointer.
    primarySim_ = primary.get();
    primary_ = std::move(primary);
    auto secondary = std::make_unique<SecondaryAdNetwork>(world);
    secondarySim_ = secondary.get();
    secondary_ = std::move(secondary);
}

AdNetworks::~AdNetworks() = default;

AdNetworks& AdNetworks::Of(engine::World& world) {
    return world.Service<AdNetworks>();
}

void AdNetworks::SetPrimary(std::unique_ptr<PrimaryAds> network) {
    // Null is refused because DispatchEvents and the accessors dereference the pointer unchecked.
    if (!network) return;
    primary_ = std::move(network);
    primarySim_ = dynamic_cast<PrimaryAdNetwork*>(primary_.get());
}

void AdNetworks::SetSecondary(std::unique_ptr<SecondaryAds> network) {
    if (!network) return;
    secondary_ = std::move(network);
    secondarySim_ = dynamic_cast<SecondaryAdNetwork*>(secondary_.get());
}

void AdNetworks::SetFill(AdFill fill) {
    const bool secondaryMode = fill == AdFill::Skip || fill == AdFill::Late;
    // Skip becomes None here and stays Skip for the secondary; Ready and None reach both
    // unchanged.
    if (primarySim_) primarySim_->SetFill(secondaryMode ? AdFill::None : fill);
    if (secondarySim_) secondarySim_->SetFill(fill);
}

void AdNetworks::ShowOnScreen(AdViewer viewer) {
    if (primarySim_) primarySim_->ShowOnScreen(viewer);
    if (secondarySim_) secondarySim_->ShowOnScreen(viewer);
}

void AdNetworks::DispatchEvents() {
    primary_->DispatchEvents();
    secondary_->DispatchEvents();
}

}  // namespace kit
