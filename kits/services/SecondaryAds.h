#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The secondary ad network as the game sees it: video placements by id,
// each either ready or not, whose content is shown with an optional finish
// callback. The simulator (SecondaryAdNetwork) implements it; on a phone
// the vendor's SDK would sit behind the same calls. Callbacks come on the
// main thread, from DispatchEvents.
namespace kit {

enum class AdShowResult { Failed, Skipped, Finished };

class SecondaryShowAdContent;

// What a placement holds. Only a show-ad content can be shown.
class SecondaryPlacementContent {
public:
    virtual ~SecondaryPlacementContent();
    virtual bool ready() const = 0;
    virtual SecondaryShowAdContent* AsShowAdContent() { return nullptr; }
};

class SecondaryShowAdContent : public SecondaryPlacementContent {
public:
    using FinishCallback = std::function<void(AdShowResult)>;

    SecondaryShowAdContent* AsShowAdContent() override { return this; }
    virtual void Show() = 0;
    virtual void Show(FinishCallback finished) = 0;
};

class SecondaryAds {
public:
    virtual ~SecondaryAds();
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(std::string_view placementId) = 0;
    // Null for a placement the network does not know.
    virtual std::shared_ptr<SecondaryPlacementContent> GetPlacementContent(
        std::string_view placementId) = 0;
    // Runs the callbacks that have come in; once per frame on the main thread.
    virtual void DispatchEvents() = 0;
};

}  // namespace kit
