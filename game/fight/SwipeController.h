#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "game/fight/DIRECTION.h"
#include "game/framework/Message.h"
#include "game/framework/Singleton.h"
#include "game/framework/Value.h"

// A screen area that turns finger strokes into directions: the stroke from pointer down to pointer
// up, measured as an angle from straight up the screen, picks RIGHT, LEFT, UP or DOWN, which is sent
// on OnSwipe with the name of this object. A tap, and a stroke exactly along a diagonal, is UP.
class SwipeController : public Utility::Singleton<SwipeController>,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler {
public:
    // A swipe: its direction and the name of the scene object that sent it.
    Generic::Message<DIRECTION, std::string> OnSwipe;
    // Sent on every write of IsPaused.
    Generic::Message<bool> OnPause;
    Generic::Value<bool> Stuck;
    DIRECTION lastDirection = DIRECTION::UP;
    engine::vec3 startPoint{0};
    engine::vec3 endPoint{0};

    bool IsPaused() const { return isPause; }
    void setIsPaused(bool paused);

    // Degrees from straight up the screen (+90 left, -90 right, +-180 down) to a direction.
    static DIRECTION GetDirection(double angle);
    // The angle of a stroke, from atan2(-dx, dy) of its unit vector; a stroke of (nearly) no length is 0.
    static double StrokeAngle(engine::vec2 from, engine::vec2 to);

    void onPointerDown(const engine::ui::PointerEvent& event) override;
    void onPointerUp(const engine::ui::PointerEvent& event) override;
    void onUpdate() override;
    void describe(engine::Fields& f) override;

private:
    void send(DIRECTION direction);

    bool isPause = false;
    bool stickFlicked = false;  // the right stick must come back before it flicks again
};
