/*
 * Publishes a component's members under string names and keeps a running record of input, so a
 * caller that knows only the names can set values, call methods and read results. describe sets up
 * those names, onUpdate refreshes the record on each call, and the named methods change count or
 * target, log, or throw.
 */
#include "support/ScenarioProbe.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

VAULTRUN_COMPONENT(ScenarioProbe);

using engine::json;

void ScenarioProbe::describe(engine::Fields& f) {
    f.field("count", count).field("speed", speed).field("label", label).field("offset", offset);
    f.field("flag", flag).field("target", target).field("marks", marks).field("watchKey", watchKey);
    // Getters capture this and run when read, so they give current values: speed 1.5 reads as
    // doubled 3. They must not outlive the component.
    f.property("doubled", [this] { return json(speed * 2); });
    f.property("updates", [this] { return json(updates); });
    f.property("presses", [this] { return json(presses); });
    f.property("releases", [this] { return json(releases); });
    f.property("held", [this] { return json(held); });
    f.property("pointerAt", [this] { return engine::FieldCodec<engine::vec2>::write(pointerAt); });
    f.property("keyDowns", [this] { return json(keyDowns); });
    f.property("keyUps", [this] { return json(keyUps); });
    f.property("keyHeld", [this] { return json(keyHeld); });
    f.property("padAHeld", [this] { return json(padAHeld); });
    f.property("padLeftX", [this] { return json(padLeftX); });
    f.property("padConnected", [this] { return json(padConnected); });
    f.method("Bump", &ScenarioProbe::Bump)
        .method("Add", &ScenarioProbe::Add)
        .method("Aim", &ScenarioProbe::Aim);
    f.method("Say", &ScenarioProbe::Say)
        .method("Warn", &ScenarioProbe::Warn)
        .method("Fail", &ScenarioProbe::Fail);
    f.method("Explode", &ScenarioProbe::Explode).method("Roll", &ScenarioProbe::Roll);
}

void ScenarioProbe::onUpdate() {
    using engine::Input;
    ++updates;
    // Counters add up across updates and nothing here resets them; held and the other states are
    // overwritten, so they show only the latest update.
    if (Input::getMouseButtonDown(0)) ++presses;
    if (Input::getMouseButtonUp(0)) ++releases;
    held = Input::getMouseButton(0);
    pointerAt = engine::vec2(Input::mousePosition());
    // Looked up on every update, so a new watchKey applies from the next one, while keyDowns and
    // keyUps carry on from the old key's totals.
    engine::Key key = engine::keyFromName(watchKey);
    if (Input::getKeyDown(key)) ++keyDowns;
    if (Input::getKeyUp(key)) ++keyUps;
    keyHeld = Input::getKey(key);
    padAHeld = Input::getPadButton(engine::PadButton::A);
    padLeftX = Input::getPadAxis(engine::PadAxis::LeftX);
    // The null test comes first, so without a current Input this is false.
    padConnected = Input::currentOrNull() && Input::currentOrNull()->padConnected();
}

void ScenarioProbe::Say(std::string text) {
    engine::Log::info(text);
}
void ScenarioProbe::Warn(std::string text) {
    engine::Log::warning(text);
}
void ScenarioProbe::Fail(std::string text) {
    engine::Log::error(text);
}
void ScenarioProbe::Explode() {
    throw std::runtime_error("probe exploded");
}
void ScenarioProbe::Roll() {
    // Replaces whatever Bump and Add built up; the bounds fit a 32-bit int.
    count = engine::Random::range(0, 1000000000);
}
