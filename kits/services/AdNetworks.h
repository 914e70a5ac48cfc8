#pragma once

#include <memory>

#include "kits/services/AdFill.h"
#include "kits/services/AdScreen.h"
#include "kits/services/PrimaryAds.h"
#include "kits/services/SecondaryAds.h"

namespace engine {
class World;
}

namespace kit {

class PrimaryAdNetwork;
class SecondaryAdNetwork;

// The two ad networks of a world (a per-world service). They start as the
// simulators with the fill Ready; a phone build would hand in the vendors'
// SDKs with SetPrimary / SetSecondary. Whoever owns the ads calls
// DispatchEvents once per frame, on the main thread.
class AdNetworks {
public:
    explicit AdNetworks(engine::World& world);
    ~AdNetworks();

    static AdNetworks& Of(engine::World& world);

    PrimaryAds& primary() { return *primary_; }
    SecondaryAds& secondary() { return *secondary_; }
    void SetPrimary(std::unique_ptr<PrimaryAds> network);
    void SetSecondary(std::unique_ptr<SecondaryAds> network);

    // The simulators while they serve; null once a real network replaced one.
    PrimaryAdNetwork* primarySimulator() const { return primarySim_; }
    SecondaryAdNetwork* secondarySimulator() const { return secondarySim_; }
    // Sets the simulators' fill for a run (`--ads MODE`). Skip and Late
    // are about the secondary network's videos, which a rewarded request
    // reaches only when the primary network has none: with them the primary
    // simulator gets no fill, so the secondary really answers.
    void SetFill(AdFill fill);
    // The simulators draw their videos on the world's AdScreen (the window),
    // watched by `viewer`; without this (headless) they keep their timing.
    void ShowOnScreen(AdViewer viewer);

    void DispatchEvents();

private:
    std::unique_ptr<PrimaryAds> primary_;
    std::unique_ptr<SecondaryAds> secondary_;
    PrimaryAdNetwork* primarySim_ = nullptr;
    SecondaryAdNetwork* secondarySim_ = nullptr;
};

}  // namespace kit
