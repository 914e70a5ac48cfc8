// Mode selection as the game ships it: the keyed modes' locks, their
// messages, and the one way on to level selection.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "engine/store/ProgressStore.h"

namespace menus_test {
namespace {

using SelectModeTest = MenuTest;

// The stored key and the object's name differ for two of the three modes (ChiefRescueMode is drawn
// by the object ChiefRescue), so a row carries both: key goes to the store, slot builds the path.
struct KeyedMode {
    const char* key;
    const char* slot;  // under Canvas/Modes
};
const KeyedMode kKeyedModes[] = {
    {"NightMode", "NightMode"}, {"ChiefRescueMode", "ChiefRescue"}, {"AirstrikeMode", "Airstrike"}};

std::string Mode(const std::string& slot, const char* part) {
    return "Canvas/Modes/" + slot + "/" + part;
}

TEST_F(SelectModeTest, OnAFreshSaveEveryKeyedModeShowsItsLock) {
    Open(kModeSelection);
    for (const KeyedMode& m : kKeyedModes) {
        EXPECT_TRUE(Shown(Mode(m.slot, "Lock"))) << m.key;
        EXPECT_FALSE(Shown(Mode(m.slot, "Button"))) << m.key;
        // The click is tried as well as the look: a locked mode's button must refuse the press,
        // not just be out of sight.
        EXPECT_EQ(engine::ui::Click(t.world, Mode(m.slot, "Button")), engine::ClickResult::Hidden);
    }
    // The first mode is open, and the commando night mode keeps what the
    // scene gives it: locked.
    EXPECT_TRUE(Shown("Canvas/Modes/MountainAssault/Button"));
    EXPECT_TRUE(Shown(Mode("CommandoNight", "Lock")));
    EXPECT_FALSE(Shown(Mode("CommandoNight", "Button")));
}

TEST_F(SelectModeTest, AModeWhoseKeyIsSetShowsItsButtonInsteadOfItsLock) {
    for (const KeyedMode& unlocked : kKeyedModes) {
        t.store->SetInt(unlocked.key, 1);
        Open(kModeSelection);
        for (const KeyedMode& m : kKeyedModes) {
            // Compares addresses, which works because both loops walk the same array by reference;
            // copies would never match. With ChiefRescueMode set, only the ChiefRescue row expects
            // its button, and the other two rows expect their locks.
            const bool open = &m == &unlocked;
            EXPECT_EQ(Shown(Mode(m.slot, "Button")), open) << unlocked.key << " set: " << m.key;
            EXPECT_EQ(Shown(Mode(m.slot, "Lock")), !open) << unlocked.key << " set: " << m.key;
        }
        EXPECT_FALSE(Shown(Mode("CommandoNight", "Button")));
        // Clears the key so that each pass has a single one set. Left at 1, NightMode would still
        // be open in the pass for ChiefRescueMode, where its lock is expected.
        t.store->SetInt(unlocked.key, 0);
    }
    // Any value but 0 unlocks.
    t.store->SetInt("AirstrikeMode", -3);
    Open(kModeSelection);
    EXPECT_TRUE(Shown(Mode("Airstrike", "Button")));
}

struct LockCase {
    const char* slot;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LockCase. Failures then name the slot instead of dumping the struct's bytes.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.slot;
}

class LockMessageTest : public MenuTest, public testing::WithParamInterface<LockCase> {};

TEST_P(LockMessageTest, ALockTellsHowItsModeUnlocksAndOkHidesTheMessage) {
    const LockCase& c = GetParam();
    std::vector<std::string> trace;
    // Hooked up before the scene opens, so lines from loading are caught too. Each line is copied
    // into a string because a string_view doesn't own its characters.
    t.world.trace = [&](std::string_view line) { trace.emplace_back(line); };
    Open(kModeSelection);
    EXPECT_FALSE(Shown("Canvas/InfoPanel"));
    // The second round proves that a message hidden by OK can be shown again with the same text.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(Tap(Mode(c.slot, "Lock")), engine::ClickResult::Clicked);
        EXPECT_TRUE(Shown("Canvas/InfoPanel"));
        EXPECT_EQ(TextAt("Canvas/InfoPanel/Box/Statement"), c.message);
        Tap("Canvas/InfoPanel/Box/OkButton");
        EXPECT_FALSE(Shown("Canvas/InfoPanel"));
    }
    EXPECT_EQ(ActiveScene(), kModeSelection);
    // The trace tells each showing of the message.
    const std::string line = std::string("dialog: Canvas/InfoPanel: \"") + c.message + "\"";
    // Two is one line for each tap on the lock; the whole line must match, quotes included.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), line), 2) << line;
}

// The last argument names each case after its slot. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Locks, LockMessageTest,
    testing::Values(
        LockCase{"NightMode",
                 "You Need to Play Aerial Strike Assault First to Unlock Night Assault."},
        LockCase{"ChiefRescue",
                 "You Need to Play Mountain assault First to Unlock Commando Rescue Mission."},
        LockCase{"CommandoNight",
                 "You Need to Play Commando Rescue assault First to Unlock Commando Night "
                 "Assault Mission."},
        LockCase{"Airstrike",
                 "You Need to Play Commando Rescue Mission First to Unlock Aerial Strike "
                 "Assault."}),
    [](const auto& info) { return std::string(info.param.slot); });

TEST_F(SelectModeTest, EveryModeButtonLeadsToTheSameLevelSelection) {
    // MountainAssault needs no key. CommandoNight is left out of the buttons below, since its
    // button stays hidden even with a key set.
    for (const KeyedMode& m : kKeyedModes) t.store->SetInt(m.key, 1);
    const char* const buttons[] = {"MountainAssault", "ChiefRescue", "Airstrike", "NightMode"};
    for (const char* slot : buttons) {
        // Each tap leaves mode selection, so the scene has to be opened again for the next button.
        Open(kModeSelection);
        EXPECT_EQ(Tap(Mode(slot, "Button")), engine::ClickResult::Clicked) << slot;
        EXPECT_EQ(ActiveScene(), kLevelSelection) << slot;
        EXPECT_EQ(t.world.scenes().activeScene().name, "level_selection");
    }
}

TEST_F(SelectModeTest, BackInModeSelectionReturnsToTheMainMenu) {
    Open(kModeSelection);
    EXPECT_EQ(Tap("Canvas/BackButton"), engine::ClickResult::Clicked);
    EXPECT_EQ(ActiveScene(), kMainMenu);
}

}  // namespace
}  // namespace menus_test
