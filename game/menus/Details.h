#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Material;
template <class C>
class FieldTable;
}  // namespace engine

// One gun of the shop's catalogue, as the scene gives it; the code never
// changes it. Its `name` is the title the shop shows and the stem of every
// per-gun key in the progress store.
struct Details {
    // Upgrade levels run 0 to 5, so each price array needs a price for the
    // levels 0 to 4.
    static constexpr int kUpgradeLevels = 5;

    std::string name;
    bool unlocked = false;                         // owned from the start
    int price = 0;                                 // cash
    int priceInDiamond = 0;                        // diamonds, paid beside the cash price
    engine::Ref<engine::GameObject> garageObject;  // the display model in the shop

    // Base ratings of the five properties; the shop's logic does not read them.
    int scope = 0;
    int range = 0;
    int stability = 0;
    int magzine = 0;
    int damage = 0;

    // Base fills, 0 to 1, of the five property bars and the overall bar.
    float scopePropertyBarValue = 0.0f;
    float rangePropertyBarValue = 0.0f;
    float stabilityPropertyBarValue = 0.0f;
    float magzinePropertyBarValue = 0.0f;
    float damagePropertyBarValue = 0.0f;
    float objectPropertyBarValue = 0.0f;

    // Cash price of the next level of each property, by the current level.
    std::vector<int> scopePrice;
    std::vector<int> rangePrice;
    std::vector<int> StabilityPrice;
    std::vector<int> magzinePrice;
    std::vector<int> damagePrice;
    int silencerPrice = 0;

    // Skins: the materials a skin goes on, the skins' texture names (0 is
    // the standard look) and their cash prices (0 is free), one per skin.
    std::vector<engine::Ref<engine::Material>> GunMaterial;
    std::vector<std::string> GunTexture;
    std::vector<int> texturePrice;

    // Refuses a price array with fewer than five prices and skin lists of
    // different lengths.
    static const engine::FieldTable<Details>& Fields();
};
