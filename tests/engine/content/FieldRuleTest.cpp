// Rules a field table checks once an object's or record's fields are read:
// content that breaks one is refused at load with the usual one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

// A record, not a component: nothing registers it with the TypeRegistry, and its table is reached
// only through the static Fields().
struct Stage {
    std::string name;
    std::vector<int> prices;

    static const engine::FieldTable<Stage>& Fields() {
        // The lambda runs once, on the first call, and the static keeps the finished table alive,
        // so the returned reference stays good.
        static const engine::FieldTable<Stage> table = [] {
            engine::FieldTable<Stage> t;
            t.Field("name", &Stage::name).Field("prices", &Stage::prices);
            // A rule returns true to accept, or hands back FieldError's result. It names the field
            // from its own record down: "prices" here comes out as "stages[1].prices" in the table
            // below.
            t.Validate([](const Stage& s, engine::LoadContext& ctx, std::string& error) {
                if (s.prices.size() >= 3) return true;
                return engine::FieldError(ctx, error, "prices", "needs at least 3 prices");
            });
            return t;
        }();
        return table;
    }
};

class Course : public engine::Behaviour {
public:
    std::vector<Stage> stages;
    int laps = 1;
};

// Takes over the course's table and its rules, and adds one of its own.
class Race : public Course {
public:
    int riders = 2;
};

// Course has to be registered before Race, because Race's registration looks up Course's table to
// inherit from it.
void RegisterCourse(engine::TypeRegistry& r) {
    r.Register<Course>("Course")
        .Field("stages", &Course::stages)
        .Field("laps", &Course::laps)
        .Validate([](const Course& c, engine::LoadContext& ctx, std::string& error) {
            // Compares each stage with the ones before it, so the later of two equal names is
            // blamed and the earliest match is quoted: a, b, a stops at i = 2, j = 0. A list of
            // one stage or none passes.
            for (size_t i = 0; i < c.stages.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (c.stages[i].name == c.stages[j].name)
                        return engine::FieldError(
                            ctx, error, "stages[" + std::to_string(i) + "].name",
                            "\"" + c.stages[i].name + "\" is the name of stage " +
                                std::to_string(j) + " already");
            return true;
        });
    r.Register<Race>("Race")
        .Inherit(r.Table<Course>("Course"))
        .Field("riders", &Race::riders)
        .Validate([](const Race& race, engine::LoadContext& ctx, std::string& error) {
            // The default of 2 riders passes, so the inherited-rule case, which gives no riders,
            // can fail only on its stage names.
            if (race.riders > 0) return true;
            return engine::FieldError(ctx, error, "riders", "a race needs riders");
        });
}

// `fields` goes in as raw JSON and must be a whole object. The component sits on Track/Course
// whatever its type, which is why the Race cases expect that path too.
std::string Scene(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "Track", "children": [{"name": "Course", "components": [{"type": ")" +
           type + R"(", "fields": )" + fields + "}]}]}]}";
}

struct RuleCase {
    const char* what;
    const char* type;
    const char* fields;
    const char* line;  // the whole refusal after the file name; empty: loads
    // gtest finds this through the argument's type and prints the case's short name instead of its
    // raw bytes.
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }
};

class FieldRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FieldRuleTest, BrokenRulesAreRefusedAtLoadNamingTheField) {
    const RuleCase& c = GetParam();
    test::TestWorld t;
    RegisterCourse(t.registry);
    // Gives a refused load something to lose: this object and the count must both be unchanged
    // afterwards.
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Existing"}]})"), "");
    const size_t before = t.world.objectCount();

    const std::string error = t.LoadScene(Scene(c.type, c.fields), "race.json");
    // A case that loads ends here, since the checks below hold only for a refused file.
    if (std::string(c.line).empty()) {
        EXPECT_EQ(error, "");
        return;
    }
    // Compared whole, so extra text or a second complaint in the message fails the test.
    EXPECT_EQ(error, std::string("race.json: ") + c.line);
    EXPECT_EQ(t.world.objectCount(), before) << "nothing of a refused file stays";
    EXPECT_NE(t.Find("Existing"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldRuleTest,
    ::testing::Values(
        RuleCase{"every rule holds", "Course",
                 R"({"stages": [{"name": "a", "prices": [1, 2, 3]},
                                {"name": "b", "prices": [1, 2, 3, 4]}]})",
                 ""},
        RuleCase{
            "a record's rule", "Course",
            R"({"stages": [{"name": "a", "prices": [1, 2, 3]}, {"name": "b", "prices": [1, 2]}]})",
            "Track/Course: stages[1].prices: needs at least 3 prices"},
        RuleCase{
            "a component's rule over its records", "Course",
            R"({"stages": [{"name": "a", "prices": [1, 2, 3]}, {"name": "b", "prices": [1, 2, 3]},
                                {"name": "a", "prices": [1, 2, 3]}]})",
            "Track/Course: stages[2].name: \"a\" is the name of stage 0 already"},
        RuleCase{
            "an inherited rule", "Race",
            R"({"stages": [{"name": "a", "prices": [1, 2, 3]}, {"name": "a", "prices": [1, 2, 3]}]})",
            "Track/Course: stages[1].name: \"a\" is the name of stage 0 already"},
        RuleCase{"the type's own rule", "Race", R"({"riders": 0})",
                 "Track/Course: riders: a race needs riders"},
        RuleCase{"a field's own refusal comes before the rules", "Course",
                 R"({"stages": [{"name": "a", "prices": [1, "x"]}]})",
                 "Track/Course: stages[0].prices[1]: expected a whole number, got string"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "a record's rule" becomes
        // "a_record_s_rule". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
