/*
 * Looks up promises in a set's list and registers the component for content, with one table,
 * kNames, behind both Name and the engine's enum names.
 */
#include "game/mission/MissionPromises.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/content/Registry.h"

namespace {

using P = MissionPromises::Promise;

// As a mission file names them.
constexpr std::array<std::pair<P, const char*>, 9> kNames = {{
    {P::Allies, "allies"},
    {P::Civilians, "civilians"},
    {P::Jail, "jail"},
    {P::Helicopters, "helicopters"},
    {P::Bank, "bank"},
    {P::ParkingArea, "parking area"},
    {P::Prone, "prone"},
    {P::Hurdles, "hurdles"},
    {P::TopPosition, "top position"},
}};

}  // namespace

namespace engine {
// A specialisation must be declared before its first use, so it stands above the registration.
template <>
struct EnumNames<MissionPromises::Promise> {
    static constexpr auto& names = kNames;
};
}  // namespace engine

bool MissionPromises::Has(Promise p) const {
    return std::find(promises.begin(), promises.end(), p) != promises.end();
}

// A new promise needs its own row in kNames, and the array size raised; without a row it reads as
// "?".
const char* MissionPromises::Name(Promise p) {
    for (const auto& [value, name] : kNames)
        if (value == p) return name;
    return "?";
}

void RegisterMissionPromises(engine::TypeRegistry& registry) {
    registry.Register<MissionPromises>("MissionPromises")
        .Field("promises", &MissionPromises::promises)
        .Field("allies", &MissionPromises::allies);
}
