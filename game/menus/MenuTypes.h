#pragma once

namespace engine {
class TypeRegistry;
}

// The menus' behaviours: Splash, MainMenuLocal, SelectMode, SelectLevel and
// TextTyper.
void RegisterMenuTypes(engine::TypeRegistry& registry);
