#pragma once

#include <optional>
#include <string_view>

namespace kit {

// How a simulated ad network behaves (`--ads MODE` sets both networks'; see
// AdNetworks::SetFill for what each mode means for the pair).
enum class AdFill {
    Ready,  // every kind loads; shown videos play to the end
    None,   // nothing ever loads; placements are never ready
    Skip,   // like Ready, but the secondary network's videos report skipped
    Late,   // like Ready, but a secondary placement is ready only some frames after it is first
            // asked for
};

// "ready", "none", "skip" or "late"; nothing for any other text.
std::optional<AdFill> ParseAdFill(std::string_view text);
const char* ToString(AdFill fill);

}  // namespace kit
