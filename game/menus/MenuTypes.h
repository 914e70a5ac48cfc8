#pragma once

namespace engine {
class TypeRegistry;
}

// The menus' behaviours: TextTyper.
void RegisterMenuTypes(engine::TypeRegistry& registry);
