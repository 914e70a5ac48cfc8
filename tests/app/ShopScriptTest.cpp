// A tester's script that buys a gun in the shop on its way into mission 1,
// played by the command on a save with enough cash.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// Plays this script through the real command in a child process and checks what it leaves in the
// save. The test writes starting balances to a database, lets the process buy gun 1 and win
// mission 1, then opens the database again. The reward is read from the process's output, so the
// final cash can be checked without fixing prices or rewards here.
constexpr const char* kBuyTheRanger = R"(# past the splash (3 s) to the main menu
wait 3.2
click Canvas/Buttons/PlayButton
frames 2
click Canvas/Modes/MountainAssault/Button
frames 2
click Canvas/LevelButtons/Level01
click Canvas/NextButton
wait 1
# the shop: gun 1, bought, and taken past the hint
click Canvas/GunList/Buttons/Gun1
click Canvas/GunView/Buy
click Canvas/PurchasePanel/Box/Yes
click Canvas/PurchasePanel/Box/Ok
click Canvas/GunView/Select
click Canvas/UpgradeInfoPanel/Box/No
wait 1
click UiCanvas/ObjectivePanel/OkButton
pilot auto
)";

TEST(ShopScriptTest, AScriptThatBuysGunOneLeavesItsBalancesAndTheChoiceInTheSave) {
    test::TempDir dir;
    const std::string save = dir.File("p.db");
    {
        // This scope closes the store before the child process opens the same database.
        engine::Log log;
        std::string error;
        auto store = engine::ProgressStore::OpenFile(save, log, error);
        ASSERT_NE(store, nullptr) << error;
        store->SetInt("SetRewardOnce", 1);
        store->SetInt("CurrentCash", 2500);
        store->SetInt("Diamond", 3);
        store->Commit();
    }
    // The temporary stream is destroyed at the end of the statement, which writes the script out
    // before the process reads it.
    std::ofstream(dir.File("buy.txt")) << kBuyTheRanger;
    const auto r = test::RunProcess({LONGSHOT_BINARY, "--save", save, "play", "--headless",
                                     "--script", dir.File("buy.txt"), "--trace"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("shop: bought gun Ranger for "), std::string::npos)
        << r.out.substr(0, 3000);
    const size_t won = r.out.find("Mission 1 won: ");
    ASSERT_NE(won, std::string::npos)
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    // Searches from the winning line onwards and skips the 7 characters of "; paid "; stoi then
    // stops at the first character that is not a digit.
    const int paid = std::stoi(r.out.substr(r.out.find("; paid ", won) + 7));

    engine::Log log;
    std::string error;
    auto store = engine::ProgressStore::OpenFile(save, log, error);
    ASSERT_NE(store, nullptr) << error;
    const int spent = store->GetInt("SpendVirtualCurrency");
    EXPECT_GT(spent, 0);
    EXPECT_EQ(store->GetInt("Ranger"), 1);
    EXPECT_EQ(store->GetInt("SelectedVehicle"), 1);
    // With 2000 spent and 300 paid, for example, 800 has to be left.
    EXPECT_EQ(store->GetInt("CurrentCash"), 2500 - spent + paid);
    EXPECT_LT(store->GetInt("Diamond"), 3) << "the gun's diamonds, less the one a purchase gives";
}

}  // namespace
