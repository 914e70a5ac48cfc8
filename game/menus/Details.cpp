/*
 * Ties the content's field names to the members of Details and checks the price lists of a gun.
 * Fields hands out one shared table, whose validator is CheckPrices. The checks matter because the
 * shop indexes these lists by upgrade level and by skin.
 */
#include "game/menus/Details.h"

#include <fmt/format.h>

#include "engine/content/Registry.h"
#include "engine/render/Material.h"

namespace {

// Reports the first problem found, going through the upgrade arrays in the listed order and then
// the skins. True means the lists fit.
bool CheckPrices(const Details& d, engine::LoadContext& ctx, std::string& error) {
    const std::pair<const char*, const std::vector<int>*> arrays[] = {
        {"scopePrice", &d.scopePrice},         {"rangePrice", &d.rangePrice},
        {"StabilityPrice", &d.StabilityPrice}, {"magzinePrice", &d.magzinePrice},
        {"damagePrice", &d.damagePrice},
    };
    for (const auto& [field, prices] : arrays) {
        // Longer arrays pass. Five prices cover the steps from level 0 to level 5; with four, a
        // property at level 4 would have no price for its last step.
        if (prices->size() >= static_cast<size_t>(Details::kUpgradeLevels)) continue;
        return engine::FieldError(
            ctx, error, field,
            fmt::format("has {} prices but needs {}, one for each upgrade level 0 to {}",
                        prices->size(), Details::kUpgradeLevels, Details::kUpgradeLevels - 1));
    }
    // A skin and its price share one index, so the lengths must be equal. Two empty lists pass,
    // for a gun without skins.
    if (d.texturePrice.size() != d.GunTexture.size()) {
        return engine::FieldError(
            ctx, error, "texturePrice",
            fmt::format("has {} prices for {} skins in GunTexture; give one price per skin",
                        d.texturePrice.size(), d.GunTexture.size()));
    }
    return true;
}

}  // namespace

const engine::FieldTable<Details>& Details::Fields() {
    // Built on the first call; later calls return the same table.
    static const engine::FieldTable<Details> table = [] {
        engine::FieldTable<Details> t;
        // These strings are the names content uses, so a spelling such as the capital in
        // StabilityPrice has to stay in step with the data.
        t.Field("name", &Details::name)
            .Field("unlocked", &Details::unlocked)
            .Field("price", &Details::price)
            .Field("priceInDiamond", &Details::priceInDiamond)
            .Field("garageObject", &Details::garageObject)
            .Field("scope", &Details::scope)
            .Field("range", &Details::range)
            .Field("stability", &Details::stability)
            .Field("magzine", &Details::magzine)
            .Field("damage", &Details::damage)
            .Field("scopePropertyBarValue", &Details::scopePropertyBarValue)
            .Field("rangePropertyBarValue", &Details::rangePropertyBarValue)
            .Field("stabilityPropertyBarValue", &Details::stabilityPropertyBarValue)
            .Field("magzinePropertyBarValue", &Details::magzinePropertyBarValue)
            .Field("damagePropertyBarValue", &Details::damagePropertyBarValue)
            .Field("objectPropertyBarValue", &Details::objectPropertyBarValue)
            .Field("scopePrice", &Details::scopePrice)
            .Field("rangePrice", &Details::rangePrice)
            .Field("StabilityPrice", &Details::StabilityPrice)
            .Field("magzinePrice", &Details::magzinePrice)
            .Field("damagePrice", &Details::damagePrice)
            .Field("silencerPrice", &Details::silencerPrice)
            .Field("GunMaterial", &Details::GunMaterial)
            .Field("GunTexture", &Details::GunTexture)
            .Field("texturePrice", &Details::texturePrice)
            .Validate(CheckPrices);
        return t;
    }();
    return table;
}
