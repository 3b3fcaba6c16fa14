#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"

class MovingObstacleSc;
class PlayerControl;

// Where the moving pieces will be a moment from now, and the line across the track that takes a racer
// past them: clear of the pieces that hit and, over a hole, on the floors that move. Both the
// expert's finger and the bots plan with it; a bot plans with what it has noticed and misjudges the
// pieces' timing a little.
class MovingPieceLane {
public:
    struct Racer {
        engine::vec3 feet{0};
        float radius = 0.3f;
        float height = 2;
        float forward = 10;  // units a second along the course
    };
    struct Piece {
        const MovingObstacleSc* piece = nullptr;
        float lag = 0;  // seconds the racer's guess of its motion is behind the truth
    };
    struct Options {
        float horizon = 1.6f;   // seconds looked ahead
        float maxSideways = 9;  // units a second
        float gain = 4;         // sideways speed per unit off the line
        float edge = 2.4f;      // lines kept inside +-edge
        bool floors = true;     // keeps to the moving floors over holes
        bool weave = false;     // also tries crossing over on the way when no one line is clear
    };

    // The racer as the planner sees it; false when it has no body to read.
    static bool read(const PlayerControl& racer, Racer& out);
    // The pieces near enough along the course to matter within the horizon.
    static std::vector<Piece> near(const std::vector<const MovingObstacleSc*>& all, const Racer& racer,
                                   const Options& options);
    // The line to take (nothing when no piece is near): `preferred` when it is clear, else the clear
    // line nearest it, else the one that meets trouble latest.
    static std::optional<float> line(const std::vector<Piece>& pieces, const Racer& racer, float preferred,
                                     const Options& options);
};
