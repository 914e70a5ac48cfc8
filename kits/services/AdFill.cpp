/*
 * Converts ad fill modes to and from their lowercase words, spelled alike in both functions so
 * that a mode survives the round trip.
 */
#include "kits/services/AdFill.h"

namespace kit {

std::optional<AdFill> ParseAdFill(std::string_view text) {
    // The match is exact, so "Ready" gives nothing.
    if (text == "ready") return AdFill::Ready;
    if (text == "none") return AdFill::None;
    if (text == "skip") return AdFill::Skip;
    if (text == "late") return AdFill::Late;
    return std::nullopt;
}

const char* ToString(AdFill fill) {
    switch (fill) {
        case AdFill::Ready:
            return "ready";
        case AdFill::None:
            return "none";
        case AdFill::Skip:
            return "skip";
        case AdFill::Late:
            return "late";
    }
    return "ready";
}

}  // namespace kit
