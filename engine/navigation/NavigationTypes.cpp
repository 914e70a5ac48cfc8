/*
 * Describes the navigation components to the type registry, tying names in text to their member
 * fields and enum values.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/content/Registry.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// Has to stand before the registration below, since a template must be specialised before its
// first use.
template <>
struct EnumNames<NavMeshSource::Kind> {
    static constexpr std::pair<NavMeshSource::Kind, const char*> names[] = {
        {NavMeshSource::Kind::Walkable, "Walkable"},
        {NavMeshSource::Kind::Obstacle, "Obstacle"},
    };
};

void RegisterNavigationTypes(TypeRegistry& r) {
    r.Register<NavMeshSource>("NavMeshSource")
        .Field("kind", &NavMeshSource::kind)
        .Field("size", &NavMeshSource::size);
    // Registered under a name other than its class; the engine's NavMeshSettings struct is a
    // separate type, filled from this component at bake time.
    r.Register<NavMeshAgentSettings>("NavMeshSettings")
        .Field("agentRadius", &NavMeshAgentSettings::agentRadius)
        .Field("agentHeight", &NavMeshAgentSettings::agentHeight)
        .Field("agentClimb", &NavMeshAgentSettings::agentClimb)
        .Field("agentMaxSlope", &NavMeshAgentSettings::agentMaxSlope)
        .Field("cellSize", &NavMeshAgentSettings::cellSize);
}

}  // namespace engine
