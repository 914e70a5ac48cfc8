#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

// What one world has learnt about one concrete component type: the types a
// component of it is looked up as, and whether (and where) it is one. A type
// is named by the address of its type_info constant; the first look-up of a
// pair asks the language, every later one reads the answer here.
class CastRecord {
public:
    explicit CastRecord(const std::type_info& type) : type_(&type) {}

    bool Is(const std::type_info& type) const { return type_ == &type; }

    // The distance from the component to its `as` part; false when that
    // pair has not been asked about yet.
    static constexpr std::ptrdiff_t kNotA = -0x7fffffff;
    bool Known(const std::type_info& as, std::ptrdiff_t& offset) const {
        for (const Answer& a : answers_) {
            if (a.as == &as) {
                offset = a.offset;
                return true;
            }
        }
        return false;
    }
    void Learn(const std::type_info& as, std::ptrdiff_t offset) {
        answers_.push_back({&as, offset});
    }

private:
    struct Answer {
        const std::type_info* as;
        std::ptrdiff_t offset;
    };
    const std::type_info* type_;
    std::vector<Answer> answers_;
};

// A world's component types, one record per concrete type, kept until the
// world goes.
class CastRecords {
public:
    CastRecord& Of(const std::type_info& type) {
        std::unique_ptr<CastRecord>& slot = byType_[&type];
        if (!slot) slot = std::make_unique<CastRecord>(type);
        return *slot;
    }

private:
    std::unordered_map<const std::type_info*, std::unique_ptr<CastRecord>> byType_;
};

}  // namespace engine
