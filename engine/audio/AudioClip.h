#pragma once

#include <string>

namespace engine {

template <class C>
class FieldTable;

// A sound as content names it. The silent backend needs only its length;
// the window's backend looks the sound up by name. In content:
// {"name": "gunshot", "length": 0.8}.
struct AudioClip {
    std::string name;     // empty: no clip
    float length = 0.0f;  // seconds at pitch 1

    explicit operator bool() const { return !name.empty(); }
    static const FieldTable<AudioClip>& Fields();
};

}  // namespace engine
