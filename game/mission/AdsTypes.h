#pragma once

namespace engine {
class TypeRegistry;
}

// The ads facade. It has no content fields: its settings come from
// content/settings/ads.json (see AdsSettings).
void RegisterAdsTypes(engine::TypeRegistry& registry);
