/*
 * Device events change a pending state through the set functions, and latch() turns them into the
 * state one frame sees, so edge queries and held queries stay constant between two latches. The
 * tests follow that path for pointer, keys and pad: events first, then latch(), then the queries.
 * Each further latch() stands for a new frame and ends the edges of the one before. The name
 * lookups need no Input object.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Input.h"

using namespace engine;

TEST(Input, EdgesAreLatchedOncePerFrame) {
    Input in;
    in.setPointer(true, {10, 20});
    in.latch();
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.pointerHeld());
    // A second latch without new events: the edge is over, the button is still held.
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
    // Both changes arrive before any latch. Reporting only the final state would lose the tap, so
    // the press is delivered in this frame and the release kept for the next.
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

TEST(Input, PadButtonsLatchLikeKeysAndAPadPulledOutLetsGoOfEverything) {
    Input in;
    in.setPadConnected(true);
    in.setPadButton(PadButton::Start, true);
    in.setPadAxis(PadAxis::LeftX, -0.5f);
    in.latch();
    EXPECT_TRUE(in.padConnected());
    EXPECT_TRUE(in.padButtonPressedThisFrame(PadButton::Start));
    EXPECT_EQ(in.firstPadButtonPressedThisFrame(), PadButton::Start);
    EXPECT_FLOAT_EQ(in.padAxis(PadAxis::LeftX), -0.5f);
    in.latch();
    EXPECT_FALSE(in.padButtonPressedThisFrame(PadButton::Start));
    EXPECT_TRUE(in.padButtonHeld(PadButton::Start));

    // No release events come from a pad that is gone, so disconnecting itself must clear Start,
    // still held here, and the deflected axis.
    in.setPadConnected(false);
    in.latch();
    EXPECT_FALSE(in.padConnected());
    EXPECT_FALSE(in.padButtonHeld(PadButton::Start));
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0);

    // Out-of-range and not-a-number axis values are not passed on as they are.
    in.setPadAxis(PadAxis::RightY, 7);
    in.setPadAxis(PadAxis::RightX, std::numeric_limits<float>::quiet_NaN());
    in.latch();
    // 7 is limited to the end of the range, 1, and NaN becomes 0, the rest position.
    EXPECT_EQ(in.padAxis(PadAxis::RightY), 1);
    EXPECT_EQ(in.padAxis(PadAxis::RightX), 0);
}

TEST(Input, PadNamesReadBack) {
    // Runs over every value before Count, so a newly added button or axis without a matching name
    // in both directions fails here.
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
        EXPECT_EQ(padButtonFromName(padButtonName(static_cast<PadButton>(i))), static_cast<PadButton>(i));
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i)
        EXPECT_EQ(padAxisFromName(padAxisName(static_cast<PadAxis>(i))), static_cast<PadAxis>(i));
    // Count doubles as the answer for an unknown pad button, whereas the key lookup answers with
    // Key::None.
    EXPECT_EQ(padButtonFromName("Select"), PadButton::Count);
    EXPECT_EQ(keyFromName("Back"), Key::Back);
}
