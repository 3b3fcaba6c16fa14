// Game controllers through SDL's own game-controller layer, driven by SDL's virtual joystick.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/platform/Gamepads.h"

using namespace engine;

namespace {

// One frame of a host without an event loop: drain SDL's events, then latch.
void frame(Input& in) {
    // Polling must come before latching, so that what SDL has queued counts as part of this frame;
    // the other way round it would show one frame late.
    Gamepads::instance().poll(in);
    in.latch();
}

class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Where no virtual joystick can be attached the tests are skipped, not failed. GoogleTest
        // still calls TearDown after a skip, so detachVirtual() also runs with no pad attached.
        if (!Gamepads::instance().attachVirtual(error)) GTEST_SKIP() << error;
        frame(in);
    }
    void TearDown() override {
        Gamepads::instance().detachVirtual();
        // Gamepads is one instance shared by all tests. This frame drains the removal events so
        // that they don't reach the next test.
        frame(in);
    }
    Input in;
};

TEST_F(GamepadsTest, AVirtualPadIsOpenedAndFeedsButtonsAndSticks) {
    ASSERT_TRUE(in.padConnected());
    EXPECT_EQ(Gamepads::instance().count(), 1);
    Gamepads& pads = Gamepads::instance();
    ASSERT_TRUE(pads.setVirtualButton(PadButton::Start, true));
    ASSERT_TRUE(pads.setVirtualAxis(PadAxis::LeftX, -1));
    ASSERT_TRUE(pads.setVirtualAxis(PadAxis::RightY, 0.5f));
    frame(in);
    EXPECT_TRUE(in.padButtonPressedThisFrame(PadButton::Start));
    EXPECT_FLOAT_EQ(in.padAxis(PadAxis::LeftX), -1);
    // SDL carries axes as 16-bit integers, and half of 32767 isn't a whole number, so 0.5 can't
    // come back exactly as a full deflection does.
    EXPECT_NEAR(in.padAxis(PadAxis::RightY), 0.5f, 1e-3);
    ASSERT_TRUE(pads.setVirtualButton(PadButton::Start, false));
    frame(in);
    EXPECT_FALSE(in.padButtonHeld(PadButton::Start));
}

TEST_F(GamepadsTest, PullingThePadOutLetsGoAndPluggingItInAgainPlays) {
    Gamepads& pads = Gamepads::instance();
    pads.setVirtualButton(PadButton::A, true);
    pads.setVirtualAxis(PadAxis::LeftX, 1);
    frame(in);
    ASSERT_TRUE(in.padButtonHeld(PadButton::A));

    ASSERT_TRUE(pads.detachVirtual());
    frame(in);
    // No release was ever sent for the button or the stick; losing the pad alone has to clear
    // both.
    EXPECT_FALSE(in.padConnected());
    EXPECT_FALSE(in.padButtonHeld(PadButton::A));
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0);
    EXPECT_EQ(pads.count(), 0);

    std::string error;
    ASSERT_TRUE(pads.attachVirtual(error)) << error;
    frame(in);
    EXPECT_TRUE(in.padConnected());
    // B was not touched before the pad was pulled, so this press can only have come through the
    // newly attached one.
    ASSERT_TRUE(pads.setVirtualButton(PadButton::B, true));
    frame(in);
    EXPECT_TRUE(in.padButtonPressedThisFrame(PadButton::B));
}

}  // namespace
