/*
 * Clears child objects, places a world point on a canvas, attaches click sounds, reads JSON files
 * and downloads text. The helpers keep no state of their own; the current Runtime, the main camera
 * and the SoundController instance are looked up when needed. DownloadText differs in that it is a
 * routine spanning several frames, which reports through its callback instead of a return value.
 */
#include "game/common/CommonFunctions.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Toggle.h"
#include "game/common/SoundController.h"
#include "game/common/WebRequest.h"

namespace BaseCommon {

namespace {

// Looks the controller up at each click, not when the listener is added, so a click made while
// there is no controller or no source is silent.
void playClick() {
    SoundController* sounds = SoundController::Instance();
    if (sounds && sounds->btnClickAudioSource) sounds->btnClickAudioSource->play();
}

// Adapter for the toggle event, which passes a bool; it is ignored, so switching on and switching
// off sound alike.
void playClickOnChange(bool) { playClick(); }

}  // namespace

void CommonFunctions::DeleteAllChildren(engine::Transform* parent) {
    if (!parent) return;
    engine::Runtime& runtime = engine::Runtime::current();
    for (int i = 0; i < parent->childCount(); ++i) runtime.destroy(&parent->child(i)->sceneObject());
}

engine::Transform* CommonFunctions::ClearChilds(engine::Transform* transform) {
    if (!transform) return transform;
    engine::Runtime& runtime = engine::Runtime::current();
    // Destruction waits for the end of the frame, so walking the live list is safe.
    for (int i = 0; i < transform->childCount(); ++i) runtime.destroy(&transform->child(i)->sceneObject());
    return transform;
}

engine::vec3 CommonFunctions::WorldToUISpace(engine::ui::Canvas* parentCanvas, const engine::vec3& worldPos) {
    engine::Camera* camera = engine::Camera::main();
    if (!parentCanvas || !camera) return engine::vec3(0);
    // Goes by way of the screen: world point to screen point through the main camera, then to a
    // point in the canvas rectangle through the canvas's own camera, and at the end from the
    // canvas's local space back to world space.
    const engine::vec3 screen = camera->worldToScreenPoint(worldPos);
    auto& rect = engine::ui::RectTransform::of(parentCanvas->sceneObject());
    engine::vec2 local(0);
    engine::ui::RectTransformUtility::screenPointToLocalPointInRectangle(rect, engine::vec2(screen), parentCanvas->worldCamera(),
                                                                         local);
    return parentCanvas->transform().transformPoint(engine::vec3(local, 0));
}

void CommonFunctions::AddBtnSound(const std::vector<engine::ui::Button*>& buttons,
                                  const std::vector<engine::ui::Toggle*>& toggles) {
    if (!SoundController::Instance()) return;
    const auto click = engine::ui::UiEvent<>::Listener::function(&playClick);
    const auto change = engine::ui::UiEvent<bool>::Listener::function(&playClickOnChange);
    for (engine::ui::Button* b : buttons)
        if (b) b->onClick.addListener(click);
    for (engine::ui::Toggle* t : toggles)
        if (t) t->onValueChanged.addListener(change);
}

std::optional<engine::json> CommonFunctions::readJsonFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value; an array or a bare
    // number parses but is refused by the same test.
    engine::json doc = engine::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return doc;
}

engine::Routine CommonFunctions::DownloadText(std::string path, std::function<void(const std::string&)> current) {
    auto request = std::make_unique<WebRequest>(path, WebRequest::Method::Get);
    // The wait condition only borrows the request; `request`, a local of the suspended routine,
    // keeps it alive until the reset below.
    WebRequest* pending = request.get();
    co_await engine::waitUntil([pending] { return pending->poll(); });
    if (request->isNetworkError()) {
        engine::Log::info("Error: " + request->error());
        if (current) current("Network error");
    } else if (current) {
        current(request->text());
    }
    co_await engine::nextFrame();
    request.reset();
}

}  // namespace BaseCommon
