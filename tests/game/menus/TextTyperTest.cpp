// The type-writer text: one character per pause of game time, a tick of
// sound while it types, and a new message that starts over.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/menus/TextTyper.h"
#include "support/TestWorld.h"

namespace {

class TextTyperTest : public ::testing::Test {
protected:
    test::TestWorld t;
    TextTyper* typer = nullptr;
    engine::Text* text = nullptr;

    // A caption with a 0.1 s pause; `withSource` gives it its own sound source.
    void Make(bool withSource = true, const std::string& shown = "old caption") {
        std::string source =
            withSource ? R"({"type": "AudioSource", "fields": {"playOnAwake": false}},)" : "";
        ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Caption", "components": [
            {"type": "Text", "fields": {"text": ")" +
                              shown + R"("}},)" + source + R"(
            {"type": "TextTyper", "fields": {"letterPause": 0.1,
              "typeClip": {"name": "type", "length": 0.25}}}]}]})"),
                  "");
        engine::GameObject* go = t.Find("Caption");
        typer = go->GetComponent<TextTyper>();
        text = go->GetComponent<engine::Text>();
    }
    // The text after each of `frames` frames.
    std::vector<std::string> Watch(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            t.world.Step();
            seen.push_back(text->text());
        }
        return seen;
    }
};

TEST_F(TextTyperTest, TypesOneCharacterPerPauseOfGameTime) {
    Make();
    typer->SetTypeWriterText("Go!");
    // The first character comes at once, then one every 0.1 s (6 frames).
    EXPECT_EQ(text->text(), "G");
    t.world.Step(5);
    EXPECT_EQ(text->text(), "G");
    t.world.Step(1);
    EXPECT_EQ(text->text(), "Go");
    t.world.Step(6);
    EXPECT_EQ(text->text(), "Go!");
    t.world.Step(30);
    EXPECT_EQ(text->text(), "Go!");
    EXPECT_EQ(typer->message, "Go!");
}

TEST_F(TextTyperTest, StandsStillWhileTheGameIsPaused) {
    Make();
    typer->SetTypeWriterText("Hold");
    t.world.SetTimeScale(0.0f);
    t.world.Step(60);
    EXPECT_EQ(text->text(), "H");
    t.world.SetTimeScale(1.0f);
    t.world.Step(6);
    EXPECT_EQ(text->text(), "Ho");
}

TEST_F(TextTyperTest, ANewMessageReplacesOneStillTypingFromItsFirstCharacter) {
    Make();
    typer->SetTypeWriterText("The first caption");
    t.world.Step(20);  // between two letters
    ASSERT_EQ(text->text(), "The ");
    const std::string next = "Move out to the ridge";
    typer->SetTypeWriterText(next);
    EXPECT_EQ(text->text(), "M");
    const auto seen = Watch(6 * 25);
    // Nothing of the first message comes back.
    for (const std::string& s : seen) EXPECT_EQ(next.rfind(s, 0), 0u) << s;
    EXPECT_EQ(seen.back(), next);
}

TEST_F(TextTyperTest, AnEmptyMessageEndsAtOnceWithAnEmptyText) {
    Make();
    typer->SetTypeWriterText("");
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(t.world.scheduler().RunningCount(), 0u);
    t.world.Step(10);
    EXPECT_EQ(text->text(), "");
}

TEST_F(TextTyperTest, ALetterOfSeveralBytesIsTypedWhole) {
    Make();
    typer->SetTypeWriterText("\xC3\xA9t\xC3\xA9");  // "été"
    EXPECT_EQ(text->text(), "\xC3\xA9");
    t.world.Step(6);
    EXPECT_EQ(text->text(), "\xC3\xA9t");
    t.world.Step(6);
    EXPECT_EQ(text->text(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(TextTyperTest, TicksOnItsOwnSourceWithoutCuttingATickShort) {
    Make();
    auto* source = t.Find("Caption")->GetComponent<engine::AudioSource>();
    ASSERT_EQ(typer->typeSound.get(), source);
    typer->SetTypeWriterText("abcdefgh");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip.name, "type");
    // A 0.25 s tick over 0.1 s letters: it is started again only once it
    // has ended, so it sounds from its start each time.
    float longest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        t.world.Step();
        longest = std::max(longest, source->time());
    }
    EXPECT_GT(longest, 0.2f);
}

TEST_F(TextTyperTest, AnObjectWithoutASoundSourceIsGivenOne) {
    Make(false);
    auto* source = t.Find("Caption")->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(typer->typeSound.get(), source);
    EXPECT_EQ(typer->textComp.get(), text);
    typer->SetTypeWriterText("ok");
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
