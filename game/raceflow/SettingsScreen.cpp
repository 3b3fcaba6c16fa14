/*
 * Runs the settings panel: switches for the look of the game and rebinding of keys and pad
 * buttons. Each change copies the current PlayerPreferences, edits the copy and passes it to
 * change, which applies it, updates the look and redraws from the preferences. Rebinding takes two
 * steps: Capture notes the action and slot in waiting_, and onUpdate ends the wait with a later
 * press. File-wide counters let other code ask through anyOpen whether a settings screen has the
 * player's attention.
 */
#include "game/raceflow/SettingsScreen.h"

#include <algorithm>
#include <cctype>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/raceflow/AccessibilityLook.h"
#include "game/raceflow/BackKey.h"

using engine::Key;
using engine::PadButton;

namespace {
// Number of screens now shown. Each screen adds itself at most once, tracked by its counted_, so
// repeated Show or Hide calls cannot unbalance it.
int g_open = 0;
// The input latch in which a screen last closed; 0 means none, as does a missing Input.
unsigned long long g_closedLatch = 0;

unsigned long long latchNow() {
    engine::Input* in = engine::Input::currentOrNull();
    return in ? in->latchId() : 0;
}

// Child names of a binding row, indexed by slot: 0 and 1 are keys, 2 is the pad button.
const char* const kSlots[] = {"Key1", "Key2", "Pad"};

// Keys the game answers whatever the controls say: fullscreen, frame statistics, and the development
// reload of the level.
bool isReserved(Key k) {
    return k == Key::F11 || k == Key::F3 || k == Key::K;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

void setLabel(engine::ui::Button* button, const std::string& text, bool on) {
    if (!button) return;
    if (engine::Transform* t = button->transform().find("Label"))
        if (auto* label = t->sceneObject().getComponent<engine::ui::Text>()) label->setText(text);
    if (auto* image = button->getComponent<engine::ui::Image>())
        image->setColor(on ? engine::Color(0.2f, 0.66f, 0.36f, 1) : engine::Color(0.55f, 0.6f, 0.7f, 1));
}
}  // namespace

void SettingsScreen::describe(engine::Fields& f) {
    f.field("panel", panel).field("controls", controls).field("prompt", prompt).field("notice", notice);
    f.field("reducedMotionButton", reducedMotionButton)
        .field("colourBlindButton", colourBlindButton)
        .field("largeTextButton", largeTextButton)
        .field("frameRateButton", frameRateButton);
    f.method("Show", &SettingsScreen::Show).method("Hide", &SettingsScreen::Hide);
    f.method("ResetControls", &SettingsScreen::ResetControls);
    f.method("ToggleReducedMotion", &SettingsScreen::ToggleReducedMotion)
        .method("ToggleColourBlind", &SettingsScreen::ToggleColourBlind)
        .method("ToggleLargeText", &SettingsScreen::ToggleLargeText)
        .method("ToggleFrameRate", &SettingsScreen::ToggleFrameRate);
    f.method("Capture", &SettingsScreen::Capture);
    f.property("waiting", [this] { return engine::json(waiting_.has_value()); });
}

bool SettingsScreen::anyOpen() {
    // Stays true for the rest of the latch that closed the screen, so the press that closed it is
    // not also taken as game input. Closed in latch 57, it still answers true in 57 and false in
    // 58.
    return g_open > 0 || (g_closedLatch != 0 && g_closedLatch == latchNow());
}

std::string SettingsScreen::keyLabel(Key key) {
    // Key::None marks an empty key slot, as PadButton::Count does for the pad slot; both show as
    // "-".
    return key == Key::None ? "-" : upper(engine::keyName(key));
}

std::string SettingsScreen::buttonLabel(PadButton button) {
    switch (button) {
        case PadButton::Count:
            return "-";
        case PadButton::DpadUp:
            return "D-PAD UP";
        case PadButton::DpadDown:
            return "D-PAD DOWN";
        case PadButton::DpadLeft:
            return "D-PAD LEFT";
        case PadButton::DpadRight:
            return "D-PAD RIGHT";
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::LeftStick:
            return "L-STICK";
        case PadButton::RightStick:
            return "R-STICK";
        default:
            return upper(engine::padButtonName(button));
    }
}

void SettingsScreen::onStart() {
    if (controls)
        for (int i = 0; i < static_cast<int>(GameAction::Count); ++i) {
            // Rows are found by action name, so a row in the scene must carry the name
            // PlayerPreferences gives its action; an action without a row is skipped. The listener
            // copies name and slot, since both are gone by the time of a click.
            const std::string name = PlayerPreferences::actionName(static_cast<GameAction>(i));
            engine::Transform* row = controls->find(name);
            if (!row) continue;
            for (int slot = 0; slot < 3; ++slot)
                if (engine::Transform* t = row->find(kSlots[slot]))
                    if (auto* b = t->sceneObject().getComponent<engine::ui::Button>())
                        b->onClick.addListener([this, name, slot] { Capture(name, slot); });
        }
    refresh();
}

void SettingsScreen::onDisable() {
    // Being disabled without Hide must also drop the wait and leave the count, or anyOpen would
    // stay true with no screen shown.
    waiting_.reset();
    if (counted_) {
        --g_open;
        counted_ = false;
        g_closedLatch = latchNow();
    }
}

void SettingsScreen::Show() {
    if (panel) panel->setActive(true);
    if (!counted_) {
        ++g_open;
        counted_ = true;
    }
    if (notice) notice->setText(PlayerPreferences::currentNotice());
    refresh();
}

void SettingsScreen::Hide() {
    // Drops a pending capture, so the panel does not reopen still waiting for a press.
    waiting_.reset();
    if (panel) panel->setActive(false);
    if (counted_) {
        --g_open;
        counted_ = false;
        g_closedLatch = latchNow();
    }
}

void SettingsScreen::ResetControls() {
    PlayerPreferences next = PlayerPreferences::current();
    // Takes the bindings of a default-made PlayerPreferences; the other settings stay as the
    // player has them.
    next.bindings = PlayerPreferences().bindings;
    waiting_.reset();
    change(next);
}

void SettingsScreen::ToggleReducedMotion() {
    PlayerPreferences next = PlayerPreferences::current();
    next.reducedMotion = !next.reducedMotion;
    change(next);
}

void SettingsScreen::ToggleColourBlind() {
    PlayerPreferences next = PlayerPreferences::current();
    next.colourBlindPalette = !next.colourBlindPalette;
    change(next);
}

void SettingsScreen::ToggleFrameRate() {
    PlayerPreferences next = PlayerPreferences::current();
    next.frameRate = !next.frameRate;
    change(next);
}

void SettingsScreen::ToggleLargeText() {
    PlayerPreferences next = PlayerPreferences::current();
    next.largeText = !next.largeText;
    change(next);
}

void SettingsScreen::Capture(const std::string& action, int slot) {
    std::optional<GameAction> a = PlayerPreferences::actionFromName(action);
    // An unknown action name or a slot outside 0 to 2 is ignored, and a capture already waiting
    // goes on.
    if (!a || slot < 0 || slot > 2) return;
    // A second call simply moves the wait to the new slot. The frame is noted so that onUpdate can
    // pass over the press that started the capture.
    waiting_ = Waiting{*a, slot, engine::Time::frameCount()};
    refresh();
}

void SettingsScreen::change(const PlayerPreferences& next) {
    std::string error;
    const bool saved = PlayerPreferences::apply(next, error);
    // Runs whether or not the save succeeded; a failure is only reported in the notice.
    AccessibilityLook::applyTo(runtime());
    if (notice) notice->setText(saved ? "" : "The settings could not be saved: " + error);
    refresh();
}

bool SettingsScreen::busy() const {
    // Still true in the frame a capture ended, after waiting_ is cleared, so the press that ended
    // it is not treated as a fresh one.
    return waiting_ || capturedFrame_ == engine::Time::frameCount();
}

void SettingsScreen::finishCapture(std::optional<Key> key, std::optional<PadButton> button) {
    // Copied before the reset, which destroys the stored value. The caller must make sure that
    // waiting_ is set.
    Waiting w = *waiting_;
    waiting_.reset();
    capturedFrame_ = engine::Time::frameCount();
    // The press that was just bound must not also do what it now does (pause, quit).
    BackKey::swallow();
    PlayerPreferences next = PlayerPreferences::current();
    ActionBinding& b = next.binding(w.action);
    // The slot decides which argument counts. Backspace passes both Key::None and
    // PadButton::Count, so a single call can empty either kind of slot.
    if (w.slot == 2 && button)
        b.button = *button;
    else if (w.slot < 2 && key)
        b.keys[static_cast<size_t>(w.slot)] = *key;
    change(next);
}

void SettingsScreen::onUpdate() {
    if (!panel || !panel->activeInHierarchy()) return;
    engine::Input* in = engine::Input::currentOrNull();
    // Only presses from a later frame count: a capture begun in frame 100 listens from 101, so the
    // key or button that chose the slot is not bound to it.
    if (waiting_ && in && engine::Time::frameCount() > waiting_->since) {
        const Key key = in->firstKeyPressedThisFrame();
        const PadButton button = in->firstPadButtonPressedThisFrame();
        if (key == Key::Escape) {
            // Escape ends the wait without a change, for the pad slot too. It is swallowed so that
            // it does not go on to act as the back key.
            BackKey::swallow();
            waiting_.reset();
            capturedFrame_ = engine::Time::frameCount();
            refresh();
        } else if (key == Key::Backspace) {
            // Tested before ordinary keys, so Backspace empties the slot and cannot itself be
            // bound.
            finishCapture(Key::None, PadButton::Count);
        } else if (waiting_->slot < 2 && isReserved(key)) {
            // The wait goes on, so the player can try another key at once. refresh is not called
            // here because it would replace this message with the usual prompt.
            if (prompt)
                prompt->setText(SettingsScreen::keyLabel(key) + " belongs to the game; press another key");
        } else if (waiting_->slot < 2 && key != Key::None) {
            finishCapture(key, std::nullopt);
        } else if (waiting_->slot == 2 && button != PadButton::Count) {
            finishCapture(std::nullopt, button);
        }
        // Leaves before the back key is looked at, so a press meant for the capture cannot also
        // close the panel.
        return;
    }
    // The waiting_ test still matters here: in the frame a capture starts, or without an Input,
    // the block above is skipped.
    if (!waiting_ && BackKey::take()) Hide();
}

void SettingsScreen::refresh() {
    const PlayerPreferences& prefs = PlayerPreferences::current();
    // The same flag gives the text and the colour, so the two cannot disagree.
    setLabel(reducedMotionButton.get(), prefs.reducedMotion ? "ON" : "OFF", prefs.reducedMotion);
    setLabel(colourBlindButton.get(), prefs.colourBlindPalette ? "ON" : "OFF", prefs.colourBlindPalette);
    setLabel(largeTextButton.get(), prefs.largeText ? "ON" : "OFF", prefs.largeText);
    setLabel(frameRateButton.get(), prefs.frameRate ? "ON" : "OFF", prefs.frameRate);
    if (controls)
        for (int i = 0; i < static_cast<int>(GameAction::Count); ++i) {
            auto action = static_cast<GameAction>(i);
            engine::Transform* row = controls->find(PlayerPreferences::actionName(action));
            if (!row) continue;
            const ActionBinding& b = prefs.binding(action);
            for (int slot = 0; slot < 3; ++slot) {
                engine::Transform* t = row->find(kSlots[slot]);
                auto* button = t ? t->sceneObject().getComponent<engine::ui::Button>() : nullptr;
                // At most one slot matches, as waiting_ holds a single action and slot; it shows
                // "..." in the colour of a switch that is on until the wait ends.
                const bool isWaiting = waiting_ && waiting_->action == action && waiting_->slot == slot;
                std::string text = isWaiting  ? "..."
                                   : slot < 2 ? keyLabel(b.keys[static_cast<size_t>(slot)])
                                              : buttonLabel(b.button);
                setLabel(button, text, isWaiting);
            }
        }
    if (prompt)
        prompt->setText(!waiting_             ? "Click a key or button to change it"
                        : waiting_->slot == 2 ? "Press a pad button (Escape: keep it, Backspace: none)"
                                              : "Press a key (Escape: keep it, Backspace: none)");
}
