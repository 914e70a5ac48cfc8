#include "engine/content/ContentJson.h"

#include "engine/store/StoreText.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

// One step into a JSON value: a key of an object or an index of an array.
struct Step {
    std::string key;
    size_t index = 0;
    bool isIndex = false;
};

// Builds the document from the parser's events without recursion, and
// notes the first thing that makes the file unfit, with where it is.
class DocumentBuilder {
public:
    using Int = Json::number_integer_t;
    using Unsigned = Json::number_unsigned_t;
    using Float = Json::number_float_t;

    explicit DocumentBuilder(Json& root) : root_(root) {}

    bool null() { return Value(Json(nullptr)); }
    bool boolean(bool v) { return Value(Json(v)); }
    bool number_integer(Int v) { return Value(Json(v)); }
    bool number_unsigned(Unsigned v) { return Value(Json(v)); }
    bool number_float(Float v, const Json::string_t&) { return Value(Json(v)); }
    bool string(Json::string_t& v) { return Value(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return Value(Json(nullptr)); }  // not in JSON text
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& k) {
        if (skipping_ > 0) return true;
        Frame& top = open_.back();
        if (top.value->contains(k)) {
            std::vector<Step> at = PathToTop();
            at.push_back({k, 0, false});
            Note(std::move(at), "duplicate key \"" + k + "\"");
            skipNext_ = true;  // the first one given stays
            return true;
        }
        top.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string& lastToken,
                     const nlohmann::detail::exception& e) {
        if (e.id == 406) {
            // A number no double holds (1e999): the parser gives up on it.
            Note(PathToNext(), "number " + lastToken + " is out of range");
        } else if (!problem_) {
            std::string what = e.what();
            size_t cut = what.find("] ");
            problem_ = Problem{
                {},
                "malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)),
                true};
        }
        return false;
    }

    struct Problem {
        std::vector<Step> at;
        std::string message;
        bool fileLevel = false;  // a syntax error: no object is to blame
    };
    const std::optional<Problem>& problem() const { return problem_; }

private:
    struct Frame {
        Json* value;
        std::string key;   // the key whose value comes next (objects)
        size_t count = 0;  // elements so far (arrays)
    };

    bool Value(Json&& v) {
        if (skipping_ > 0) return true;
        if (skipNext_) {
            skipNext_ = false;
            return true;
        }
        Insert(std::move(v));
        return true;
    }

    bool Open(Json::value_t type) {
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        if (skipNext_) {
            skipNext_ = false;
            skipping_ = 1;
            return true;
        }
        if (static_cast<int>(open_.size()) >= kMaxJsonDepth) {
            Note(PathToNext(), fmt::format("values nest deeper than {} levels", kMaxJsonDepth));
            skipping_ = 1;
            return true;
        }
        Json* v = Insert(Json(type));
        open_.push_back({v, {}, 0});
        return true;
    }

    bool Close() {
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        open_.pop_back();
        return true;
    }

    Json* Insert(Json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& top = open_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            ++top.count;
            return &top.value->back();
        }
        Json& slot = (*top.value)[top.key];
        slot = std::move(v);
        return &slot;
    }

    // The steps from the top of the document to the innermost open value.
    std::vector<Step> PathToTop() const {
        std::vector<Step> at;
        // An open value is the last one its container took.
        for (size_t i = 0; i + 1 < open_.size(); ++i) at.push_back(StepInto(open_[i], 1));
        return at;
    }
    // … and on to the value that comes next.
    std::vector<Step> PathToNext() const {
        std::vector<Step> at = PathToTop();
        if (!open_.empty()) at.push_back(StepInto(open_.back(), 0));
        return at;
    }
    static Step StepInto(const Frame& f, size_t back) {
        if (f.value->is_array()) return {{}, f.count - back, true};
        return {f.key, 0, false};
    }

    void Note(std::vector<Step> at, std::string message) {
        if (!problem_) problem_ = Problem{std::move(at), std::move(message), false};
    }

    Json& root_;
    std::vector<Frame> open_;
    int skipping_ = 0;  // levels of a value being skipped
    bool skipNext_ = false;
    std::optional<Problem> problem_;
};

const Json* Into(const Json* at, const Step& step) {
    if (!at) return nullptr;
    if (step.isIndex)
        return at->is_array() && step.index < at->size() ? &(*at)[step.index] : nullptr;
    if (!at->is_object()) return nullptr;
    auto it = at->find(step.key);
    return it == at->end() ? nullptr : &*it;
}

// The name an object node will have: its own, or its template's.
std::string NodeName(const Json& node, const Json* templates) {
    const Json* at = &node;
    for (int hops = 0; hops < 16 && at->is_object(); ++hops) {
        auto name = at->find("name");
        if (name != at->end() && name->is_string()) return name->get<std::string>();
        auto instance = at->find("instance");
        if (instance == at->end() || !instance->is_string() || !templates) break;
        auto t = templates->find(instance->get<std::string>());
        if (t == templates->end()) break;
        at = &*t;
    }
    return "GameObject";
}

// Turns steps into the document into the object path and field a loader
// refusal would name: objects by their names, what is left as the field.
void DescribePlace(const Json& doc, const std::vector<Step>& at, std::string& objectPath,
                   std::string& field) {
    auto is = [&](size_t i, const char* key) {
        return i < at.size() && !at[i].isIndex && at[i].key == key;
    };
    const Json* templates = Into(&doc, {"templates", 0, false});
    const Json* node = nullptr;
    size_t i = 0;
    if (at.size() >= 2 && is(0, "objects") && at[1].isIndex) {
        node = Into(Into(&doc, at[0]), at[1]);
        if (node) {
            std::string prefix;
            const Json* parent = Into(node, {"parent", 0, false});
            if (parent && parent->is_string()) {
                const std::string& p = parent->get_ref<const std::string&>();
                if (!p.empty() && p[0] != '#' && p[0] != '.') prefix = p + "/";
            }
            objectPath = prefix + NodeName(*node, templates);
        }
    } else if (at.size() >= 2 && is(0, "templates") && !at[1].isIndex) {
        node = Into(templates, at[1]);
        if (node) objectPath = "templates/" + at[1].key;
    }
    if (node) i = 2;
    while (node && i + 1 < at.size() && is(i, "children") && at[i + 1].isIndex) {
        const Json* child = Into(Into(node, at[i]), at[i + 1]);
        if (!child) break;
        node = child;
        objectPath += '/';
        objectPath += NodeName(*child, templates);
        i += 2;
    }
    // A component's fields are named as the loader names them: by key.
    if (node && is(i, "components") && i + 3 < at.size() && at[i + 1].isIndex &&
        is(i + 2, "fields"))
        i += 3;
    for (; i < at.size(); ++i) {
        if (at[i].isIndex) {
            field += '[';
            field += std::to_string(at[i].index);
            field += ']';
        } else {
            if (!field.empty()) field += '.';
            field += at[i].key;
        }
    }
}

}  // namespace

bool ParseContentJson(std::string_view text, const std::string& file, Json& out,
                      std::string& error) {
    out = Json();
    DocumentBuilder builder(out);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const Json::exception& e) {
        error = file + ": (file): malformed JSON: " + e.what();
        return false;
    }
    const auto& problem = builder.problem();
    if (parsed && !problem) return true;
    std::string objectPath, field;
    std::string message = "malformed JSON";
    if (problem) {
        if (!problem->fileLevel) DescribePlace(out, problem->at, objectPath, field);
        message = problem->message;
    }
    error = file + ": " + (objectPath.empty() ? "(file)" : objectPath);
    if (!field.empty()) error += ": " + field;
    error += ": " + message;
    out = Json();
    return false;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": (file): cannot be read: " + ec.message();
        return false;
    }
    if (size > kMaxContentBytes) {
        error = path + ": (file): is larger than the 64 MiB a content file may be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": (file): cannot be opened";
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseContentJson(text, path, out, error);
}

std::string EscapeForLine(std::string_view text) {
    // The save's key escaping, with quotes left as they are.
    return EscapeText(text);
}

}  // namespace engine
