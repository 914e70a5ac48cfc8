/*
 * Walks through the missions in order, keeping a running account of guns owned, levels bought,
 * diamonds in hand and cash earned and spent. Each recommendation is paid for before that
 * mission's reward is added, so a mission never helps to pay for itself.
 */
#include "game/menus/RecommendationBudget.h"

#include <algorithm>
#include <array>

#include "game/core/MissionTable.h"
#include "game/menus/GunRecommendation.h"

std::vector<RecommendationShortfall> ShortfallsWinningInOrder(const std::vector<Details>& guns,
                                                              int diamondPrice) {
    std::vector<RecommendationShortfall> shortfalls;
    std::vector<bool> owned;
    for (const Details& d : guns) owned.push_back(d.unlocked);
    std::vector<std::array<int, GunRecommendation::kProperties>> levels(guns.size(),
                                                                        {0, 0, 0, 0, 0});
    long long earned = 0;
    long long spent = 0;
    long long diamonds = 1;  // the first visit's
    for (int n = MissionTable::kFirstMission; n <= MissionTable::kLastMission; ++n) {
        const GunRecommendation r = GunRecommendation::For(n);
        const MissionRow* row = MissionTable::Find(n);
        if (r.gun < 0 || r.gun >= static_cast<int>(guns.size())) {
            // This gun cannot be priced, so `spent` stays as it is; the mission's reward is still
            // added below.
            shortfalls.push_back({n, r.gun, -1, spent, earned});
        } else {
            const size_t g = static_cast<size_t>(r.gun);
            const Details& gun = guns[g];
            long long cost = 0;
            if (!owned[g]) {
                // With 3 diamonds in hand and a price of 10, 7 are bought with cash and 3 + 7 - 10
                // + 1 = 1 remains.
                const long long missing = std::max<long long>(0, gun.priceInDiamond - diamonds);
                cost += gun.price + missing * diamondPrice;
                // A purchase gives one diamond back.
                diamonds += missing - gun.priceInDiamond + 1;
                owned[g] = true;
            }
            // Must keep the order of GunRecommendation's levels, as `k` indexes both.
            const std::vector<int>* prices[] = {&gun.scopePrice, &gun.rangePrice,
                                                &gun.StabilityPrice, &gun.magzinePrice,
                                                &gun.damagePrice};
            for (size_t k = 0; k < GunRecommendation::kProperties; ++k) {
                int& level = levels[g][k];
                // `level` is a reference into `levels`, so it carries over: going from 2 to 4 pays
                // entries 2 and 3, and a later requirement of 3 costs nothing.
                for (; level < r.levels[k]; ++level) {
                    // A catalogue the loader took has five prices per property.
                    const auto at = static_cast<size_t>(level);
                    if (at < prices[k]->size()) cost += (*prices[k])[at];
                }
            }
            spent += cost;
            if (spent > earned) shortfalls.push_back({n, r.gun, cost, spent, earned});
        }
        if (row) {
            earned += row->cash;
            diamonds += row->diamonds;
        }
    }
    return shortfalls;
}
