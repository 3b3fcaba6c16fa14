/*
 * Feeds SDL game controller events into Input, from one active pad at a time out of all that are
 * open. Each poll drains the queued controller events through handle, which opens and closes pads
 * as they come and go and forwards buttons and axes. The first pad opened becomes active, and a
 * button press on another open pad moves the role there. A virtual pad can be attached as well;
 * its state is set through SDL, so it reaches Input by the same event path as real hardware.
 */
#include "engine/platform/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Our PadButton and PadAxis follow SDL's standard layout one for one.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

std::map<int, SDL_GameController*>& openPads() {
    static std::map<int, SDL_GameController*> pads;
    return pads;
}

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the result is
// clamped to keep the range -1 to 1.
float axisValue(Sint16 raw) {
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

}  // namespace

Gamepads& Gamepads::instance() {
    static Gamepads pads;
    return pads;
}

bool Gamepads::start(std::string& error) {
    if (started_) return true;
    // A pad keeps steering while another window has the focus (and under a test's virtual display).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start game controllers: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    // Pads already plugged in arrive as device-added events; nothing to open here.
    return true;
}

void Gamepads::stop() {
    if (!started_) return;
    // Must come before SDL_QuitSubSystem, while the virtual device still exists to be detached.
    detachVirtual();
    for (auto& [id, pad] : openPads()) SDL_GameControllerClose(pad);
    openPads().clear();
    active_ = -1;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

int Gamepads::count() const {
    return static_cast<int>(openPads().size());
}

void Gamepads::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        Log::info(std::string("gamepad: no controller mapping for '") +
                  SDL_JoystickNameForIndex(deviceIndex) + "'; it is ignored");
        return;
    }
    // A device index is just a position in SDL's current device list, while the instance id stays
    // with the pad for as long as it is connected, so the id is the map key.
    int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A repeated added event for a pad that is already open must not open it a second time, since
    // close releases a single handle per id.
    if (openPads().count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::warning(std::string("gamepad: cannot open: ") + SDL_GetError());
        return;
    }
    openPads()[id] = pad;
    // Links the index returned by the attach to the instance id that the virtual setters need.
    if (deviceIndex == virtualIndex_) virtualInstance_ = id;
    Log::info(std::string("gamepad connected: ") + SDL_GameControllerName(pad));
    if (active_ < 0) active_ = id;
}

void Gamepads::close(int instanceId, Input& input) {
    auto it = openPads().find(instanceId);
    if (it == openPads().end()) return;
    Log::info(std::string("gamepad disconnected: ") + SDL_GameControllerName(it->second));
    SDL_GameControllerClose(it->second);
    openPads().erase(it);
    if (instanceId == virtualInstance_) virtualInstance_ = -1;
    // Losing a pad that is not active leaves Input untouched. Otherwise the disconnect is reported
    // first, then the open pad with the lowest instance id takes over, if there is one.
    if (instanceId != active_) return;
    input.setPadConnected(false);
    active_ = openPads().empty() ? -1 : openPads().begin()->first;
    if (active_ >= 0) input.setPadConnected(true);
}

void Gamepads::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added event "which" is a device index; for a removed event it is an instance
            // id, hence the different parameters of open and close.
            open(e.cdevice.which);
            if (active_ >= 0) input.setPadConnected(true);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button >= static_cast<int>(PadButton::Count)) break;
            // Only a press switches pads. A release from an inactive pad is dropped below, and so
            // is its stick movement, so a drifting stick cannot take control.
            if (e.cbutton.which != active_ && e.type == SDL_CONTROLLERBUTTONDOWN &&
                openPads().count(e.cbutton.which)) {
                // The pad the player just pressed takes over.
                input.setPadConnected(false);
                active_ = e.cbutton.which;
                input.setPadConnected(true);
            }
            if (e.cbutton.which == active_)
                input.setPadButton(static_cast<PadButton>(e.cbutton.button),
                                   e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which == active_ && e.caxis.axis < static_cast<int>(PadAxis::Count))
                input.setPadAxis(static_cast<PadAxis>(e.caxis.axis), axisValue(e.caxis.value));
            break;
        default:
            break;
    }
}

void Gamepads::poll(Input& input) {
    if (!started_) return;
    SDL_Event e;
    SDL_PumpEvents();
    // Takes just the controller range from the queue, leaving window, keyboard and other events
    // for whoever else reads them. The pump above is needed because SDL_PeepEvents does not gather
    // new input itself.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
        handle(e, input);
    // Raw joystick events are not ours; they would only pile up.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

bool Gamepads::attachVirtual(std::string& error) {
    if (virtualIndex_ >= 0) return true;
    // The controller subsystem must be running before a device can be attached; start returns at
    // once if it already is.
    if (!start(error)) return false;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // Sets one bit per button from 0 up to DPAD_RIGHT: with 15 buttons, (1 << 15) - 1 is 0x7fff.
    // The axis mask is built the same way.
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = "Vaultrun virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        error = std::string("cannot attach the virtual pad: ") + SDL_GetError();
        return false;
    }
    // The pad is attached but not yet open: virtualInstance_ is filled in when a later poll
    // handles the added event, and until then the setters below return false.
    virtualIndex_ = index;
    return true;
}

bool Gamepads::detachVirtual() {
    if (virtualIndex_ < 0) return false;
    // Detaching sends the device-removed event that releases what the pad held.
    bool ok = SDL_JoystickDetachVirtual(virtualIndex_) == 0;
    virtualIndex_ = -1;
    return ok;
}

namespace {
SDL_Joystick* virtualJoystick(int instance) {
    return instance >= 0 ? SDL_JoystickFromInstanceID(instance) : nullptr;
}
}  // namespace

bool Gamepads::setVirtualButton(PadButton button, bool down) {
    SDL_Joystick* js = virtualJoystick(virtualInstance_);
    return js && SDL_JoystickSetVirtualButton(js, static_cast<int>(button), down ? 1 : 0) == 0;
}

bool Gamepads::setVirtualAxis(PadAxis axis, float value) {
    SDL_Joystick* js = virtualJoystick(virtualInstance_);
    // NaN would pass through std::clamp unchanged and has no meaningful integer value, so it is
    // rejected here.
    if (!js || std::isnan(value)) return false;
    // Inverse of axisValue: 0.5 gives 16383.5, which lround takes to 16384, and -1 gives -32767,
    // so the cast to Sint16 cannot overflow.
    auto raw = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    return SDL_JoystickSetVirtualAxis(js, static_cast<int>(axis), raw) == 0;
}

}  // namespace engine
