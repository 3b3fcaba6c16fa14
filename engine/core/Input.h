#pragma once
#include <array>
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Back,  // the system's back key (a phone's back button, a keyboard's AC Back)
    Count
};

// A game controller's buttons and axes, in the standard layout (A at the bottom of the face buttons).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

PadButton padButtonFromName(const std::string& name);  // "A", "Start", "DpadLeft"...; Count if unknown
const char* padButtonName(PadButton button);
PadAxis padAxisFromName(const std::string& name);  // "LeftX"...; Count if unknown
const char* padAxisName(PadAxis axis);

Key keyFromName(const std::string& name);  // "K", "Space", "F3"...; Key::None if unknown
const char* keyName(Key key);

// Pointer and keyboard state of the current frame. Hosts (window, headless, scripted timelines) feed
// raw state at any time; the runtime latches it once per frame in the input step, which is when the
// pressed-this-frame and released-this-frame answers change.
class Input {
public:
    // Feeding side.
    void setPointer(bool pressed, vec2 positionPixels);
    void movePointer(vec2 positionPixels);
    void setKey(Key key, bool down);
    // Gamepad: the state of the one pad that plays (hosts merge or pick). Axes are -1..1, right and
    // down positive on sticks, 0..1 on triggers.
    void setPadButton(PadButton button, bool down);
    void setPadAxis(PadAxis axis, float value);
    void setPadConnected(bool connected);
    void latch();  // the runtime's input step

    // Reading side, for the frame being run. Pointer positions are pixels, origin bottom-left.
    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressedThisFrame_; }
    bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
    vec2 pointerPosition() const { return position_; }
    bool keyHeld(Key k) const { return keys_[static_cast<size_t>(k)]; }
    bool keyPressedThisFrame(Key k) const { return keysDown_[static_cast<size_t>(k)]; }
    bool keyReleasedThisFrame(Key k) const { return keysUp_[static_cast<size_t>(k)]; }
    bool padConnected() const { return padConnected_; }
    bool padButtonHeld(PadButton b) const { return pad_.held(b); }
    bool padButtonPressedThisFrame(PadButton b) const { return pad_.pressed(b); }
    float padAxis(PadAxis a) const { return a < PadAxis::Count ? axes_[static_cast<size_t>(a)] : 0.0f; }
    // Unique to each latch of every Input in the process: tells one frame's input from another's.
    unsigned long long latchId() const { return latchId_; }
    // Any key or pad button went down this frame (for "press a key" prompts).
    Key firstKeyPressedThisFrame() const;
    PadButton firstPadButtonPressedThisFrame() const;

    // Static readers for game code, against the current runtime (button 0 is the primary pointer).
    static vec3 mousePosition();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    static bool getPadButton(PadButton button);
    static bool getPadButtonDown(PadButton button);
    static float getPadAxis(PadAxis axis);
    static Input* currentOrNull();

private:
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);
    static constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::Count);

    // Held / pressed-this-frame latching shared by keys and pad buttons.
    template <size_t N>
    struct Buttons {
        std::array<bool, N> raw{}, now{}, down{}, up{}, releasePending{};
        std::array<int, N> presses{}, releases{};
        void set(size_t i, bool isDown);
        void latch();
        bool held(auto b) const { return index(b) < N && now[index(b)]; }
        bool pressed(auto b) const { return index(b) < N && down[index(b)]; }
        static size_t index(auto b) { return static_cast<size_t>(b); }
    };
    Buttons<kPadButtons> pad_;
    std::array<float, kPadAxes> rawAxes_{}, axes_{};
    bool rawPadConnected_ = false, padConnected_ = false;
    unsigned long long latchId_ = 0;

    // Raw, as fed; a press and release within one frame still counts as a press, then a release.
    bool rawHeld_ = false;
    int rawPresses_ = 0;
    int rawReleases_ = 0;
    vec2 rawPosition_{0};
    std::array<bool, kKeys> rawKeys_{};
    std::array<int, kKeys> rawKeyPresses_{};
    std::array<int, kKeys> rawKeyReleases_{};

    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool releasePending_ = false;
    vec2 position_{0};
    std::array<bool, kKeys> keys_{};
    std::array<bool, kKeys> keysDown_{};
    std::array<bool, kKeys> keysUp_{};
    std::array<bool, kKeys> keyReleasePending_{};
};

// Size of the screen in pixels, set by the host (headless: 540 x 960 unless told otherwise).
class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
    static float dpi() { return 160.0f; }
};

}  // namespace engine
