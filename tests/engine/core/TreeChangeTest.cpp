// Call-backs that change the object tree while the world walks it: what is
// deferred, what is taken as it is when the walk reaches it, and what is
// refused with one line naming the fix.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Rig empties this list as it is built; tests that use a plain world clear it themselves where
// they count.
std::vector<std::string> treeEvents;

// Counts exact matches of "object.callback". The cast gives an int, so it compares with plain
// literals without mixing signs.
int Count(const std::string& e) {
    return static_cast<int>(std::count(treeEvents.begin(), treeEvents.end(), e));
}

// Records its call-backs and runs, once, what a case gives it for them.
class Hooks : public engine::Behaviour {
public:
    // An empty action means that the call-back is just recorded. Tests fill these in before the
    // walk that should trigger them.
    std::function<void()> onAwake, onEnable, onDisable, onDestroy;
    void Awake() override { Run("Awake", onAwake); }
    void OnEnable() override { Run("OnEnable", onEnable); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }

private:
    void Note(const char* what) { treeEvents.push_back(gameObject().name + "." + what); }
    void Run(const char* what, std::function<void()>& action) {
        Note(what);
        // The member is emptied before the action is called, so an action that brings on the same
        // call-back again finds nothing to run. The function itself lives in a temporary until the
        // call returns.
        if (action) std::exchange(action, nullptr)();
    }
};

// A world with an active "Elsewhere", an inactive "Off", and "Top/Root"
// (inactive until the case switches it on) holding A, B and C.
struct Rig {
    test::TestWorld t;
    // Root is switched off before its children get their components, so A, B and C have not woken
    // when a case arranges its actions. Switching Root on then wakes them in one walk.
    Rig() {
        treeEvents.clear();
        t.world.CreateGameObject("Elsewhere");
        t.world.CreateGameObject("Off").SetActive(false);
        GameObject& top = t.world.CreateGameObject("Top");
        GameObject& root = t.world.CreateGameObject("Root", &top.transform());
        root.SetActive(false);
        for (const char* name : {"A", "B", "C"})
            t.world.CreateGameObject(name, &root.transform()).AddComponent<Hooks>();
    }
    // Looks the object up by its present place in the tree. The path must exist, since the result
    // is dereferenced, and an object that has moved needs its new path.
    GameObject& Get(const std::string& path) { return *t.world.FindByPath(path); }
    Hooks& H(const std::string& path) { return *Get(path).GetComponent<Hooks>(); }
    engine::Transform& T(const std::string& path) { return Get(path).transform(); }
};

// Each case sets an action, then switches Root on so that the action fires in the middle of the
// walk over Root's children. Counts of exactly one catch both a child that was skipped and a child
// that was woken twice.
TEST(TreeChangeTest, ChildrenMovedOrSwitchedByASiblingsCallbackAreWalkedOnceWhereTheyAre) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        std::vector<std::string> woken;  // one OnEnable each
        std::vector<std::string> asleep;
    };
    const Case cases[] = {
        {"B moves the walked A away; C is still walked",
         [](Rig& r) {
             // When A leaves, the children [A, B, C] become [B, C] while B is being visited. A
             // walk that simply went on to index 2 would miss C.
             r.H("Top/Root/B").onEnable = [&r] { r.T("Top/Root/A").SetParent(&r.T("Elsewhere")); };
         },
         {"A", "B", "C"},
         {}},
        {"A moves the unwalked B under an inactive object",
         [](Rig& r) {
             // B is moved before the walk reaches it. It now sits under an inactive object, so it
             // must not wake.
             r.H("Top/Root/A").onEnable = [&r] { r.T("Top/Root/B").SetParent(&r.T("Off")); };
         },
         {"A", "C"},
         {"B"}},
        {"A switches the unwalked B off",
         [](Rig& r) {
             r.H("Top/Root/A").onEnable = [&r] { r.Get("Top/Root/B").SetActive(false); };
         },
         {"A", "C"},
         {"B"}},
        {"A switches the inactive C on",
         [](Rig& r) {
             // C is off before the walk begins and is switched on by A during it. Both the switch
             // and the walk could wake it, but just one of them may.
             r.Get("Top/Root/C").SetActive(false);
             r.H("Top/Root/A").onEnable = [&r] { r.Get("Top/Root/C").SetActive(true); };
         },
         {"A", "B", "C"},
         {}},
        {"A destroys B, which goes at the end of the frame",
         [](Rig& r) {
             // B is still in the tree when the walk comes to it, yet an object already due to go
             // gets no OnEnable.
             r.H("Top/Root/A").onEnable = [&r] { r.t.world.Destroy(&r.Get("Top/Root/B")); };
         },
         {"A", "C"},
         {"B"}},
        {"A makes a child of Root, which wakes as it is made",
         [](Rig& r) {
             // D joins the list of children while that list is being walked. It wakes when its
             // component is added, so the walk must not wake it a second time.
             r.H("Top/Root/A").onAwake = [&r] {
                 r.t.world.CreateGameObject("D", &r.T("Top/Root")).AddComponent<Hooks>();
             };
         },
         {"A", "B", "C", "D"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.arrange(r);
        r.Get("Top/Root").SetActive(true);
        // Start is held back until a frame runs, so the Start counts below need this step.
        r.t.world.Step();
        for (const std::string& n : c.woken) {
            EXPECT_EQ(Count(n + ".Awake"), 1) << n;
            EXPECT_EQ(Count(n + ".OnEnable"), 1) << n;
            EXPECT_EQ(Count(n + ".Start"), 1) << n;
        }
        for (const std::string& n : c.asleep) {
            EXPECT_EQ(Count(n + ".OnEnable"), 0) << n;
            EXPECT_EQ(Count(n + ".Start"), 0) << n;
        }
        // These changes are all allowed, so none of them may log a complaint.
        EXPECT_EQ(r.t.world.log.Lines().size(), 0u);
    }
}

// An object may not be switched or moved while it, or something under it, is in the middle of
// being switched. The request is dropped, not deferred, and the walk finishes as if it had not
// been made.
TEST(TreeChangeTest, SwitchingOrMovingAnObjectFromItsOwnWalkIsRefusedWithOneLine) {
    // The common end of the messages; each case puts the action and the object's path in front of
    // it.
    const std::string fix =
        " being switched on or off (from an Awake, OnEnable or OnDisable); do it from Start or "
        "Update, or delay it with Invoke.";
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        bool rootOn;  // the walk that runs: Root switched on, or on and then off
        std::string line;
        // Tells whether the tree is still as the walk alone would have left it.
        std::function<bool(Rig&)> unchanged;
    };
    const Case cases[] = {
        {"A switches itself off from OnEnable",
         [](Rig& r) {
             r.H("Top/Root/A").onEnable = [&r] { r.Get("Top/Root/A").SetActive(false); };
         },
         true, "Cannot switch off \"Top/Root/A\" while it is" + fix,
         [](Rig& r) { return r.Get("Top/Root/A").activeInHierarchy(); }},
        {"A switches its parent off from Awake",
         [](Rig& r) { r.H("Top/Root/A").onAwake = [&r] { r.Get("Top/Root").SetActive(false); }; },
         true, "Cannot switch off \"Top/Root\" while it is" + fix,
         [](Rig& r) {
             // C comes after A in the walk, so its single OnEnable shows that the walk went on
             // past the refused call.
             return r.Get("Top/Root/C").activeInHierarchy() && Count("C.OnEnable") == 1;
         }},
        {"A switches its parent back on from OnDisable",
         [](Rig& r) { r.H("Top/Root/A").onDisable = [&r] { r.Get("Top/Root").SetActive(true); }; },
         false, "Cannot switch on \"Top/Root\" while it is" + fix,
         [](Rig& r) {
             // Here the walk is the one that switches Root off. The single OnEnable is from the
             // earlier switch on; a second would mean that the refused call had woken A again.
             return !r.Get("Top/Root/A").activeInHierarchy() && Count("A.OnEnable") == 1;
         }},
        {"A moves itself from Awake",
         [](Rig& r) {
             r.H("Top/Root/A").onAwake = [&r] { r.T("Top/Root/A").SetParent(&r.T("Elsewhere")); };
         },
         true, "Cannot move \"Top/Root/A\" while it is" + fix,
         [](Rig& r) { return r.t.world.FindByPath("Top/Root/A") != nullptr; }},
        {"A moves its parent from OnEnable",
         [](Rig& r) {
             // Root is the object whose walk is running, and A is only a child in it; moving the
             // parent is refused just as moving A itself is.
             r.H("Top/Root/A").onEnable = [&r] { r.T("Top/Root").SetParent(&r.T("Elsewhere")); };
         },
         true, "Cannot move \"Top/Root\" while it is" + fix,
         [](Rig& r) { return r.T("Top/Root").parent() == &r.T("Top"); }},
        {"A switches off Root's parent from OnEnable",
         [](Rig& r) { r.H("Top/Root/A").onEnable = [&r] { r.Get("Top").SetActive(false); }; }, true,
         "Cannot switch off \"Top\" while \"Top/Root\", under it, is" + fix,
         [](Rig& r) { return r.Get("Top").activeSelf() && Count("C.OnEnable") == 1; }},
        {"A moves Root's parent under an inactive object from OnEnable",
         [](Rig& r) { r.H("Top/Root/A").onEnable = [&r] { r.T("Top").SetParent(&r.T("Off")); }; },
         true, "Cannot move \"Top\" while \"Top/Root\", under it, is" + fix,
         [](Rig& r) { return r.Get("Top/Root/C").activeInHierarchy(); }},
        {"A replaces the scene from OnEnable",
         [](Rig& r) {
             r.H("Top/Root/A").onEnable = [&r] {
                 // The new scene has no name, hence the empty quotes in the expected line.
                 // Replacing the scene here would destroy the objects that are being walked.
                 r.t.world.scenes().ActivateScene(std::make_unique<engine::Scene>());
             };
         },
         true,
         "Scene \"\" was not loaded: a scene cannot be replaced at once from inside the frame's "
         "call-backs; use LoadScene, which switches at the end of the frame.",
         [](Rig& r) { return r.t.world.FindByPath("Top/Root/B") != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.arrange(r);
        r.Get("Top/Root").SetActive(true);
        // OnDisable needs a Root that is on first, so this case runs both walks and the action
        // fires in the second.
        if (!c.rootOn) r.Get("Top/Root").SetActive(false);
        // A change that had been put off instead of refused would take effect by the end of this
        // frame and fail the check below.
        r.t.world.Step();
        EXPECT_EQ(r.t.world.log.Count(c.line), 1) << c.line;
        // With the count above, this shows that the refusal is the only line logged.
        EXPECT_EQ(r.t.world.log.Lines().size(), 1u);
        EXPECT_TRUE(c.unchanged(r));
    }
}

// Destroys its own object as it wakes.
class DestroysItself : public Hooks {
public:
    // Runs the base version first, so the call-back is still recorded before the object asks for
    // its own end. Destroy is accepted here, in the object's own walk, where switching it off
    // would be refused.
    void OnEnable() override {
        Hooks::OnEnable();
        world().Destroy(&gameObject());
    }
};

TEST(TreeChangeTest, AnObjectDestroyedAsItWakesNeverStartsAndGoesAtTheEndOfTheFrame) {
    Rig r;
    // Made from a call-back, as a spawner does.
    r.H("Top/Root/A").onEnable = [&r] {
        // AddComponent wakes the new object at once, so its OnEnable runs nested inside A's.
        r.t.world.CreateGameObject("Doomed").AddComponent<DestroysItself>();
    };
    r.Get("Top/Root").SetActive(true);
    ASSERT_EQ(Count("Doomed.OnEnable"), 1);
    // Drops the wake-up entries, so the list below holds exactly one frame.
    treeEvents.clear();
    r.t.world.Step();
    // Doomed has neither Start nor Update, though it was still in the tree when the frame began.
    // Its OnDisable and OnDestroy come after the others' Updates, at the end of the frame.
    EXPECT_EQ(treeEvents,
              (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.Update", "B.Update",
                                        "C.Update", "Doomed.OnDisable", "Doomed.OnDestroy"}));
    EXPECT_EQ(r.t.world.FindByPath("Doomed"), nullptr);
}

// The children of a dying object can change while its own call-backs run. What counts is where a
// child is when its turn comes, not where it was when Destroy was called.
TEST(TreeChangeTest, AChildMovedIntoADyingParentGoesWithItsCallbacksAndOneMovedOutLives) {
    Rig r;
    r.Get("Top/Root").SetActive(true);
    r.t.world.CreateGameObject("Y", &r.T("Elsewhere")).AddComponent<Hooks>();
    r.t.world.CreateGameObject("Z", &r.T("Elsewhere")).AddComponent<Hooks>();
    // Root's own OnDestroy, after its children's, brings Y in.
    r.Get("Top/Root").AddComponent<Hooks>().onDestroy = [&r] {
        // By now Root's children have been dealt with, so the list has to be looked at once more
        // after Root's own OnDestroy, or Y would vanish without its call-backs.
        r.T("Elsewhere/Y").SetParent(&r.T("Top/Root"));
    };
    // Children go first to last: A's OnDestroy takes C out and brings Z in.
    r.H("Top/Root/A").onDestroy = [&r] {
        // C has not had its turn yet; taken out now, it must be left alone.
        r.T("Top/Root/C").SetParent(&r.T("Elsewhere"));
        // Z enters a parent that is already being destroyed, during the pass over its children,
        // and must be picked up by it.
        r.T("Elsewhere/Z").SetParent(&r.T("Top/Root"));
    };
    r.t.world.Destroy(&r.Get("Top/Root"));
    r.t.world.Step();
    EXPECT_EQ(r.t.world.FindByPath("Top/Root"), nullptr);
    for (const char* moved : {"Y", "Z"}) {
        // Exactly one of each: neither lost because it came late, nor sent twice because the list
        // was looked at again.
        EXPECT_EQ(Count(std::string(moved) + ".OnDisable"), 1) << moved;
        EXPECT_EQ(Count(std::string(moved) + ".OnDestroy"), 1) << moved;
    }
    EXPECT_EQ(r.t.world.FindByPath("Elsewhere/Y"), nullptr);
    // Stops here if C is gone, because Get below dereferences what it finds.
    ASSERT_NE(r.t.world.FindByPath("Elsewhere/C"), nullptr);
    EXPECT_EQ(Count("C.OnDestroy"), 0);
    EXPECT_TRUE(r.Get("Elsewhere/C").activeInHierarchy());
}

// The two parents differ in position and rotation, and the new one in scale too, so a conversion
// that left out any of these would show.
TEST(TreeChangeTest, AParentChangeKeepsTheWorldPoseOrTheLocalOneAsAsked) {
    test::TestWorld t;
    GameObject& from = t.world.CreateGameObject("From");
    from.transform().SetPosition({1, 2, 3});
    from.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    GameObject& to = t.world.CreateGameObject("To");
    to.transform().SetPosition({-4, 0, 5});
    to.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    to.transform().SetLocalScale({2, 2, 2});
    for (bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "world pose kept" : "local pose kept");
        GameObject& go = t.world.CreateGameObject("Moved", &from.transform());
        go.transform().SetLocalPosition({0, 1, 0});
        go.transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
        const glm::vec3 pos = go.transform().position();
        const glm::quat rot = go.transform().rotation();
        const glm::vec3 localPos = go.transform().localPosition();
        go.transform().SetParent(&to.transform(), keepWorld);
        ASSERT_EQ(go.transform().parent(), &to.transform());
        if (keepWorld) {
            EXPECT_LT(glm::distance(go.transform().position(), pos), 1e-4f);
            // A quaternion and its negative stand for the same rotation, so the sign of the dot
            // product is dropped before it is compared with 1.
            EXPECT_GT(std::abs(glm::dot(go.transform().rotation(), rot)), 1.0f - 1e-5f);
            // Under a parent scaled by 2, the local scale has to become 0.5 for the world scale to
            // stay 1.
            EXPECT_LT(glm::distance(go.transform().lossyScale(), glm::vec3(1)), 1e-4f);
        } else {
            EXPECT_LT(glm::distance(go.transform().localPosition(), localPos), 1e-6f);
            // The kept local position (0, 1, 0) is doubled by the parent's scale to (0, 2, 0),
            // turned by -90 degrees about x to (0, 0, -2), and added to (-4, 0, 5), which gives
            // (-4, 0, 3).
            EXPECT_LT(glm::distance(go.transform().position(),
                                    to.transform().position() +
                                        to.transform().rotation() * glm::vec3(0, 2, 0)),
                      1e-4f);
        }
        t.world.Destroy(&go);
        // Destroy waits for the end of a frame, so this step clears the object away before the
        // next pass makes another of the same name.
        t.world.Step();
    }
}

TEST(TreeChangeTest, AParentPlacedUnderItsOwnChildIsRefused) {
    test::TestWorld t;
    GameObject& a = t.world.CreateGameObject("A");
    GameObject& b = t.world.CreateGameObject("B", &a.transform());
    GameObject& c = t.world.CreateGameObject("C", &b.transform());
    // Would close the loop A, B, C, A, which cuts all three off from the roots and leaves a walk
    // up the parents without an end.
    a.transform().SetParent(&c.transform());
    // An object counts as its own descendant here, so this is refused with the same message.
    a.transform().SetParent(&a.transform());
    EXPECT_EQ(t.world.log.Count("Cannot parent \"A\" under its own descendant \"A/B/C\"; move the "
                                "descendant out first."),
              1);
    EXPECT_EQ(t.world.log.Count(
                  "Cannot parent \"A\" under its own descendant \"A\"; move the descendant out "
                  "first."),
              1);
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(c.transform().parent(), &b.transform());
    // The whole chain is still reachable from its root after both refusals.
    EXPECT_EQ(t.world.FindByPath("A/B/C"), &c);
}

TEST(TreeChangeTest, AnObjectMovedUnderAKeptObjectSurvivesTheSceneLoadWithIt) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Kept"}, {"name": "Level"}]})"), "");
    GameObject& kept = *t.Find("Kept");
    t.world.DontDestroyOnLoad(kept);
    GameObject& moved = t.world.CreateGameObject("Moved", &t.Find("Level")->transform());
    moved.AddComponent<Hooks>();
    // Level belongs to the scene about to be replaced. Moving the object under Kept has to change
    // its scene as well as its parent, or the load would take it away.
    moved.transform().SetParent(&kept.transform());
    EXPECT_EQ(moved.scene(), &t.world.scenes().persistentScene());
    treeEvents.clear();
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Next"}]})"), "");
    // Compares addresses, so it must be the same object and not a new one with the same name.
    ASSERT_EQ(t.world.FindByPath("Kept/Moved"), &moved);
    EXPECT_EQ(Count("Moved.OnDestroy"), 0);
    // Back to a root of its own scene, the persistent one.
    moved.transform().SetParent(nullptr);
    // Leaving its kept parent does not send it back to the scene it was made in, which is gone.
    EXPECT_EQ(t.world.FindByPath("Moved"), &moved);
}

TEST(TreeChangeTest, ObjectsMadeWhileASceneUnloadsGoWithIt) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Level"}]})"), "");
    treeEvents.clear();
    t.Find("Level")->AddComponent<Hooks>().onDestroy = [&t] {
        // Made without a parent while the old scene's objects are being destroyed, so it is not
        // among those the unload began with.
        t.world.CreateGameObject("Debris").AddComponent<Hooks>();
    };
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Next"}]})"), "");
    EXPECT_EQ(Count("Level.OnDestroy"), 1);
    // The late object also gets its OnDestroy, so the unload has to go on until no object is left.
    // It must not turn up in the new scene.
    EXPECT_EQ(Count("Debris.OnDestroy"), 1);
    EXPECT_EQ(t.world.FindByPath("Debris"), nullptr);
    EXPECT_NE(t.world.FindByPath("Next"), nullptr);
}

}  // namespace
