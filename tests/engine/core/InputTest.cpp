#include <gtest/gtest.h>

#include "engine/core/Input.h"

using namespace engine;

TEST(Input, EdgesAreLatchedOncePerFrame) {
    Input in;
    in.setPointer(true, {10, 20});
    in.latch();
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.pointerHeld());
    in.latch();
    EXPECT_FALSE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.pointerHeld());
    in.setPointer(false, {30, 20});
    in.latch();
    EXPECT_TRUE(in.pointerReleasedThisFrame());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), vec2(30, 20));
}

TEST(Input, TapShorterThanAFrameIsAPressThenARelease) {
    Input in;
    in.setKey(Key::K, true);
    in.setKey(Key::K, false);
    in.setPointer(true, {1, 1});
    in.setPointer(false, {1, 1});
    in.latch();
    EXPECT_TRUE(in.keyPressedThisFrame(Key::K));
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_FALSE(in.pointerReleasedThisFrame());
    in.latch();
    EXPECT_TRUE(in.keyReleasedThisFrame(Key::K));
    EXPECT_TRUE(in.pointerReleasedThisFrame());
    EXPECT_FALSE(in.keyHeld(Key::K));
    EXPECT_EQ(keyFromName("F11"), Key::F11);
    EXPECT_EQ(keyFromName("bogus"), Key::None);
}
