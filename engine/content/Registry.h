#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/Event.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Names for an enum's values in content: specialise with a static
// `names` array of {value, "Name"} pairs. Content may give the name or the number.
template <class E>
struct EnumNames;

template <class T>
struct FieldCodec;

template <class T>
concept HasFieldTable = requires {
    T::Fields();
};

template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::names;
};

// The element type of a field: T for T and for vectors of T.
template <class T>
struct FieldElement {
    using type = T;
};
template <class T>
struct FieldElement<std::vector<T>> {
    using type = typename FieldElement<T>::type;
};

// The names of a record field's own fields, for tools that list them.
template <class M>
void ListRecordFieldNames(std::vector<std::string>& out);

// A member's value as content would give it (for the inspector), or null
// for what it does not show: references, templates, records, lists.
template <class M>
Json ShownValue(const M& v) {
    if constexpr (std::is_same_v<M, bool> || std::is_arithmetic_v<M> ||
                  std::is_same_v<M, std::string>) {
        return Json(v);
    } else if constexpr (std::is_same_v<M, glm::vec2>) {
        return Json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<M, glm::vec3>) {
        return Json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<M, glm::vec4>) {
        return Json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_enum_v<M> && HasEnumNames<M>) {
        for (const auto& [value, name] : EnumNames<M>::names)
            if (value == v) return Json(name);
        return Json(static_cast<int64_t>(v));
    } else {
        return Json();
    }
}

// How one type's fields are read from content. Each entry knows its name,
// whether content must give it, and how to read it; defaults are the
// members' own initialisers.
template <class C>
class FieldTable {
public:
    using Reader = std::function<bool(C&, const Json&, LoadContext&, std::string&)>;
    using Shower = std::function<Json(const C&)>;
    struct Entry {
        std::string name;
        bool required = false;
        Reader read;
        // Lists the fields of a record held in this field (none for others).
        void (*nested)(std::vector<std::string>&) = nullptr;
        Shower show;  // the value as content gives it; none for custom fields
    };

    template <class M, class Owner>
    requires std::is_base_of_v<Owner, C> FieldTable& Field(std::string name, M Owner::*member,
                                                           bool required = false) {
        entries_.push_back({std::move(name), required,
                            [member](C& obj, const Json& j, LoadContext& ctx, std::string& err) {
                                return FieldCodec<M>::Read(j, obj.*member, ctx, err);
                            },
                            &ListRecordFieldNames<M>,
                            [member](const C& obj) { return ShownValue<M>(obj.*member); }});
        return *this;
    }
    template <class M, class Owner>
    FieldTable& Required(std::string name, M Owner::*member) {
        return Field(std::move(name), member, true);
    }
    // A field read by a custom function.
    FieldTable& Custom(std::string name, Reader read, bool required = false) {
        entries_.push_back({std::move(name), required, std::move(read), nullptr, nullptr});
        return *this;
    }

    // Handlers content can bind by name.
    template <class Owner>
    FieldTable& Method(std::string name, void (Owner::*fn)()) {
        AddMethod(std::move(name), MethodArg::Kind::None,
                  [fn](Component& c, const MethodArg&) { (static_cast<C&>(c).*fn)(); });
        return *this;
    }
    template <class Owner>
    FieldTable& Method(std::string name, void (Owner::*fn)(int)) {
        AddMethod(std::move(name), MethodArg::Kind::Int,
                  [fn](Component& c, const MethodArg& a) { (static_cast<C&>(c).*fn)(a.i); });
        return *this;
    }
    template <class Owner>
    FieldTable& Method(std::string name, void (Owner::*fn)(float)) {
        AddMethod(std::move(name), MethodArg::Kind::Float,
                  [fn](Component& c, const MethodArg& a) { (static_cast<C&>(c).*fn)(a.f); });
        return *this;
    }
    template <class Owner>
    FieldTable& Method(std::string name, void (Owner::*fn)(bool)) {
        AddMethod(std::move(name), MethodArg::Kind::Bool,
                  [fn](Component& c, const MethodArg& a) { (static_cast<C&>(c).*fn)(a.b); });
        return *this;
    }

    // A rule over the fields as read, run once every field of the object is
    // in: content that breaks it is refused at load, not found out in play.
    // References are not resolved yet. False with `error` set refuses; see
    // FieldError for a line that names the offending field.
    using Check = std::function<bool(const C&, LoadContext&, std::string& error)>;
    FieldTable& Validate(Check check) {
        checks_.push_back(std::move(check));
        return *this;
    }

    // Takes over a base type's fields, handlers and rules.
    template <class B>
    requires std::is_base_of_v<B, C> FieldTable& Inherit(const FieldTable<B>& base) {
        for (const auto& e : base.entries())
            entries_.push_back(
                {e.name, e.required,
                 [read = e.read](C& obj, const Json& j, LoadContext& ctx, std::string& err) {
                     return read(static_cast<B&>(obj), j, ctx, err);
                 },
                 e.nested,
                 e.show ? Shower([show = e.show](const C& obj) {
                     return show(static_cast<const B&>(obj));
                 })
                        : Shower()});
        for (const auto& [name, m] : base.methods()) methods_.emplace(name, m);
        for (const auto& check : base.checks())
            checks_.push_back([check](const C& obj, LoadContext& ctx, std::string& err) {
                return check(static_cast<const B&>(obj), ctx, err);
            });
        return *this;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    // Every field name content may give, those of records inside included.
    void ListFieldNames(std::vector<std::string>& out) const {
        for (const Entry& e : entries_) {
            out.push_back(e.name);
            if (e.nested) e.nested(out);
        }
    }
    const std::map<std::string, MethodEntry>& methods() const { return methods_; }
    const std::vector<Check>& checks() const { return checks_; }

    // Reads a JSON object of fields into `obj`: every key must be a known
    // field, every required field must be there.
    bool Read(C& obj, const Json& fields, LoadContext& ctx, std::string& error) const {
        if (!fields.is_object()) {
            error = ctx.Error("fields must be an object");
            return false;
        }
        std::string saved = ctx.field;
        for (const auto& [key, value] : fields.items()) {
            const Entry* e = FindEntry(key);
            ctx.field = saved.empty() ? key : saved + "." + key;
            if (!e) {
                error = ctx.Error("unknown field");
                ctx.field = saved;
                return false;
            }
            if (!e->read(obj, value, ctx, error)) {
                ctx.field = saved;
                return false;
            }
        }
        for (const Entry& e : entries_) {
            if (e.required && !fields.contains(e.name)) {
                ctx.field = saved.empty() ? e.name : saved + "." + e.name;
                error = ctx.Error("required field is missing");
                ctx.field = saved;
                return false;
            }
        }
        ctx.field = saved;
        for (const Check& check : checks_) {
            if (!check(obj, ctx, error)) {
                ctx.field = saved;
                return false;
            }
        }
        return true;
    }

private:
    const Entry* FindEntry(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    void AddMethod(std::string name, MethodArg::Kind kind,
                   std::function<void(Component&, const MethodArg&)> call) {
        MethodEntry m{name, kind, std::move(call)};
        methods_.insert_or_assign(std::move(name), std::move(m));
    }

    std::vector<Entry> entries_;
    std::map<std::string, MethodEntry> methods_;
    std::vector<Check> checks_;
};

// For a FieldTable rule: refuses with the usual line, naming `field` (a
// name, or a path such as "details[3].rangePrice") under the object or
// record being read.
inline bool FieldError(LoadContext& ctx, std::string& error, const std::string& field,
                       const std::string& message) {
    const std::string saved = ctx.field;
    ctx.field = saved.empty() ? field : saved + "." + field;
    error = ctx.Error(message);
    ctx.field = saved;
    return false;
}

// One field of a live component as the inspector shows it.
struct ShownField {
    std::string name;
    Json value;  // null: not shown (a reference, a record, a custom field)
};

// A component type content can name.
struct ComponentType {
    std::string name;
    std::function<Component&(GameObject&)> create;
    std::function<bool(Component&, const Json&, LoadContext&, std::string&)> read;
    // Its fields' current values, in table order.
    std::function<std::vector<ShownField>(const Component&)> show;
    std::function<bool(const Component&)> isInstance;
    const std::map<std::string, MethodEntry>* methods = nullptr;
    std::function<void(std::vector<std::string>&)> listFieldNames;
};

// Every component type that scene files may use, registered once at start.
class TypeRegistry {
public:
    template <class T>
    FieldTable<T>& Register(std::string name) {
        auto table = std::make_shared<FieldTable<T>>();
        FieldTable<T>& ref = *table;
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        // The name string lives in the registry for the life of the program.
        const std::string* stableName = &type->name;
        type->create = [stableName](GameObject& go) -> Component& {
            return go.Attach(std::make_unique<T>(), HookMaskOf<T>(), stableName->c_str());
        };
        type->read = [table](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
            return table->Read(static_cast<T&>(c), j, ctx, err);
        };
        type->show = [table](const Component& c) {
            std::vector<ShownField> fields;
            for (const auto& e : table->entries())
                fields.push_back({e.name, e.show ? e.show(static_cast<const T&>(c)) : Json()});
            return fields;
        };
        type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        type->methods = &table->methods();
        type->listFieldNames = [table](std::vector<std::string>& out) {
            table->ListFieldNames(out);
        };
        tables_[name] = table;
        types_[name] = std::move(type);
        return ref;
    }

    // The table of an already registered type, to inherit from.
    template <class T>
    const FieldTable<T>& Table(const std::string& name) const {
        return *std::static_pointer_cast<FieldTable<T>>(tables_.at(name));
    }

    const ComponentType* Find(std::string_view name) const {
        auto it = types_.find(std::string(name));
        return it == types_.end() ? nullptr : it->second.get();
    }
    // The registered type of a live component (by its content name).
    const ComponentType* TypeOf(const Component& c) const {
        return c.typeName()[0] ? Find(c.typeName()) : nullptr;
    }
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    // Every registered name, in name order.
    std::vector<std::string> TypeNames() const {
        std::vector<std::string> names;
        names.reserve(types_.size());
        for (const auto& [name, type] : types_) names.push_back(name);
        return names;
    }
    // Every registered type, in name order.
    template <class Fn>
    void ForEachType(Fn&& fn) const {
        for (const auto& [name, type] : types_) fn(*type);
    }

private:
    std::map<std::string, std::unique_ptr<ComponentType>> types_;
    std::map<std::string, std::shared_ptr<void>> tables_;
};

// ---------------------------------------------------------------- codecs

inline bool TypeError(const LoadContext& ctx, std::string& err, const char* expected,
                      const Json& got) {
    err = ctx.Error(std::string("expected ") + expected + ", got " + got.type_name());
    return false;
}

// "number 3000000000 is out of range (-2147483648 to 2147483647)"
bool OutOfRange(const LoadContext& ctx, std::string& err, const Json& got,
                const std::string& range);
std::string FloatRangeText();
// "expected an array of 3 numbers"
std::string ArrayOfNumbersText(int count);

// Whether a float field can hold `v` (any double content gives is finite).
inline bool FitsFloat(double v) {
    return v >= -static_cast<double>(std::numeric_limits<float>::max()) &&
           v <= static_cast<double>(std::numeric_limits<float>::max());
}

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, LoadContext& ctx, std::string& err) {
        if (!j.is_boolean()) return TypeError(ctx, err, "true or false", j);
        out = j.get<bool>();
        return true;
    }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static std::string Range() {
        // Appended, not added: GCC 12 warns falsely on the temporaries' copy.
        std::string range = std::to_string(std::numeric_limits<T>::min());
        range += " to ";
        range += std::to_string(std::numeric_limits<T>::max());
        return range;
    }
    static bool Read(const Json& j, T& out, LoadContext& ctx, std::string& err) {
        if (j.is_number_float()) {
            // A whole number written with a fraction or an exponent (3e2).
            const double v = j.get<double>();
            if (v != std::floor(v)) return TypeError(ctx, err, "a whole number", j);
            const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (v >= limit || v < (std::is_signed_v<T> ? -limit : 0.0))
                return OutOfRange(ctx, err, j, Range());
            out = static_cast<T>(v);
            return true;
        }
        if (!j.is_number_integer()) return TypeError(ctx, err, "a whole number", j);
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return OutOfRange(ctx, err, j, Range());
            out = static_cast<T>(v);
            return true;
        }
        auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 &&
             static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return OutOfRange(ctx, err, j, Range());
        out = static_cast<T>(v);
        return true;
    }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& out, LoadContext& ctx, std::string& err) {
        if (!j.is_number()) return TypeError(ctx, err, "a number", j);
        const double v = j.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (!FitsFloat(v)) return OutOfRange(ctx, err, j, FloatRangeText());
        }
        out = static_cast<T>(v);
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext& ctx, std::string& err) {
        if (!j.is_string()) return TypeError(ctx, err, "a string", j);
        out = j.get<std::string>();
        return true;
    }
};

template <int N>
bool ReadFloats(const Json& j, float* out, LoadContext& ctx, std::string& err) {
    if (!j.is_array() || j.size() != N) {
        err = ctx.Error(ArrayOfNumbersText(N));
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) {
            err = ctx.Error(ArrayOfNumbersText(N));
            return false;
        }
        const Json& element = j[static_cast<size_t>(i)];
        const double v = element.get<double>();
        if (!FitsFloat(v)) return OutOfRange(ctx, err, element, FloatRangeText());
        out[i] = static_cast<float>(v);
    }
    return true;
}

template <>
struct FieldCodec<glm::vec2> {
    static bool Read(const Json& j, glm::vec2& out, LoadContext& ctx, std::string& err) {
        return ReadFloats<2>(j, &out.x, ctx, err);
    }
};
template <>
struct FieldCodec<glm::vec3> {
    static bool Read(const Json& j, glm::vec3& out, LoadContext& ctx, std::string& err) {
        return ReadFloats<3>(j, &out.x, ctx, err);
    }
};
// Colours and other 4-vectors: [r, g, b, a], or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<glm::vec4> {
    static bool Read(const Json& j, glm::vec4& out, LoadContext& ctx, std::string& err);
};
// Rotations as Euler degrees [x, y, z].
template <>
struct FieldCodec<glm::quat> {
    static bool Read(const Json& j, glm::quat& out, LoadContext& ctx, std::string& err) {
        glm::vec3 e;
        if (!ReadFloats<3>(j, &e.x, ctx, err)) return false;
        out = QuatFromEulerDegrees(e);
        return true;
    }
};

template <class E>
requires(std::is_enum_v<E>&& HasEnumNames<E>) struct FieldCodec<E> {
    static bool Read(const Json& j, E& out, LoadContext& ctx, std::string& err) {
        if (j.is_string()) {
            for (const auto& [value, name] : EnumNames<E>::names) {
                if (j.get<std::string>() == name) {
                    out = value;
                    return true;
                }
            }
            err = ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
            return false;
        }
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            for (const auto& [value, name] : EnumNames<E>::names) {
                if (static_cast<int64_t>(value) == v) {
                    out = value;
                    return true;
                }
            }
            err = ctx.Error("unknown value " + std::to_string(v));
            return false;
        }
        return TypeError(ctx, err, "a name or number", j);
    }
};

template <class M>
void ListRecordFieldNames(std::vector<std::string>& out) {
    using E = typename FieldElement<M>::type;
    if constexpr (HasFieldTable<E>) E::Fields().ListFieldNames(out);
}

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx, std::string& err) {
        if (!j.is_array()) return TypeError(ctx, err, "an array", j);
        // Sized once: deferred references point into the elements.
        out.clear();
        out.resize(j.size());
        std::string saved = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = saved + "[" + std::to_string(i) + "]";
            if (!FieldCodec<T>::Read(j[i], out[i], ctx, err)) {
                ctx.field = saved;
                return false;
            }
        }
        ctx.field = saved;
        return true;
    }
};

// Plain records with their own table: `static const FieldTable<T>& Fields();`
template <class T>
requires HasFieldTable<T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& out, LoadContext& ctx, std::string& err) {
        return T::Fields().Read(out, j, ctx, err);
    }
};

// Resolves a referenced object to what a Ref<T> field holds.
template <class T>
T* ResolveTarget(GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>)
        return &go;
    else if constexpr (std::is_same_v<T, Transform>)
        return &go.transform();
    else
        return go.GetComponent<T>();
}

// References: "#id", "./path/in/this/template", a path from a scene root,
// or null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx, std::string& err) {
        out = nullptr;
        if (j.is_null()) return true;
        if (!j.is_string()) return TypeError(ctx, err, "a reference string or null", j);
        std::string reference = j.get<std::string>();
        Ref<T>* slot = &out;
        ctx.Defer([slot, reference](LoadContext& c, std::string& e) {
            GameObject* go = c.Lookup(reference);
            if (!go) {
                e = c.Error("dangling reference \"" + reference + "\"");
                return false;
            }
            T* target = ResolveTarget<T>(*go);
            if (!target) {
                e = c.Error("\"" + reference + "\" has no component of the referenced type");
                return false;
            }
            *slot = target;
            return true;
        });
        return true;
    }
};

template <>
struct FieldCodec<Template> {
    static bool Read(const Json& j, Template& out, LoadContext& ctx, std::string& err);
};
template <>
struct FieldCodec<Event> {
    static bool Read(const Json& j, Event& out, LoadContext& ctx, std::string& err);
};
template <>
struct FieldCodec<EventFloat> {
    static bool Read(const Json& j, EventFloat& out, LoadContext& ctx, std::string& err);
};

}  // namespace engine
