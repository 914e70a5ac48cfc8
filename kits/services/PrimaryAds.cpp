/*
 * Gathers an ad request piece by piece, each setter returning the builder so that calls chain.
 * Test devices, keywords and extras append, duplicates included, while gender, birthday and the
 * child tag keep the last value set.
 */
#include "kits/services/PrimaryAds.h"

namespace kit {

using Builder = PrimaryAdRequestBuilder;

Builder& Builder::AddTestDevice(std::string deviceId) {
    request_.testDevices.push_back(std::move(deviceId));
    return *this;
}
Builder& Builder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
Builder& Builder::SetGender(AdGender gender) {
    request_.gender = gender;
    return *this;
}
Builder& Builder::SetBirthday(AdDate date) {
    request_.birthday = date;
    return *this;
}
Builder& Builder::TagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected = childDirected;
    return *this;
}
Builder& Builder::AddExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Each interface's only non-pure virtual function, so common ABIs emit its vtable once, here.
PrimaryBanner::~PrimaryBanner() = default;
PrimaryInterstitial::~PrimaryInterstitial() = default;
PrimaryRewardedVideo::~PrimaryRewardedVideo() = default;
PrimaryAds::~PrimaryAds() = default;

}  // namespace kit
