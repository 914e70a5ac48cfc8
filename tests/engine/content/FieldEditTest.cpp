// The inspector's field editor: a live component's fields read through its
// type's field table, and edits written through that same table, so an
// edit meets exactly the checks a scene file meets.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/FieldEdit.h"
#include "engine/core/Color.h"
#include "support/TestWorld.h"

namespace {

enum class LampMode { Steady, Blink };

}  // namespace

// A specialisation has to stand in a namespace that encloses engine, which the unnamed one does
// not, so that is closed above and reopened below. The table maps both ways: "Blink" in the scene
// becomes the enum value, and the inspector shows the name again.
template <>
struct engine::EnumNames<LampMode> {
    static constexpr std::pair<LampMode, const char*> names[] = {{LampMode::Steady, "Steady"},
                                                                 {LampMode::Blink, "Blink"}};
};

namespace {

// One field for each sort of value the table handles. The defaults all differ from what the scene
// gives "Post", so a value that was never read from the file shows up in the comparison.
class Lamp : public engine::Behaviour {
public:
    float brightness = 1.0f;
    int bulbs = 1;
    bool lit = true;
    engine::Color lightColor{1, 1, 1, 1};
    glm::vec3 offset{0.0f};
    LampMode mode = LampMode::Steady;
    std::string label;
    engine::Ref<engine::GameObject> target;
};

class StreetLamp : public Lamp {
public:
    float height = 4.0f;
};

// The colour is written as red, green, blue, alpha in hex: FF, 80, 00, 40 are 255, 128, 0 and 64
// out of 255. "Post" refers to "Tall", which comes later in the list, so the reference cannot be
// settled while "Post" is being read.
constexpr const char* kScene = R"({"name": "street", "objects": [
  {"name": "Post", "components": [
    {"type": "Lamp", "fields": {"brightness": 0.5, "bulbs": 2, "lit": false,
      "lightColor": "#FF800040", "offset": [1, 2, 3], "mode": "Blink", "label": "north",
      "target": "Tall"}}]},
  {"name": "Tall", "components": [
    {"type": "StreetLamp", "fields": {"brightness": 0.25, "height": 6}},
    {"type": "AudioSource", "fields": {"clip": {"name": "city_ambience", "length": 12}, "volume": 0.8}}]}
]})";

struct FieldEditTest : ::testing::Test {
    test::TestWorld t;
    // Both point at components that belong to the scene loaded in t. They are looked up once in
    // SetUp, and loading another scene would call for a new lookup.
    Lamp* lamp = nullptr;
    StreetLamp* street = nullptr;

    // The order matters: Lamp is registered before StreetLamp takes over its table, and both
    // before the scene that names them is loaded. A failed ASSERT here keeps the test body from
    // running, so the tests can use lamp and street without checking them.
    void SetUp() override {
        t.registry.Register<Lamp>("Lamp")
            .Field("brightness", &Lamp::brightness)
            .Field("bulbs", &Lamp::bulbs)
            .Field("lit", &Lamp::lit)
            .Field("lightColor", &Lamp::lightColor)
            .Field("offset", &Lamp::offset)
            .Field("mode", &Lamp::mode)
            .Field("label", &Lamp::label)
            .Field("target", &Lamp::target)
            .Validate([](const Lamp& l, engine::LoadContext& ctx, std::string& error) {
                // Sees a Lamp that already holds the value being tried, so 9 gets as far as this
                // check. A value of the wrong type, such as 1.5, is turned away earlier with a
                // message of its own.
                if (l.bulbs >= 1 && l.bulbs <= 4) return true;
                return engine::FieldError(ctx, error, "bulbs", "takes 1 to 4 bulbs");
            });
        t.registry.Register<StreetLamp>("StreetLamp")
            .Inherit(t.registry.Table<Lamp>("Lamp"))
            .Field("height", &StreetLamp::height);
        ASSERT_EQ(t.LoadScene(kScene), "");
        lamp = t.Find("Post")->GetComponent<Lamp>();
        street = t.Find("Tall")->GetComponent<StreetLamp>();
        ASSERT_TRUE(lamp && street);
    }
    // The result points into shown, which the next call replaces, so use it before calling Field
    // again and never hold two at once. It is null when the component shows no field of that name.
    const engine::InspectedField* Field(const engine::Component& c, const std::string& name) {
        shown = engine::InspectFields(t.world, c);
        for (const engine::InspectedField& f : shown)
            if (f.name == name) return &f;
        return nullptr;
    }
    std::vector<engine::InspectedField> shown;
};

TEST_F(FieldEditTest, FieldsAreShownAsTheFileGaveThemInTableOrder) {
    const std::vector<engine::InspectedField> fields = engine::InspectFields(t.world, *lamp);
    struct Want {
        const char* name;
        engine::Json value;
        engine::FieldKind kind;
    };
    // In registration order. The enum counts as Text, and the object reference is listed but
    // Hidden, with null as its value.
    const Want want[] = {
        {"brightness", 0.5, engine::FieldKind::Number},
        {"bulbs", 2, engine::FieldKind::Number},
        {"lit", false, engine::FieldKind::Bool},
        {"lightColor", engine::Json::array({1.0, 128.0 / 255.0, 0.0, 64.0 / 255.0}),
         engine::FieldKind::Color},
        {"offset", engine::Json::array({1.0, 2.0, 3.0}), engine::FieldKind::Vector},
        {"mode", "Blink", engine::FieldKind::Text},
        {"label", "north", engine::FieldKind::Text},
        {"target", nullptr, engine::FieldKind::Hidden},
    };
    // Has to stop the test on a mismatch, since the loop indexes want by the size of fields.
    ASSERT_EQ(fields.size(), std::size(want));
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(fields[i].name, want[i].name);
        EXPECT_EQ(fields[i].kind, want[i].kind);
        if (want[i].value.is_array()) {
            ASSERT_EQ(fields[i].value.size(), want[i].value.size());
            // The channels pass through float, so 128/255 comes back slightly off the double and
            // needs a tolerance. The scalar 0.5 is exact in binary and can be compared with plain
            // equality.
            for (size_t k = 0; k < want[i].value.size(); ++k)
                EXPECT_NEAR(fields[i].value[k].get<double>(), want[i].value[k].get<double>(), 1e-6);
        } else {
            EXPECT_EQ(fields[i].value, want[i].value);
        }
    }
    // A type that takes over another's table shows those fields with its own values.
    ASSERT_NE(Field(*street, "brightness"), nullptr);
    EXPECT_EQ(Field(*street, "brightness")->value, 0.25);
    EXPECT_EQ(Field(*street, "height")->value, 6.0);
}

TEST_F(FieldEditTest, AnEditIsReadBackThroughTheComponent) {
    std::string error;
    ASSERT_TRUE(engine::EditField(t.world, *lamp, "brightness", 0.75, error)) << error;
    // Reads through the pointer taken in SetUp, which shows that the edit changed the live
    // component and did not put a new one in its place.
    EXPECT_FLOAT_EQ(lamp->brightness, 0.75f);
    ASSERT_TRUE(engine::EditField(t.world, *lamp, "bulbs", 3, error)) << error;
    EXPECT_EQ(lamp->bulbs, 3);
    ASSERT_TRUE(engine::EditField(t.world, *lamp, "lit", true, error)) << error;
    EXPECT_TRUE(lamp->lit);
    // The same field that the scene file gave as a hex string also takes an array of four numbers
    // from 0 to 1.
    ASSERT_TRUE(engine::EditField(t.world, *lamp, "lightColor",
                                  engine::Json::array({0.0, 0.5, 1.0, 1.0}), error))
        << error;
    EXPECT_EQ(lamp->lightColor, engine::Color(0.0f, 0.5f, 1.0f, 1.0f));
    ASSERT_TRUE(engine::EditField(t.world, *street, "height", 8.5, error)) << error;
    EXPECT_FLOAT_EQ(street->height, 8.5f);
    ASSERT_TRUE(engine::EditField(t.world, *street, "brightness", 0.125, error)) << error;
    EXPECT_FLOAT_EQ(street->brightness, 0.125f) << "an inherited field";
    // One of the engine's own types, as the inspector meets it in a mission.
    auto* source = t.Find("Tall")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(engine::EditField(t.world, *source, "volume", 0.3, error)) << error;
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
}

TEST_F(FieldEditTest, ARefusedEditLeavesTheFieldAsItWasAndSaysWhyAsTheLoaderWould) {
    // The refusals come from different stages: the type's own check, the conversion of the value,
    // the kind of field, and the lookup by name. "south" and "Post" would be good values in a
    // scene file, so those two are refused for the kind of field alone.
    struct Case {
        const char* field;
        engine::Json value;
        const char* says;
    } cases[] = {
        {"bulbs", 9, "bulbs: takes 1 to 4 bulbs"},
        {"bulbs", 1.5, "bulbs: expected a whole number"},
        {"brightness", "bright", "brightness: expected a number"},
        {"lit", 1, "lit: expected true or false"},
        {"lightColor", engine::Json::array({1, 2}), "lightColor"},
        {"label", "south", "not a bool, number or colour"},
        {"target", "Post", "not a bool, number or colour"},
        {"wattage", 60, "no field \"wattage\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The whole component is compared before and after, so an edit that spilled into a
        // neighbouring field would show as well.
        const std::vector<engine::InspectedField> before = engine::InspectFields(t.world, *lamp);
        std::string error;
        EXPECT_FALSE(engine::EditField(t.world, *lamp, c.field, c.value, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        const std::vector<engine::InspectedField> after = engine::InspectFields(t.world, *lamp);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].value, before[i].value);
    }
    EXPECT_EQ(lamp->bulbs, 2);
    // Needs a check of its own: the inspector shows null for the reference, so the comparison
    // above would not notice a changed target.
    EXPECT_EQ(lamp->target.get(), t.Find("Tall")) << "references stay as loaded";
}

TEST_F(FieldEditTest, ACodeOnlyComponentShowsNothingAndTakesNoEdit) {
    // Lamp is a registered type, but this one was added by code and not read from a scene. That
    // alone leaves it with no fields to show, and the refused edit leaves brightness at its
    // default of 1.
    auto& loose = t.Find("Post")->AddComponent<Lamp>();
    EXPECT_TRUE(engine::InspectFields(t.world, loose).empty());
    std::string error;
    EXPECT_FALSE(engine::EditField(t.world, loose, "brightness", 0.1, error));
    EXPECT_FLOAT_EQ(loose.brightness, 1.0f);
    EXPECT_FALSE(error.empty());
}

}  // namespace
