/*
 * Checks the angle conversions, placement under a parent, lookups, and the counters that tell a
 * reader whether something it has kept is out of date. version belongs to one transform,
 * hierarchyVersion to what a subtree holds, and transformMoves and structureChanges to the whole
 * runtime. The counter tests read a value, make a change and compare, since the number itself
 * means nothing and only a difference does. The two tables of lambdas build a new scene for each
 * case, so no change carries over into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Results pass through float rotations and seldom come back exact, hence the tolerance. Comparing
// axis by axis makes a failure name the axis that is off.
void expectNear(vec3 a, vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST(Transform, EulerAnglesRoundTrip) {
    const vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 20, 30}, {80, 200, 350}};
    // Several triples can describe one rotation, so the trip back works only where eulerFromQuat
    // picks the same one: 350 must not return as -10. The x values stay below 90, where y and z
    // would turn about the same axis and could not be told apart.
    for (vec3 e : cases) expectNear(eulerFromQuat(quatFromEuler(e)), e);
}

TEST(Transform, YawOfNinetyTurnsForwardToTheRight) {
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    SceneObject* o = rt.createObject("O");
    o->transform().setEulerAngles({0, 90, 0});
    // Unturned, forward is +Z and right is +X. A yaw of 90 takes +Z to +X and +X to -Z, which is
    // also the key to the numbers in the next test.
    expectNear(o->transform().forward(), {1, 0, 0});
    expectNear(o->transform().right(), {0, 0, -1});
}

TEST(Transform, ReparentKeepsOrDropsWorldPlacement) {
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    SceneObject* parent = rt.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    // With an offset, a turn and a scale all set, a conversion that forgets one of them gives a
    // wrong number below.
    parent->transform().setLocalScale({2, 2, 2});
    SceneObject* child = rt.createObject("C");
    child->transform().setPosition({10, 0, 4});

    child->transform().setParent(&parent->transform(), true);
    expectNear(child->transform().position(), {10, 0, 4});
    // The child is (0, 0, 4) away from the parent in the world. Undoing the yaw turns that into
    // (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
    expectNear(child->transform().localPosition(), {-2, 0, 0});
    // The world scale stays 1 under a parent scaled by 2, so the child's local scale has to become
    // 0.5.
    expectNear(child->transform().lossyScale(), {1, 1, 1});

    SceneObject* other = rt.createObject("O");
    other->transform().setLocalPosition({1, 0, 0});
    other->transform().setParent(&parent->transform(), false);
    expectNear(other->transform().localPosition(), {1, 0, 0});
    // The kept local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and added to the
    // parent's (10, 0, 0).
    expectNear(other->transform().position(), {10, 0, -2});

    // Moving the parent moves the children; cycles are refused.
    parent->transform().setPosition({0, 0, 0});
    expectNear(child->transform().position(), {0, 0, 4});
    EXPECT_FALSE(parent->transform().setParent(&child->transform()));
    // P is the one root, with C and O below it. Had the cycle been accepted, P would have left the
    // roots and none would remain.
    EXPECT_EQ(rt.roots().size(), 1u);
}

TEST(Transform, FindsByPathTagTypeAndName) {
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    SceneObject* canvas = rt.createObject("Canvas");
    SceneObject* panel = rt.createObject("Panel", &canvas->transform());
    SceneObject* button = rt.createObject("Button", &panel->transform());
    button->setTag("MainCanvas");
    // A path given to a transform starts below it, while one given to the runtime starts with the
    // root's own name. A single name is found at any depth here, as Button is two levels down.
    EXPECT_EQ(canvas->transform().find("Panel/Button"), &button->transform());
    EXPECT_EQ(rt.find("Canvas/Panel/Button"), button);
    EXPECT_EQ(rt.find("Button"), button);
    EXPECT_EQ(rt.findWithTag("MainCanvas"), button);
    // Only the panel is switched off; the button's own flag is untouched. find and findWithTag
    // still skip it because a parent is inactive, whereas findAny does not.
    panel->setActive(false);
    EXPECT_EQ(rt.find("Button"), nullptr);
    EXPECT_EQ(rt.findAny("Button"), button);
    EXPECT_EQ(rt.findWithTag("MainCanvas"), nullptr);
}

// A move stops at transforms already dirty, so later moves of an ancestor must still reach the
// grandchild's world placement and version, and a re-parent onto a shorter chain must not lower it.
TEST(Transform, AncestorMovesWhileDirtyStillReachDescendants) {
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    SceneObject* a = rt.createObject("A");
    SceneObject* b = rt.createObject("B", &a->transform());
    SceneObject* c = rt.createObject("C", &b->transform());
    // transformMoves counts only moves that concern a followed transform, so without this the
    // check on it below would see no change.
    c->transform().followMoves();
    c->transform().setLocalPosition({0, 0, 1});
    // This read also brings the chain up to date, so that the first move below starts from
    // transforms that are not dirty.
    expectNear(c->transform().position(), {0, 0, 1});
    unsigned long long seen = c->transform().version();
    const unsigned long long movesBefore = rt.transformMoves();
    // B is dirty after its first move and nobody reads it in between.
    b->transform().setLocalPosition({1, 0, 0});
    // B is already dirty when this move comes down from A. If the move were simply dropped there,
    // C would keep an old version and placement.
    a->transform().setLocalPosition({0, 5, 0});
    EXPECT_GT(rt.transformMoves(), movesBefore);
    EXPECT_NE(c->transform().version(), seen);
    seen = c->transform().version();
    // C's position has not been read since the earlier moves, so this one too arrives at a dirty
    // chain and must still raise the version.
    a->transform().setLocalPosition({0, 7, 0});
    EXPECT_GT(c->transform().version(), seen);
    // A gives (0, 7, 0), B (1, 0, 0) and C (0, 0, 1); with no turn or scale they just add up.
    expectNear(c->transform().position(), {1, 7, 1});

    seen = c->transform().version();
    c->transform().setParent(nullptr);
    // A reader compares the version with one it stored, so a number that fell back could match an
    // old one and hide the change.
    EXPECT_GT(c->transform().version(), seen);
    expectNear(c->transform().position(), {1, 7, 1});
}

// Only moves of a followed transform or of one above it count in the runtime's moves; the count of
// followers travels with a subtree that changes parent, and stops with the last unfollow.
TEST(Transform, OnlyMovesAboveAFollowedTransformCount) {
    Runtime rt{RuntimeOptions{"/nonexistent", 1}};
    SceneObject* root = rt.createObject("Root");
    SceneObject* body = rt.createObject("Body", &root->transform());
    SceneObject* arm = rt.createObject("Arm", &body->transform());
    SceneObject* other = rt.createObject("Other");
    // Body is in the middle on purpose: Root is above it and must count, Arm is below it and must
    // not.
    body->transform().followMoves();
    struct Move {
        const char* what;
        SceneObject* moved;
        bool counts;
    };
    auto check = [&](const std::vector<Move>& moves) {
        for (const Move& m : moves) {
            const unsigned long long before = rt.transformMoves();
            // Adds to the present position, so an object that appears in several checks really
            // moves each time.
            m.moved->transform().setLocalPosition(m.moved->transform().localPosition() + vec3(1, 0, 0));
            EXPECT_EQ(rt.transformMoves() > before, m.counts) << m.what;
        }
    };
    check({{"the followed one", body, true},
           {"its parent", root, true},
           {"below it", arm, false},
           {"elsewhere", other, false}});
    // Body's follower now has to count for Other and no longer for Root, so both chains need
    // updating.
    body->transform().setParent(&other->transform());
    check({{"its new parent", other, true}, {"its old parent", root, false}, {"itself", body, true}});
    body->transform().unfollowMoves();
    // One unfollow matches the one follow above, and the count must fall on Body and on its parent
    // alike.
    check({{"no longer followed", body, false}, {"nor its parent", other, false}});
}

namespace {
struct Marker : Component {};
}  // namespace

// Every change to what a subtree holds moves the hierarchy version of each transform above it, and
// only there; moves and activation do not.
TEST(Transform, HierarchyVersionMovesWithTheSubtreeAndOnlyAboveTheChange) {
    // Each case changes something at or under leaf, then states whether root, two levels up, and
    // aside, in a separate tree, should see it.
    struct Case {
        const char* what;
        std::function<void(Runtime&, SceneObject& root, SceneObject& leaf, SceneObject& aside)> change;
        bool rootMoves;
        bool asideMoves;
    };
    const std::vector<Case> cases = {
        {"a component added below",
         [](Runtime&, SceneObject&, SceneObject& leaf, SceneObject&) { leaf.addComponent<Marker>(); }, true,
         false},
        {"a component destroyed below",
         [](Runtime& rt, SceneObject&, SceneObject& leaf, SceneObject&) {
             rt.destroy(leaf.getComponent<Marker>());
             // A frame follows the destroy, so the case holds whether the component goes at once
             // or during the frame.
             rt.frame(1.0f / 60);
         },
         true, false},
        {"a child created below",
         [](Runtime& rt, SceneObject&, SceneObject& leaf, SceneObject&) {
             rt.createObject("New", &leaf.transform());
         },
         true, false},
        {"a child moved from below to aside",
         [](Runtime&, SceneObject&, SceneObject& leaf, SceneObject& aside) {
             // The old chain loses a child and the new one gains it, so both sides must move.
             leaf.transform().setParent(&aside.transform());
         },
         true, true},
        {"a child destroyed below",
         [](Runtime& rt, SceneObject&, SceneObject& leaf, SceneObject&) {
             rt.destroy(&leaf);
             rt.frame(1.0f / 60);
         },
         true, false},
        {"a move below",
         [](Runtime&, SceneObject&, SceneObject& leaf, SceneObject&) {
             leaf.transform().setLocalPosition({3, 0, 0});
         },
         false, false},
        {"activation below",
         [](Runtime&, SceneObject&, SceneObject& leaf, SceneObject&) { leaf.setActive(false); }, false,
         false},
    };
    for (const Case& c : cases) {
        Runtime rt{RuntimeOptions{"/nonexistent", 1}};
        SceneObject* root = rt.createObject("Root");
        SceneObject* mid = rt.createObject("Mid", &root->transform());
        SceneObject* leaf = rt.createObject("Leaf", &mid->transform());
        // Added before the versions are read, so it is not counted itself; the case that destroys
        // a component needs it to be there.
        leaf->addComponent<Marker>();
        SceneObject* aside = rt.createObject("Aside");
        const unsigned long long rootBefore = root->transform().hierarchyVersion();
        const unsigned long long asideBefore = aside->transform().hierarchyVersion();
        c.change(rt, *root, *leaf, *aside);
        // A case may have destroyed leaf by now, so only root and aside are read from here on.
        EXPECT_EQ(root->transform().hierarchyVersion() != rootBefore, c.rootMoves) << c.what;
        EXPECT_EQ(aside->transform().hierarchyVersion() != asideBefore, c.asideMoves) << c.what;
    }
}

// A scan of the scene (racers, labels) is kept while the structure count holds: everything a walk of
// the scene meets moves it, a move does not.
TEST(Runtime, TheStructureCountMovesWithWhatAWalkOfTheSceneMeets) {
    // Unlike the hierarchy version above, this count belongs to the whole runtime and also moves
    // on activation, tags and the order of roots.
    struct Case {
        const char* what;
        std::function<void(Runtime&, SceneObject& root, SceneObject& leaf)> change;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"an object created", [](Runtime& rt, SceneObject&, SceneObject&) { rt.createObject("New"); }, true},
        {"a component added", [](Runtime&, SceneObject&, SceneObject& leaf) { leaf.addComponent<Marker>(); },
         true},
        {"an object destroyed",
         [](Runtime& rt, SceneObject&, SceneObject& leaf) {
             rt.destroy(&leaf);
             rt.frame(1.0f / 60);
         },
         true},
        {"a child made a root",
         [](Runtime&, SceneObject&, SceneObject& leaf) { leaf.transform().setParent(nullptr); }, true},
        {"a root's order",
         [](Runtime&, SceneObject& root, SceneObject&) { root.transform().setSiblingIndex(1); }, true},
        {"an object switched off", [](Runtime&, SceneObject&, SceneObject& leaf) { leaf.setActive(false); },
         true},
        {"a tag", [](Runtime&, SceneObject&, SceneObject& leaf) { leaf.setTag("Bot"); }, true},
        {"the same tag again", [](Runtime&, SceneObject&, SceneObject& leaf) { leaf.setTag("Untagged"); },
         false},
        {"a move",
         [](Runtime&, SceneObject&, SceneObject& leaf) {
             leaf.transform().setLocalPosition({3, 0, 0});
         },
         false},
        {"a quiet frame", [](Runtime& rt, SceneObject&, SceneObject&) { rt.frame(1.0f / 60); }, false},
    };
    for (const Case& c : cases) {
        Runtime rt{RuntimeOptions{"/nonexistent", 1}};
        SceneObject* root = rt.createObject("Root");
        // The leaf gets no tag here, so setting "Untagged" is a repeat of the tag it already has.
        SceneObject* leaf = rt.createObject("Leaf", &root->transform());
        // Gives Root a sibling; with only one root, setSiblingIndex(1) would have no other place
        // to put it.
        rt.createObject("Aside");
        // Anything the creations leave to the first frame is counted before the reading, so the
        // quiet frame can be expected to change nothing.
        rt.frame(1.0f / 60);
        const unsigned long long before = rt.structureChanges();
        c.change(rt, *root, *leaf);
        EXPECT_EQ(rt.structureChanges() != before, c.moves) << c.what;
    }
}
