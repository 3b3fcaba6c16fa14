/*
 * Turns pointer strokes, bound key actions and flicks of the right stick into directions, which
 * all leave through send. A pointer stroke is measured when the pointer goes up, from the point
 * stored when it went down. Actions and the stick are polled each frame, except while TimeManager
 * is paused. Strokes and flicks share StrokeAngle and GetDirection, so both follow the same
 * boundaries.
 */
#include "game/fight/SwipeController.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "game/fight/TimeManager.h"
#include "game/profile/PlayerPreferences.h"

void SwipeController::describe(engine::Fields& f) {
    Singleton::describe(f);
    f.field("Stuck", Stuck).field("lastDirection", lastDirection);
    f.field("startPoint", startPoint).field("endPoint", endPoint);
    f.property("IsPaused", [this] { return engine::json(isPause); });
    f.method("setIsPaused", &SwipeController::setIsPaused);
}

void SwipeController::setIsPaused(bool paused) {
    isPause = paused;
    OnPause.Send(paused);
}

// The ranges leave out 45 and 135 on both sides, so an exact diagonal falls through to UP. Inside
// them, 90 is LEFT, -90 is RIGHT and 170 is DOWN.
DIRECTION SwipeController::GetDirection(double a) {
    if (-135 < a && a < -45) return DIRECTION::RIGHT;
    if ((-180 <= a && a < -135) || (135 < a && a < 180)) return DIRECTION::DOWN;
    if (45 < a && a < 135) return DIRECTION::LEFT;
    return DIRECTION::UP;
}

double SwipeController::StrokeAngle(engine::vec2 from, engine::vec2 to) {
    const double x = static_cast<double>(to.x) - from.x;
    const double y = static_cast<double>(to.y) - from.y;
    const double length = std::sqrt(x * x + y * y);
    double dx = 0, dy = 0;
    // Avoids dividing by zero; with dx and dy left at 0, atan2 yields zero, which reads as UP.
    if (length > 0.00001) {
        dx = x / length;
        dy = y / length;
    }
    // A stroke of (3, 4) has the unit vector (0.6, 0.8) and gives about -36.9, UP; (4, 3) gives
    // about -53.1, RIGHT. Straight down, -dx is negative zero, so the result is -180, which the
    // DOWN range includes.
    double degrees = std::atan2(-dx, dy) * (180.0 / std::numbers::pi);
    // A stroke exactly along a diagonal lands a rounding error off its boundary; put it back on it.
    const double nearest = std::round(degrees / 45.0) * 45.0;
    // Without this, a diagonal that comes out a hair below -45 would read as RIGHT instead of UP.
    if (std::abs(degrees - nearest) < 1e-9) degrees = nearest;
    return degrees;
}

void SwipeController::onPointerDown(const engine::ui::PointerEvent& event) {
    startPoint = engine::vec3(event.position, 0);
}

void SwipeController::onPointerUp(const engine::ui::PointerEvent& event) {
    endPoint = engine::vec3(event.position, 0);
    send(GetDirection(StrokeAngle(startPoint, endPoint)));
}

void SwipeController::send(DIRECTION direction) {
    // Stored before the send, so a listener that reads lastDirection sees the new value.
    lastDirection = direction;
    OnSwipe.Send(lastDirection, sceneObject().name());
}

void SwipeController::onUpdate() {
    if (TimeManager* time = TimeManager::Instance(); time && time->Paused()) return;
    const PlayerPreferences& prefs = PlayerPreferences::current();
    constexpr std::pair<GameAction, DIRECTION> kSwipes[] = {{GameAction::SwipeUp, DIRECTION::UP},
                                                            {GameAction::SwipeDown, DIRECTION::DOWN},
                                                            {GameAction::SwipeLeft, DIRECTION::LEFT},
                                                            {GameAction::SwipeRight, DIRECTION::RIGHT}};
    // The first pressed action in table order wins, and the return skips the stick for that frame,
    // so at most one swipe is sent per update.
    for (auto [action, direction] : kSwipes)
        if (prefs.pressed(action)) return send(direction);
    // The stick's y grows downwards, the screen's upwards.
    const engine::vec2 stick(engine::Input::getPadAxis(engine::PadAxis::RightX),
                             -engine::Input::getPadAxis(engine::PadAxis::RightY));
    constexpr float kFlick = 0.6f, kRest = 0.3f;
    const float length = glm::length(stick);
    // Two thresholds keep a wavering stick from repeating itself: 0.7 sends, a dip to 0.5 and back
    // to 0.7 stays silent, and only a drop below 0.3 arms it again.
    if (stickFlicked && length < kRest) stickFlicked = false;
    if (!stickFlicked && length > kFlick) {
        stickFlicked = true;
        send(GetDirection(StrokeAngle(engine::vec2(0), stick)));
    }
}
