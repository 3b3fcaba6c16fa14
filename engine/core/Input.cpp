/*
 * Collects raw pointer, key and pad state as it arrives and turns it into answers that hold for a
 * whole frame. The setters count press and release edges against the raw state; latch() consumes
 * those counts and rewrites the held, down and up flags, so readers see no change until the next
 * latch. A press and release between two latches are spread over two frames. The static readers go
 * through the current Runtime's Input and answer false or zero when there is none. Screen size is
 * separate process-wide state.
 */
#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Indexed by the numeric value of Key, so the order must follow the enum; the assert below checks
// only the count, not the order.
const char* const kKeyNames[] = {
    "None", "A",     "B",     "C",      "D",         "E",   "F",    "G",     "H",   "I",    "J",   "K",
    "L",    "M",     "N",     "O",      "P",         "Q",   "R",    "S",     "T",   "U",    "V",   "W",
    "X",    "Y",     "Z",     "0",      "1",         "2",   "3",    "4",     "5",   "6",    "7",   "8",
    "9",    "Space", "Enter", "Escape", "Backspace", "Tab", "Left", "Right", "Up",  "Down", "F1",  "F2",
    "F3",   "F4",    "F5",    "F6",     "F7",        "F8",  "F9",   "F10",   "F11", "F12",  "Back"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

const char* const kPadButtonNames[] = {"A",
                                       "B",
                                       "X",
                                       "Y",
                                       "Back",
                                       "Guide",
                                       "Start",
                                       "LeftStick",
                                       "RightStick",
                                       "LeftShoulder",
                                       "RightShoulder",
                                       "DpadUp",
                                       "DpadDown",
                                       "DpadLeft",
                                       "DpadRight"};
static_assert(sizeof(kPadButtonNames) / sizeof(kPadButtonNames[0]) == static_cast<size_t>(PadButton::Count));
const char* const kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
static_assert(sizeof(kPadAxisNames) / sizeof(kPadAxisNames[0]) == static_cast<size_t>(PadAxis::Count));

int g_screenWidth = 540;
int g_screenHeight = 960;

Input* currentInput() {
    return Input::currentOrNull();
}
}  // namespace

Input* Input::currentOrNull() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->input() : nullptr;
}

PadButton padButtonFromName(const std::string& name) {
    for (size_t i = 0; i < static_cast<size_t>(PadButton::Count); ++i)
        if (name == kPadButtonNames[i]) return static_cast<PadButton>(i);
    return PadButton::Count;
}

const char* padButtonName(PadButton button) {
    auto i = static_cast<size_t>(button);
    return i < static_cast<size_t>(PadButton::Count) ? kPadButtonNames[i] : "None";
}

PadAxis padAxisFromName(const std::string& name) {
    for (size_t i = 0; i < static_cast<size_t>(PadAxis::Count); ++i)
        if (name == kPadAxisNames[i]) return static_cast<PadAxis>(i);
    return PadAxis::Count;
}

const char* padAxisName(PadAxis axis) {
    auto i = static_cast<size_t>(axis);
    return i < static_cast<size_t>(PadAxis::Count) ? kPadAxisNames[i] : "None";
}

template <size_t N>
void Input::Buttons<N>::set(size_t i, bool isDown) {
    // Drops out-of-range indices, including PadButton::Count, which padButtonFromName returns for
    // an unknown name.
    if (i >= N) return;
    // Only a change from the raw state counts, so feeding the same state repeatedly adds no
    // further presses.
    if (isDown && !raw[i]) ++presses[i];
    if (!isDown && raw[i]) ++releases[i];
    raw[i] = isDown;
}

template <size_t N>
void Input::Buttons<N>::latch() {
    for (size_t i = 0; i < N; ++i) {
        down[i] = up[i] = false;
        // A release owed from the previous latch is delivered first. If the button was pressed
        // again meanwhile, up and down are both true in this frame.
        if (releasePending[i]) {
            up[i] = true;
            now[i] = false;
            releasePending[i] = false;
        }
        // Presses win over releases. For a tap between two latches, presses is 1, releases is 1
        // and raw is false: this latch sets down and now, and the next one sets up and clears now.
        // A held button let go and pressed again within one interval reports down again without an
        // up.
        if (presses[i] > 0) {
            down[i] = now[i] = true;
            if (!raw[i]) releasePending[i] = true;
        } else if (releases[i] > 0 && now[i]) {
            up[i] = true;
            now[i] = false;
        }
        presses[i] = releases[i] = 0;
    }
}

void Input::setPadButton(PadButton button, bool down) {
    pad_.set(static_cast<size_t>(button), down);
}

void Input::setPadAxis(PadAxis axis, float value) {
    auto i = static_cast<size_t>(axis);
    // Only NaN differs from itself; it is stored as 0 because std::clamp would let it through.
    if (i < kPadAxes) rawAxes_[i] = value != value ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void Input::setPadConnected(bool connected) {
    rawPadConnected_ = connected;
    if (connected) return;
    // A pad pulled out mid-press must not leave a button or stick held.
    for (size_t i = 0; i < kPadButtons; ++i) pad_.set(i, false);
    // Like the releases counted above, the centred axes reach readers only at the next latch.
    rawAxes_.fill(0);
}

Key Input::firstKeyPressedThisFrame() const {
    // Starts at 1 to skip Key::None; if several keys went down in one frame, the lowest enum value
    // wins.
    for (size_t i = 1; i < kKeys; ++i)
        if (keysDown_[i]) return static_cast<Key>(i);
    return Key::None;
}

PadButton Input::firstPadButtonPressedThisFrame() const {
    for (size_t i = 0; i < kPadButtons; ++i)
        if (pad_.down[i]) return static_cast<PadButton>(i);
    return PadButton::Count;
}

Key keyFromName(const std::string& name) {
    for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::None;
}

const char* keyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "None";
}

void Input::setPointer(bool pressed, vec2 positionPixels) {
    rawPosition_ = positionPixels;
    // Edges are found by comparing with the previous rawHeld_, so rawHeld_ must be updated last.
    if (pressed && !rawHeld_) ++rawPresses_;
    if (!pressed && rawHeld_) ++rawReleases_;
    rawHeld_ = pressed;
}

void Input::movePointer(vec2 positionPixels) {
    rawPosition_ = positionPixels;
}

void Input::setKey(Key key, bool down) {
    auto i = static_cast<size_t>(key);
    // Key::None and values past the table are ignored, so the None slot of the key arrays stays
    // false.
    if (i == 0 || i >= kKeys) return;
    if (down && !rawKeys_[i]) ++rawKeyPresses_[i];
    if (!down && rawKeys_[i]) ++rawKeyReleases_[i];
    rawKeys_[i] = down;
}

void Input::latch() {
    // Only the latest position is kept; moves between two latches leave no trace.
    position_ = rawPosition_;
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    if (releasePending_) {
        // A tap shorter than a frame: pressed last frame, released now.
        releasedThisFrame_ = true;
        held_ = false;
        releasePending_ = false;
    }
    // Several taps between two latches collapse into one reported press, since only whether the
    // count is above zero matters.
    if (rawPresses_ > 0) {
        pressedThisFrame_ = true;
        held_ = true;
        if (!rawHeld_) releasePending_ = true;
    } else if (rawReleases_ > 0 && held_) {
        releasedThisFrame_ = true;
        held_ = false;
    }
    // Zeroing the counts makes each edge visible to one latch only; otherwise a press would be
    // reported again every frame.
    rawPresses_ = rawReleases_ = 0;

    // Keys follow the same order as the pointer above: the owed release first, then new presses,
    // then plain releases.
    for (size_t i = 1; i < kKeys; ++i) {
        keysDown_[i] = false;
        keysUp_[i] = false;
        if (keyReleasePending_[i]) {
            keysUp_[i] = true;
            keys_[i] = false;
            keyReleasePending_[i] = false;
        }
        if (rawKeyPresses_[i] > 0) {
            keysDown_[i] = true;
            keys_[i] = true;
            if (!rawKeys_[i]) keyReleasePending_[i] = true;
        } else if (rawKeyReleases_[i] > 0 && keys_[i]) {
            keysUp_[i] = true;
            keys_[i] = false;
        }
        rawKeyPresses_[i] = rawKeyReleases_[i] = 0;
    }
    // Shared by every Input in the process, so ids never repeat between instances. The first latch
    // gets 1, leaving 0 for an Input that has not latched yet.
    static unsigned long long latches = 0;
    latchId_ = ++latches;
    pad_.latch();
    axes_ = rawAxes_;
    padConnected_ = rawPadConnected_;
}

vec3 Input::mousePosition() {
    Input* in = currentInput();
    return in ? vec3(in->pointerPosition(), 0) : vec3(0);
}
bool Input::getMouseButton(int button) {
    Input* in = currentInput();
    // Only button 0 maps to the pointer; other numbers read as not held.
    return button == 0 && in && in->pointerHeld();
}
bool Input::getMouseButtonDown(int button) {
    Input* in = currentInput();
    return button == 0 && in && in->pointerPressedThisFrame();
}
bool Input::getMouseButtonUp(int button) {
    Input* in = currentInput();
    return button == 0 && in && in->pointerReleasedThisFrame();
}
bool Input::getKey(Key key) {
    Input* in = currentInput();
    return in && in->keyHeld(key);
}
bool Input::getKeyDown(Key key) {
    Input* in = currentInput();
    return in && in->keyPressedThisFrame(key);
}
bool Input::getKeyUp(Key key) {
    Input* in = currentInput();
    return in && in->keyReleasedThisFrame(key);
}

bool Input::getPadButton(PadButton button) {
    Input* in = currentInput();
    return in && in->padButtonHeld(button);
}
bool Input::getPadButtonDown(PadButton button) {
    Input* in = currentInput();
    return in && in->padButtonPressedThisFrame(button);
}
float Input::getPadAxis(PadAxis axis) {
    Input* in = currentInput();
    return in ? in->padAxis(axis) : 0.0f;
}

int Screen::width() {
    return g_screenWidth;
}
int Screen::height() {
    return g_screenHeight;
}
void Screen::setSize(int width, int height) {
    // Each dimension is checked on its own: setSize(0, 800) keeps the width and sets the height to
    // 800.
    if (width > 0) g_screenWidth = width;
    if (height > 0) g_screenHeight = height;
}

}  // namespace engine
