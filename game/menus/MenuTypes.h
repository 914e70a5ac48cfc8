#pragma once

namespace engine {
class TypeRegistry;
}

// The menus' behaviours: Splash, MainMenuLocal, SelectMode, SelectLevel,
// TextTyper and the gun shop.
void RegisterMenuTypes(engine::TypeRegistry& registry);
