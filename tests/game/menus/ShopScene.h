#pragma once

// The shipped gun-shop scene in a test world with a memory store: build
// index 4, with one-object stand-ins for level selection (3) and the
// mission (5), so leaving the shop either way can be seen. Tests read and
// press the screen by object path, the way a player does.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameConstantsLocal.h"
#include "game/menus/Garage.h"
#include "kits/services/AnalyticsSink.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace shop_test {

inline constexpr int kShopScene = 4;

// Paths of the shop's controls and texts.
inline constexpr const char* kDialog = "Canvas/PurchasePanel";
inline constexpr const char* kDialogTitle = "Canvas/PurchasePanel/Box/Title";
inline constexpr const char* kDialogStatement = "Canvas/PurchasePanel/Box/Statement";
inline constexpr const char* kNotice = "Canvas/GunView/Notice";
inline constexpr const char* kHint = "Canvas/UpgradeInfoPanel";
inline constexpr const char* kRequirementNotice = "Canvas/MandatoryUpgradePanel";
inline constexpr const char* kBuy = "Canvas/GunView/Buy";
inline constexpr const char* kSelect = "Canvas/GunView/Select";
inline constexpr const char* kUpgrade = "Canvas/GunView/Upgrade";
inline constexpr const char* kNext = "Canvas/GunView/Next";
inline constexpr const char* kPrevious = "Canvas/GunView/Previous";

// The dialog's five buttons, in the order of the dialog's button set.
inline constexpr const char* kDialogButtons[] = {
    "Canvas/PurchasePanel/Box/Yes", "Canvas/PurchasePanel/Box/No", "Canvas/PurchasePanel/Box/Ok",
    "Canvas/PurchasePanel/Box/YesDiamond", "Canvas/PurchasePanel/Box/YesTexture"};

inline std::string GunButton(int gun) {
    return "Canvas/GunList/Buttons/Gun" + std::to_string(gun);
}
inline std::string SkinButton(int gun, int skin) {
    return "Canvas/GunView/Skins/Skins" + std::to_string(gun) + "/Skin" + std::to_string(skin);
}

class ShopTest : public ::testing::Test {
protected:
    ShopTest() {
        std::ofstream(dir.File("level_selection.json")) << R"({"objects": [{"name": "Levels"}]})";
        std::ofstream(dir.File("mission.json")) << R"({"objects": [{"name": "Mission"}]})";
        const std::string shop = std::string(LONGSHOT_TEST_CONTENT_DIR) + "/scenes/gun_shop.json";
        t.world.scenes().SetBuildList(
            {"", "", "", dir.File("level_selection.json"), shop, dir.File("mission.json")});
        kit::AnalyticsSink::Of(t.world).SetCapture(true);
    }
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }

    // Loads the shop for mission `levelNo`. Its opening runs on the first
    // frame: with `open` false the test may change the catalogue first.
    Garage& Visit(int levelNo, bool open = true) {
        G().LevelNo = levelNo;
        EXPECT_TRUE(t.world.scenes().LoadSceneNow(kShopScene))
            << t.world.scenes().lastContentError();
        garage = t.world.FindObjectOfType<Garage>();
        EXPECT_NE(garage, nullptr);
        if (open) t.world.Step();
        return *garage;
    }

    int Get(const std::string& key) { return t.store->GetInt(key, 0); }
    void Set(const std::string& key, int value) { t.store->SetInt(key, value); }
    // Sets all five levels of a gun.
    void SetLevels(const std::string& gun, int scope, int range, int stability, int magzine,
                   int damage) {
        Set(gun + "Scope", scope);
        Set(gun + "Range", range);
        Set(gun + "Stability", stability);
        Set(gun + "Magzine", magzine);
        Set(gun + "Damage", damage);
    }

    // A tap on the control at `path`; the frame after it runs too.
    engine::ClickResult Tap(const std::string& path) {
        const engine::ClickResult r = engine::ui::Click(t.world, path);
        t.world.Step();
        return r;
    }
    bool Shown(const std::string& path) {
        engine::GameObject* go = t.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        engine::GameObject* go = t.Find(path);
        const auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        EXPECT_NE(text, nullptr) << path;
        return text ? text->text() : "";
    }
    // Which of the dialog's five buttons show, as a string of 0s and 1s.
    std::string DialogButtons() {
        std::string shown;
        for (const char* b : kDialogButtons) shown += Shown(b) ? '1' : '0';
        return shown;
    }
    const std::vector<kit::AnalyticsEvent>& Events() {
        return kit::AnalyticsSink::Of(t.world).Captured();
    }
    int SpendEvents() {
        int n = 0;
        for (const auto& e : Events())
            if (e.name == kit::AnalyticsSink::kEventSpendVirtualCurrency) ++n;
        return n;
    }

    test::TempDir dir;
    test::TestWorld t;
    Garage* garage = nullptr;
};

}  // namespace shop_test
