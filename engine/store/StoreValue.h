#pragma once

#include <cstdint>

namespace engine {

enum class StoreType : std::uint8_t { Int, Float };

// One progress-store value: a 32-bit signed integer or a 32-bit float. The
// game never stores text.
class StoreValue {
public:
    static constexpr StoreValue Int(std::int32_t value) { return StoreValue(value); }
    static constexpr StoreValue Float(float value) { return StoreValue(value); }

    constexpr StoreType Type() const { return type_; }
    constexpr bool IsInt() const { return type_ == StoreType::Int; }
    constexpr bool IsFloat() const { return type_ == StoreType::Float; }
    // Only meaningful for the matching type.
    constexpr std::int32_t AsInt() const { return intValue_; }
    constexpr float AsFloat() const { return floatValue_; }

    // Floats compare by value, so a NaN never equals anything.
    friend constexpr bool operator==(const StoreValue& a, const StoreValue& b) {
        if (a.type_ != b.type_) return false;
        return a.IsInt() ? a.intValue_ == b.intValue_ : a.floatValue_ == b.floatValue_;
    }

private:
    explicit constexpr StoreValue(std::int32_t value) : type_(StoreType::Int), intValue_(value) {}
    explicit constexpr StoreValue(float value) : type_(StoreType::Float), floatValue_(value) {}

    StoreType type_;
    union {
        std::int32_t intValue_;
        float floatValue_;
    };
};

// "int" or "float": the type names the save file and the command line use.
constexpr const char* StoreTypeName(StoreType type) {
    return type == StoreType::Int ? "int" : "float";
}

}  // namespace engine
