#pragma once

#include <vector>

#include "game/menus/Details.h"

// Whether a player who wins every mission once, in order, can pay for each
// mission's recommended gun and its required levels by the time he reaches
// it: the cash of missions 1 to n - 1 against the cheapest way to meet
// recommendation n (the gun bought, the diamonds it lacks bought with cash,
// its levels raised to the requirement; levels bought earlier are kept).
struct RecommendationShortfall {
    int mission = 0;
    int gun = 0;
    long long cost = 0;    // what mission n's recommendation adds
    long long spent = 0;   // all that missions 1 to n's recommendations cost
    long long earned = 0;  // what missions 1 to n - 1 pay
};

// The missions whose recommendation the player cannot yet afford, in
// order; empty when every one can be met. The first visit to the shop
// gives one diamond. A recommended gun outside the catalogue is reported
// with cost -1.
std::vector<RecommendationShortfall> ShortfallsWinningInOrder(const std::vector<Details>& guns,
                                                              int diamondPrice);
