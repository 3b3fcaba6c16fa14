#include "game/course/MovingPieceLane.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/course/MovingObstacleSc.h"
#include "game/racer/PlayerControl.h"

namespace {

using engine::quat;
using engine::vec3;

constexpr float kStep = 1.0f / 30;
constexpr float kClearance = 0.15f;  // kept between the racer's capsule and a piece that hits
constexpr float kFooting = 0.15f;    // the racer's centre at least this far inside a moving floor
constexpr float kFallWeight = 0.6f;  // a fall counts as trouble this much sooner than a hit
constexpr int kLines = 13;

// A solid box of a piece: its centre and its three half axes (direction times half extent).
struct Box {
    vec3 centre{0};
    vec3 half[3]{};
};

// A piece's boxes as they stand now, and what moves them from now to any clock.
struct Frame {
    const MovingObstacleSc* piece = nullptr;
    float lag = 0;
    bool floor = false;  // carries riders: trouble is to miss it, not to meet it
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    vec3 offsetNow{0};
    quat turnNow{1, 0, 0, 0};
    std::vector<Box> boxes;
    float zFrom = 0, zTo = 0;  // along the course, wherever it moves to

    void boxesAt(double clock, std::vector<Box>& out) const {
        // start pose = now pose less the motion so far; the pose at `clock` is the start pose plus it.
        const quat start = rotation * glm::conjugate(turnNow);
        const quat turn = start * piece->turnAt(clock) * glm::conjugate(rotation);
        const vec3 at = position - offsetNow + piece->offsetAt(clock);
        out.clear();
        for (const Box& b : boxes) {
            Box m;
            m.centre = at + turn * (b.centre - position);
            for (int i = 0; i < 3; ++i) m.half[i] = turn * b.half[i];
            out.push_back(m);
        }
    }
};

Frame frameOf(const MovingObstacleSc& piece, float lag) {
    Frame f;
    f.piece = &piece;
    f.lag = lag;
    const auto* body = piece.getComponent<engine::RigidBody>();
    f.floor = body && body->carriesRiders();
    f.position = piece.transform().position();
    f.rotation = piece.transform().rotation();
    f.offsetNow = piece.offsetAt(piece.clock());
    f.turnNow = piece.turnAt(piece.clock());
    float reach = 0, depth = 0;
    for (const engine::BoxCollider* box : piece.getComponentsInChildren<engine::BoxCollider>()) {
        const engine::mat4& w = box->transform().localToWorldMatrix();
        Box b;
        b.centre = vec3(w * engine::vec4(box->center(), 1));
        for (int i = 0; i < 3; ++i) b.half[i] = vec3(w[i]) * (box->size()[i] / 2);
        float across = 0, along = 0;
        for (const vec3& h : b.half) {
            across += std::hypot(h.x, h.z);
            along += std::fabs(h.z);
        }
        reach = std::max(reach, std::hypot(b.centre.x - f.position.x, b.centre.z - f.position.z) + across);
        depth = std::max(depth, std::fabs(b.centre.z - f.position.z) + along);
        f.boxes.push_back(b);
    }
    // A slide keeps its depth along the course; a turn may bring any part of it round to the front.
    const float half = piece.motion == "slide" ? depth : reach;
    f.zFrom = f.position.z - half;
    f.zTo = f.position.z + half;
    return f;
}

float distanceTo(const Box& b, const vec3& p) {
    const vec3 d = p - b.centre;
    float sum = 0;
    for (const vec3& h : b.half) {
        const float len = glm::length(h);
        if (len < 1e-6f) continue;
        const float out = std::max(std::fabs(glm::dot(d, h) / len) - len, 0.0f);
        sum += out * out;
    }
    return std::sqrt(sum);
}

// Whether the point stands on the box's top face, seen from above.
bool over(const Box& b, const vec3& p) {
    int up = 0;
    float steepest = -1;
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(b.half[i]);
        const float rise = len < 1e-6f ? 0 : std::fabs(b.half[i].y) / len;
        if (rise > steepest) steepest = rise, up = i;
    }
    const vec3 d = p - b.centre;
    for (int i = 0; i < 3; ++i) {
        if (i == up) continue;
        const float len = glm::length(b.half[i]);
        if (len < 1e-6f || std::fabs(glm::dot(d, b.half[i]) / len) > len - kFooting) return false;
    }
    return true;
}

}  // namespace

bool MovingPieceLane::read(const PlayerControl& racer, Racer& out) {
    const auto* body = racer.getComponent<engine::RigidBody>();
    if (!body) return false;
    const vec3 at = racer.transform().position();
    const vec3 scale = racer.transform().lossyScale();
    out.feet = at;
    if (const auto* capsule = racer.getComponent<engine::CapsuleCollider>()) {
        out.radius = capsule->radius() * std::max(scale.x, scale.z);
        out.height = capsule->height() * scale.y;
        out.feet.y = at.y + capsule->center().y * scale.y - out.height / 2;
    }
    out.forward = std::clamp(body->velocity().z, 3.0f, 40.0f);
    return true;
}

std::vector<MovingPieceLane::Piece> MovingPieceLane::near(const std::vector<const MovingObstacleSc*>& all,
                                                          const Racer& racer, const Options& options) {
    std::vector<Piece> out;
    const float from = racer.feet.z - 1;
    const float to = racer.feet.z + racer.forward * options.horizon + 1;
    for (const MovingObstacleSc* piece : all) {
        if (!piece) continue;
        const float z = piece->transform().position().z;
        // Nothing moving reaches further than this from its pivot.
        if (z + 12 < from || z - 12 > to) continue;
        const Frame f = frameOf(*piece, 0);
        if (f.zTo >= from && f.zFrom <= to) out.push_back({piece, 0});
    }
    return out;
}

namespace {

// A way across: to `first`, then from `at` seconds on to `then`.
struct Plan {
    float first, then, at;
};

// For each plan, the seconds until it meets trouble (a hit, or a fall weighted sooner), infinity when
// it stays clear over the horizon; and in `missed` the steps it spends off the moving floors.
std::vector<float> simulate(std::vector<int>& missed, const std::vector<Frame>& frames,
                            const MovingPieceLane::Racer& racer, const MovingPieceLane::Options& options,
                            const std::vector<Plan>& plans) {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    std::vector<float> x(plans.size(), racer.feet.x), trouble(plans.size(), kNever);
    missed.assign(plans.size(), 0);
    const int steps = std::max(1, static_cast<int>(options.horizon / kStep));
    std::vector<Box> boxes, others;
    const float low = racer.radius, high = std::max(racer.height - racer.radius, low);
    for (int k = 1; k <= steps; ++k) {
        const float t = k * kStep;
        const float z = racer.feet.z + racer.forward * t;
        for (size_t j = 0; j < plans.size(); ++j) {
            const float goal = t < plans[j].at ? plans[j].first : plans[j].then;
            x[j] +=
                std::clamp(options.gain * (goal - x[j]), -options.maxSideways, options.maxSideways) * kStep;
        }
        for (const Frame& f : frames) {
            if (f.floor ? z < f.zFrom || z > f.zTo : z < f.zFrom - 1 || z > f.zTo + 1) continue;
            f.boxesAt(f.piece->clock() + static_cast<double>(t - f.lag), boxes);
            for (size_t j = 0; j < plans.size(); ++j) {
                if (trouble[j] <= t && !f.floor) continue;
                if (f.floor) {
                    const vec3 feet(x[j], racer.feet.y, z);
                    bool held = false;
                    for (const Box& b : boxes) held = held || over(b, feet);
                    // Held by any floor of the hole: its neighbour may cover what this one leaves.
                    for (const Frame& g : frames) {
                        if (held || &g == &f || !g.floor || z < g.zFrom || z > g.zTo) continue;
                        g.boxesAt(g.piece->clock() + static_cast<double>(t - g.lag), others);
                        for (const Box& b : others) held = held || over(b, feet);
                    }
                    if (!held) {
                        trouble[j] = std::min(trouble[j], t * kFallWeight);
                        ++missed[j];
                    }
                    continue;
                }
                for (int s = 0; s < 4 && trouble[j] > t; ++s) {
                    const vec3 p(x[j], racer.feet.y + low + (high - low) * s / 3, z);
                    for (const Box& b : boxes)
                        if (distanceTo(b, p) < racer.radius + kClearance) {
                            trouble[j] = t;
                            break;
                        }
                }
            }
        }
    }
    return trouble;
}

// The clear plan that strays least from `preferred`, else the one that meets trouble latest and then
// spends least time off the floors.
size_t bestOf(const std::vector<Plan>& plans, const std::vector<float>& trouble,
              const std::vector<int>& missed, float preferred) {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    auto stray = [&](const Plan& p) {
        return std::fabs(p.first - preferred) + std::fabs(p.then - preferred);
    };
    size_t best = 0;
    for (size_t j = 1; j < plans.size(); ++j) {
        const bool clear = trouble[j] == kNever, bestClear = trouble[best] == kNever;
        if (clear != bestClear) {
            if (clear) best = j;
        } else if (clear
                       ? stray(plans[j]) < stray(plans[best]) - 1e-4f
                       : trouble[j] > trouble[best] + 1e-4f ||
                             (std::fabs(trouble[j] - trouble[best]) <= 1e-4f &&
                              (missed[j] < missed[best] || (missed[j] == missed[best] &&
                                                            stray(plans[j]) < stray(plans[best]) - 1e-4f)))) {
            best = j;
        }
    }
    return best;
}

}  // namespace

std::optional<float> MovingPieceLane::line(const std::vector<Piece>& pieces, const Racer& racer,
                                           float preferred, const Options& options) {
    if (pieces.empty()) return std::nullopt;
    std::vector<Frame> frames;
    for (const Piece& p : pieces)
        if (p.piece) frames.push_back(frameOf(*p.piece, p.lag));
    if (!options.floors)
        frames.erase(std::remove_if(frames.begin(), frames.end(), [](const Frame& f) { return f.floor; }),
                     frames.end());
    if (frames.empty()) return std::nullopt;

    constexpr float kNever = std::numeric_limits<float>::infinity();
    std::vector<float> lanes;
    lanes.push_back(std::clamp(preferred, -options.edge, options.edge));
    lanes.push_back(std::clamp(racer.feet.x, -options.edge, options.edge));
    for (int i = 0; i < kLines; ++i) lanes.push_back(-options.edge + 2 * options.edge * i / (kLines - 1));
    std::vector<Plan> plans;
    for (float lane : lanes) plans.push_back({lane, lane, kNever});
    std::vector<int> missed, wovenMissed;
    std::vector<float> trouble = simulate(missed, frames, racer, options, plans);
    size_t best = bestOf(plans, trouble, missed, preferred);
    if (trouble[best] == kNever || !options.weave) return plans[best].first;

    // No one line is clear: cross over on the way, behind a bar as it turns or between two weights.
    std::vector<Plan> weaves;
    for (size_t a = 2; a < lanes.size(); ++a)
        for (size_t b = 2; b < lanes.size(); ++b)
            for (float at : {0.2f, 0.4f, 0.6f, 0.8f, 1.1f})
                if (a != b && at < options.horizon) weaves.push_back({lanes[a], lanes[b], at});
    const std::vector<float> woven = simulate(wovenMissed, frames, racer, options, weaves);
    const size_t w = bestOf(weaves, woven, wovenMissed, preferred);
    return woven[w] > trouble[best] ? weaves[w].first : plans[best].first;
}
