#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A course piece on a kinematic body that moves by itself: it spins, swings or slides to and fro, one
// `period` for a full turn or a full back and forth, starting `phase` (a fraction of a period) in.
// The clock is the race's: it runs in physics steps from the race start (from the scene's start where
// there is no race), so a race on the same course shows the same motion at the same moment whatever
// the frame rate. Racers standing on it ride
// along when its body carries riders (a floor); one it runs into is shoved aside by the body itself and, when
// `hitsRacers` is set, keeps only `speedKept` of its speed factor (never less than the base factor 1) and
// shows its hit label, once per racer every `hitCooldown` seconds.
class MovingObstacleSc : public engine::Component {
public:
    std::string motion = "spin";  // "spin", "swing" or "slide"
    engine::vec3 axis{0, 1, 0};   // turning axis (spin, swing) or direction of travel (slide), own axes
    float amplitude = 45;         // swing: degrees either side; slide: units either side
    float period = 4;             // seconds
    float phase = 0;              // fraction of a period at the race start
    bool hitsRacers = false;
    float speedKept = 0.8f;
    float hitCooldown = 1;

    // Seconds of race clock so far.
    double clock() const { return clock_; }
    // The pose offset from the start pose at a given clock: applied as start position + offset and
    // start rotation x turn.
    engine::vec3 offsetAt(double clock) const;
    engine::quat turnAt(double clock) const;
    // How many times it has hit the racer (hits that cost speed, so at most one a cooldown).
    int hitsOn(const engine::SceneObject& racer) const;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    double cycle(double clock) const;
    void place();

    double clock_ = 0;
    engine::vec3 startPosition_{0};
    engine::quat startRotation_{1, 0, 0, 0};
    struct Hit {
        const engine::SceneObject* racer;
        double at;
        int count;
    };
    std::vector<Hit> hits_;
};
