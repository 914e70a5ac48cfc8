// Messages broadcast by name and hit messages reach every receiver of the
// object they are sent to, and no other.

#include <gtest/gtest.h>

#include "kits/third_person/AIBase.h"
#include "kits/third_person/Hit.h"

#include "KitTestScene.h"

namespace {

using kittest::HitCounter;
using kittest::MessageLog;

class MessagesTest : public kittest::KitTest {};

TEST_F(MessagesTest, BroadcastReachesEveryReceiverOfItsObject) {
    engine::GameObject& character = w.CreateGameObject("Character");
    auto& ai = character.AddComponent<kit::AIBase>();
    auto& first = character.AddComponent<MessageLog>();
    auto& second = character.AddComponent<MessageLog>();
    // The child and the unrelated object are controls: a broadcast goes neither down the hierarchy
    // nor across the world.
    auto& child = w.CreateGameObject("Child", &character.transform()).AddComponent<MessageLog>();
    auto& other = w.CreateGameObject("Other").AddComponent<MessageLog>();

    ai.Message("OnMoving");
    ai.Message("OnWalkDirection", glm::vec3(1, 0, 0));
    // Two logs of the same type on one object show that delivery does not stop at the first match,
    // and the entry indices show that messages arrive in the order sent.
    for (const MessageLog* log : {&first, &second}) {
        ASSERT_EQ(log->entries.size(), 2u);
        EXPECT_EQ(log->entries[0].name, "OnMoving");
        // A message without a value arrives as a null pointer, which the log keeps apart from a
        // zero vector that was really sent.
        EXPECT_FALSE(log->entries[0].hasValue);
        EXPECT_EQ(log->entries[1].name, "OnWalkDirection");
        EXPECT_TRUE(log->entries[1].hasValue);
        EXPECT_EQ(log->entries[1].value, glm::vec3(1, 0, 0));
    }
    EXPECT_TRUE(child.entries.empty());
    EXPECT_TRUE(other.entries.empty());
}

TEST_F(MessagesTest, HitReachesEveryReceiverOfTheHitObject) {
    engine::GameObject& target = w.CreateGameObject("Barrel");
    auto& a = target.AddComponent<HitCounter>();
    auto& b = target.AddComponent<HitCounter>();
    auto& child = w.CreateGameObject("Lid", &target.transform()).AddComponent<HitCounter>();
    kit::Hit hit;
    hit.Damage = 7;
    hit.Position = {1, 2, 3};
    kit::SendHit(target, hit);
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);
    // Checked on the second receiver, so the whole hit must reach it, not just the call.
    EXPECT_EQ(b.last.Position, glm::vec3(1, 2, 3));
    // A hit on the barrel stays with the barrel; its child hears nothing.
    EXPECT_EQ(child.hits, 0);
    kit::SendHit(w.CreateGameObject("Rock"), hit);  // nobody listening is fine
}

}  // namespace
