#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

// Where the racers that finish after the first come to a stop: each its own spot beside and behind
// the finish point, by order of arrival. Racers run through one another, and the finish approach draws
// them all onto one line, so without spots they glide into one place and stand inside each other.
// The first finisher is left to the finish platform, which pulls it onto the finish point.
class FinishSpots : public engine::Component {
public:
    // Across a row and between rows: a racer is 1.2 wide.
    static constexpr float kAcross = 1.6f;
    static constexpr float kRowGap = 1.8f;
    // The first row stands this far past the finish point, short of the barrier ahead of it.
    static constexpr float kFirstRow = 0.4f;
    static constexpr int kPerRow = 4;
    // A racer that has not reached its spot by then (held up by something) stops where it is.
    static constexpr float kGiveUpSeconds = 5;
    // Racers wait (gliding on as they crossed) until the platform has taken its racer, so no later
    // finisher overtakes the first onto it; but no longer than this.
    static constexpr float kWaitForPlatformSeconds = 3;

    // The spot of a finishing place (2 and up) around the finish point.
    static engine::vec3 spotFor(const engine::vec3& finishPoint, int place);
    // Sends the racer to the spot of its place; the first place, a racer this device does not move and
    // a level without a finish point are left alone.
    void send(engine::SceneObject& racer, int place);

    void onFixedUpdate() override;

private:
    struct Heading {
        engine::Ref<engine::SceneObject> racer;
        engine::vec3 spot;
        float topSpeed;
        float timeLeft;
        float waitLeft;
        bool done;
    };
    void stop(Heading& h);

    std::vector<Heading> headings;
};
