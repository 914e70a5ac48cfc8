#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kits/services/AdEvent.h"

// The primary ad network as the game sees it: banner, interstitial and one
// shared rewarded-video object, each loaded with a request. The simulator
// (PrimaryAdNetwork) implements it; on a phone the vendor's SDK would sit
// behind the same calls. Events are raised on the main thread, from
// DispatchEvents, never inside the call that causes them.
namespace kit {

enum class AdGender { Unknown, Male, Female };

struct AdDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

// What an ad load asks for: test devices and targeting. Built with
// PrimaryAdRequestBuilder.
struct PrimaryAdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    AdGender gender = AdGender::Unknown;
    std::optional<AdDate> birthday;
    std::optional<bool> childDirected;  // unset: the request says nothing either way
    std::vector<std::pair<std::string, std::string>> extras;
};

class PrimaryAdRequestBuilder {
public:
    PrimaryAdRequestBuilder& AddTestDevice(std::string deviceId);
    PrimaryAdRequestBuilder& AddKeyword(std::string keyword);
    PrimaryAdRequestBuilder& SetGender(AdGender gender);
    PrimaryAdRequestBuilder& SetBirthday(AdDate date);
    PrimaryAdRequestBuilder& TagForChildDirectedTreatment(bool childDirected);
    PrimaryAdRequestBuilder& AddExtra(std::string key, std::string value);
    PrimaryAdRequest Build() const { return request_; }

private:
    PrimaryAdRequest request_;
};

enum class BannerSize {
    Smart,  // the screen's full width, the height the network picks for it
};
enum class BannerPosition { Top, Bottom };

// The five events a banner or an interstitial raises.
struct PrimaryAdEvents {
    AdEvent<> loaded;
    AdEvent<std::string_view> failedToLoad;  // the network's message
    AdEvent<> opening;
    AdEvent<> closed;
    AdEvent<> leavingApplication;
};

class PrimaryBanner {
public:
    virtual ~PrimaryBanner();
    virtual void LoadAd(const PrimaryAdRequest& request) = 0;
    virtual void Show() = 0;
    // After this the banner raises nothing more and shows nothing.
    virtual void Destroy() = 0;

    PrimaryAdEvents events;
};

class PrimaryInterstitial {
public:
    virtual ~PrimaryInterstitial();
    virtual void LoadAd(const PrimaryAdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Only a loaded interstitial shows; showing uses it up.
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    PrimaryAdEvents events;
};

// The network's one rewarded-video object, shared by everyone who asks.
class PrimaryRewardedVideo {
public:
    virtual ~PrimaryRewardedVideo();
    virtual void LoadAd(const PrimaryAdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Only a loaded video shows; showing uses it up.
    virtual void Show() = 0;

    AdEvent<> loaded;
    AdEvent<std::string_view> failedToLoad;  // the network's message
    AdEvent<> opening;
    AdEvent<> started;
    AdEvent<double, std::string_view> rewarded;  // amount and type of the reward
    AdEvent<> closed;
    AdEvent<> leavingApplication;
};

class PrimaryAds {
public:
    virtual ~PrimaryAds();
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<PrimaryBanner> CreateBanner(const std::string& adUnitId,
                                                        BannerSize size,
                                                        BannerPosition position) = 0;
    virtual std::shared_ptr<PrimaryInterstitial> CreateInterstitial(
        const std::string& adUnitId) = 0;
    virtual std::shared_ptr<PrimaryRewardedVideo> RewardedVideo() = 0;
    // Raises the events that have come in; once per frame on the main thread.
    virtual void DispatchEvents() = 0;
};

}  // namespace kit
