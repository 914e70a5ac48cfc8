#pragma once

namespace engine {
class TypeRegistry;
}

// Every component type content may name, engine, kits and game: the one
// list the program, the benchmarks and every test fixture register from,
// so a type content can use is known everywhere or nowhere. A new folder
// with types adds its `Register…Types` here and nowhere else.
void RegisterAllTypes(engine::TypeRegistry& registry);
