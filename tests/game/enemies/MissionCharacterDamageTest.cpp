// First-person kind kills: a ragdoll death counts one kill, a marked victim's
// none, and each death says "Enemy Killed 002".

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/MissionCharacterDamage.h"
#include "kits/first_person/DamageInfo.h"
#include "support/TestWorld.h"

namespace {

// Runs one soldier through a wound, a death and a further hit, in a fresh world per row, and
// compares the kill counter and the world log at each stage. The flag is set after the first step
// and before the first wound, so both rows load the same scene and differ in that flag alone.
TEST(MissionCharacterDamageTest, ARagdollDeathCountsAKillUnlessItIsTheVictim) {
    struct Row {
        bool victom;
        int kills;
    };
    for (const Row row : {Row{false, 1}, Row{true, 0}}) {
        SCOPED_TRACE(row.victom ? "victim" : "enemy");
        test::TestWorld t;
        ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Soldier", "components": [
            {"type": "NpcAI"}, {"type": "MissionCharacterDamage", "fields": {"hitPoints": 30}}]}]})"),
                  "");
        t.world.Step(1);
        auto* soldier = t.Find("Soldier")->GetComponent<MissionCharacterDamage>();
        soldier->victom = row.victom;
        GameConstantsLocal& G = GameConstantsLocal::Of(t.world);
        // Starting from 4 shows that a kill is added to the running count.
        G.enemiesKilledCount = 4;
        kit::DamageInfo hit;
        hit.amount = 20;
        soldier->ApplyDamage(hit);
        EXPECT_EQ(G.enemiesKilledCount, 4);
        EXPECT_EQ(t.world.log.Count("Enemy Killed 002"), 0);
        // The first hit left 30 - 20 = 10 hit points, so this one is the death.
        soldier->ApplyDamage(hit);
        soldier->ApplyDamage(hit);  // already down: no second death
        EXPECT_EQ(G.enemiesKilledCount, 4 + row.kills);
        EXPECT_EQ(t.world.log.Count("Enemy Killed 002"), 1);
    }
}

}  // namespace
