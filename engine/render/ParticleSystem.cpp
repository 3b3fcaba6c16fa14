/*
 * Simulates particles on the CPU: settings say what to emit, and `simulate` advances the clock,
 * emits and moves everything once per late update. In a step, bursts run first, then emission by
 * time and distance, both through `spawn`; after that all particles age, move and expire. `play`,
 * `pause` and `stop` only change state and counters, so their effect shows in the next step.
 * `state_` and `emitting_` are separate because a one-shot system stops emitting but keeps playing
 * until its last particle is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"

namespace engine {

// Accepts 3 or [1, 3]. On any other input `out` keeps its value and only `error` is set. The order
// of the two numbers is not checked.
bool FieldCodec<FloatRange>::read(const json& in, FloatRange& out, LoadContext*, std::string& error) {
    if (in.is_number()) {
        out = FloatRange(in.get<float>());
        return true;
    }
    if (in.is_array() && in.size() == 2 && in[0].is_number() && in[1].is_number()) {
        out = FloatRange(in[0].get<float>(), in[1].get<float>());
        return true;
    }
    error = "expected a number or [min, max]";
    return false;
}

json FieldCodec<FloatRange>::write(const FloatRange& v) {
    // Equal ends are written as a single number, a form that `read` accepts again.
    if (v.min == v.max) return v.min;
    return json::array({v.min, v.max});
}

void ParticleBurst::describe(Fields& f) {
    f.field("time", time);
    f.field("count", count);
    f.field("cycles", cycles);
    f.field("interval", interval);
}

// ----- emission handle -----

float ParticleSystem::EmissionModule::rateOverTime() const {
    // The module is a handle onto the system's live settings. Without a system, getters return
    // zero or false and setters do nothing.
    return system_ ? system_->settings_.rateOverTime : 0.0f;
}
void ParticleSystem::EmissionModule::setRateOverTime(float rate) {
    if (system_) system_->settings_.rateOverTime = std::max(0.0f, rate);
}
float ParticleSystem::EmissionModule::rateOverDistance() const {
    return system_ ? system_->settings_.rateOverDistance : 0.0f;
}
void ParticleSystem::EmissionModule::setRateOverDistance(float rate) {
    if (system_) system_->settings_.rateOverDistance = std::max(0.0f, rate);
}
bool ParticleSystem::EmissionModule::enabled() const {
    return system_ && system_->settings_.emissionEnabled;
}
void ParticleSystem::EmissionModule::setEnabled(bool on) {
    if (system_) system_->settings_.emissionEnabled = on;
}
int ParticleSystem::EmissionModule::burstCount() const {
    return system_ ? static_cast<int>(system_->settings_.bursts.size()) : 0;
}
void ParticleSystem::EmissionModule::setBursts(std::vector<ParticleBurst> bursts) {
    if (system_) system_->settings_.bursts = std::move(bursts);
}

// ----- system -----

ParticleSystem::ParticleSystem() {
    // Each system draws from its own stream so effects never shift the game's random numbers.
    static std::atomic<uint64_t> seeds{0};
    // Multiplying the counter by an odd constant is one-to-one in 64 bits, so each system starts
    // from a different state. The state depends only on creation order, which makes a run
    // repeatable if that order is.
    rng_ = 0x9E3779B97F4A7C15ull * (++seeds) + 0x632BE59BD9B4E019ull;
}

float ParticleSystem::random01() {
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t v = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(v >> 40) / static_cast<float>(1ull << 24);
}

// Uniform over the sphere: equal slices of z cover equal areas, so a uniform z with a uniform
// angle does not crowd the poles. The max guards the square root against rounding below zero.
vec3 ParticleSystem::randomUnit() {
    float z = random01() * 2 - 1;
    float a = random01() * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return vec3(r * std::cos(a), r * std::sin(a), z);
}

std::vector<ParticleSystem*> ParticleSystem::family(bool withChildren) {
    if (!withChildren) return {this};
    auto all = getComponentsInChildren<ParticleSystem>(false);
    // The system itself must be in the list even if the search left it out; otherwise a call could
    // skip the object it was made on.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

void ParticleSystem::play(bool withChildren) {
    for (ParticleSystem* ps : family(withChildren)) {
        if (ps->state_ == State::Playing) continue;
        // Resuming from a pause keeps the clock, the delay and the accumulators; only a stopped
        // system starts over. Particles left from an earlier run stay alive in both cases.
        if (ps->state_ == State::Paused) {
            ps->state_ = State::Playing;
            continue;
        }
        ps->state_ = State::Playing;
        ps->emitting_ = true;
        ps->time_ = 0;
        ps->delayLeft_ = std::max(0.0f, ps->settings_.startDelay);
        ps->rateAccumulator_ = 0;
        ps->distanceAccumulator_ = 0;
        // Forgetting the old position keeps a move made between two runs from counting as distance
        // travelled.
        ps->hasLastPosition_ = false;
        // Bursts at time 0 come out in the first simulated step, not here, so that a play()
        // followed by a move in the same frame emits at the new place.
    }
}

// Without the clear option, living particles finish their lives, because `simulate` still moves
// them in the stopped state.
void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* ps : family(withChildren)) {
        ps->state_ = State::Stopped;
        ps->emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps->particles_.clear();
    }
}

void ParticleSystem::pause(bool withChildren) {
    for (ParticleSystem* ps : family(withChildren))
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
}

void ParticleSystem::clear(bool withChildren) {
    for (ParticleSystem* ps : family(withChildren)) ps->particles_.clear();
}

// Works in any state and ignores `emissionEnabled`; only `maxParticles` limits it.
void ParticleSystem::emit(int count) {
    vec3 here = transform().position();
    spawn(std::max(0, count), here, false, 0);
}

mat4 ParticleSystem::simulationToWorld() const {
    // World-space particles already hold world positions, so they need no transform.
    return settings_.simulationSpace == ParticleSpace::World ? mat4(1) : transform().localToWorldMatrix();
}

void ParticleSystem::spawn(int count, const vec3& from, bool interpolate, float dt) {
    const Settings& s = settings_;
    // Particles beyond the limit are dropped, not queued. If the limit is lowered below the living
    // count, room is negative and nothing spawns until enough have died.
    int room = std::max(0, s.maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    bool world = s.simulationSpace == ParticleSpace::World;
    const Transform& t = transform();
    quat shapeRot = quatFromEuler(s.shapeRotation);
    mat4 toWorld = t.localToWorldMatrix();
    vec3 here = t.position();
    for (int i = 0; i < count; ++i) {
        vec3 pos(0), dir(0, 0, 1);
        switch (s.shape) {
            case ParticleShape::Point:
                dir = randomUnit();
                break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                dir = randomUnit();
                if (s.shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
                // Volume grows with the cube of the radius, so the cube root fills the ball evenly
                // instead of crowding the centre.
                pos = dir * (s.shapeRadius * std::cbrt(random01()));
                break;
            }
            case ParticleShape::Cone: {
                float a = random01() * 6.2831853f;
                // The square root does the same for a disc's area: a random 0.25 gives half the
                // radius, which encloses a quarter of the area.
                float r = std::sqrt(random01());
                vec2 radial(std::cos(a), std::sin(a));
                pos = vec3(radial * (r * s.shapeRadius), 0);
                // Directions fan out with distance from the axis; a point cone fans at random.
                float tilt = glm::radians(std::clamp(s.shapeAngle, 0.0f, 90.0f)) *
                             (s.shapeRadius > 0 ? r : std::sqrt(random01()));
                dir = vec3(radial * std::sin(tilt), std::cos(tilt));
                break;
            }
            case ParticleShape::Box:
                // Positions fill the box around its centre, and the direction stays +Z unless
                // `randomDirection` replaces it.
                pos = (vec3(random01(), random01(), random01()) - 0.5f) * s.shapeBoxSize;
                break;
        }
        if (s.randomDirection) dir = randomUnit();
        pos = shapeRot * pos;
        dir = shapeRot * dir;

        Particle p;
        float speed = sample(s.startSpeed);
        // World particles take the emitter's pose once, here, and do not follow it later. Scale
        // spreads their positions but not their speed, since the direction is only rotated and
        // normalized.
        if (world) {
            // Four particles sit at 0.25, 0.5, 0.75 and 1 of the way from the last position, so
            // the newest is at the emitter.
            vec3 origin = interpolate
                              ? glm::mix(from, here, (static_cast<float>(i) + 1) / static_cast<float>(count))
                              : here;
            p.position = origin + glm::mat3(toWorld) * pos;
            p.velocity = glm::normalize(t.rotation() * dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        // `colorOf` and `sizeOf` divide by the lifetime, so it must stay above zero.
        p.lifetime = std::max(0.001f, sample(s.startLifetime));
        p.startSize = std::max(0.0f, sample(s.startSize));
        p.rotation = sample(s.startRotation);
        p.angularVelocity = sample(s.angularVelocity);
        if (!s.startColors.empty()) {
            auto k = std::min(s.startColors.size() - 1,
                              static_cast<size_t>(random01() * static_cast<float>(s.startColors.size())));
            p.startColor = s.startColors[k];
        } else {
            p.startColor = s.startColor;
        }
        // Spread the particles of one step over it, so a fast emitter leaves an even trail.
        if (interpolate && dt > 0) p.age = dt * (1 - (static_cast<float>(i) + 1) / static_cast<float>(count));
        particles_.push_back(p);
    }
}

// The window includes `from` but not `to`, so a burst on the border of two steps fires once. With
// time 0.5, interval 0.25 and three cycles, the window 0.7 to 1.0 fires at 0.75 and leaves 1.0 to
// the next one.
void ParticleSystem::runBursts(float from, float to) {
    if (!settings_.emissionEnabled || to <= from) return;
    vec3 here = transform().position();
    for (const ParticleBurst& b : settings_.bursts) {
        // The lower bound avoids dividing by zero and bounds the number of occurrences in a
        // window.
        float interval = std::max(0.001f, b.interval);
        // Occurrences t_k = b.time + k * interval with from <= t_k < to (k < cycles unless cycles is 0).
        float k0 = std::ceil((from - b.time) / interval);
        long long kStart = std::max(0LL, static_cast<long long>(k0));
        for (long long k = kStart;; ++k) {
            if (b.cycles > 0 && k >= b.cycles) break;
            float tk = b.time + static_cast<float>(k) * interval;
            if (tk >= to) break;
            // Checked again because rounding in `k0` can start one occurrence too early.
            if (tk >= from) spawn(b.count, here, false, 0);
            if (k - kStart > 10000) break;
        }
    }
}

void ParticleSystem::simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || state_ == State::Paused) return;
    // A long stall counts as one second at most.
    dt = std::min(dt, 1.0f);
    const Settings& s = settings_;
    vec3 here = transform().position();

    if (state_ == State::Playing && emitting_) {
        float step = dt;
        if (delayLeft_ > 0) {
            // The delay uses up only its own part of the step: with 0.015 left and a step of 0.02,
            // emission runs for 0.005.
            float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        if (step > 0) {
            float duration = std::max(0.01f, s.duration);
            float start = time_;
            float end = time_ + step;
            // Sixty steps of 1/60 s must end a one-second cycle despite float rounding.
            if (end >= duration - 1e-5f) {
                // A looping system with duration 1 at time 0.95 and a step of 0.1 runs bursts for
                // 0.95 to 1, then for 0 to 0.05, and continues from 0.05.
                runBursts(start, duration);
                if (s.looping) {
                    int wraps = 0;
                    // The tolerance above can let `end` fall just short of the duration, so the
                    // difference is kept from going negative.
                    end = std::max(0.0f, end - duration);
                    // At most eight further whole cycles run in one step; the clamp below then
                    // cuts off what is left of a very short duration.
                    while (end >= duration && wraps++ < 8) {
                        runBursts(0, duration);
                        end -= duration;
                    }
                    end = std::min(end, duration);
                    runBursts(0, end);
                    time_ = end;
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            } else {
                runBursts(start, end);
                time_ = end;
            }
            if (s.emissionEnabled) {
                // Fractions carry over between steps: 10 per second at 1/60 s adds about 0.167
                // each time and yields a particle on every sixth step.
                rateAccumulator_ += std::max(0.0f, s.rateOverTime) * step;
                vec3 from = hasLastPosition_ ? lastEmitterPosition_ : here;
                if (s.rateOverDistance > 0)
                    distanceAccumulator_ += glm::length(here - from) * s.rateOverDistance;
                // The small allowance keeps a rate of N per second at N per second despite rounding.
                int byTime = static_cast<int>(rateAccumulator_ + 1e-4f);
                int byDistance = static_cast<int>(distanceAccumulator_ + 1e-4f);
                rateAccumulator_ -= static_cast<float>(byTime);
                distanceAccumulator_ -= static_cast<float>(byDistance);
                int n = byTime + byDistance;
                // Time and distance emission share one call, so their particles are spread
                // together along the path since the last step.
                spawn(std::min(n, 100000), from, hasLastPosition_, step);
            }
        }
    }
    // Must come after emission, which reads the old value. It also runs while stopped or delayed,
    // so movement during a delay does not count as distance.
    lastEmitterPosition_ = here;
    hasLastPosition_ = true;

    vec3 gravity = vec3(0, -9.81f, 0) * s.gravityModifier;
    // In local space gravity still points down the world.
    if (s.simulationSpace == ParticleSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    // Drag 2 over 0.02 s keeps 0.96 of the velocity. The clamp lets strong drag stop a particle
    // but never reverse it.
    float keep = std::clamp(1 - s.drag * dt, 0.0f, 1.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so this step's gravity already affects the
        // movement.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // A finished one-shot becomes stopped only now, and until then `play` leaves it alone because
    // it still counts as playing.
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    Color c = p.startColor;
    const auto& keys = settings_.colorOverLifetime;
    if (!keys.empty()) {
        // Keys are spaced evenly over the lifetime. With three keys, 75% of the life gives 1.5:
        // halfway between the second and the third. A single key applies throughout.
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
        auto i = std::min(keys.size() - 1, static_cast<size_t>(t));
        auto j = std::min(keys.size() - 1, i + 1);
        c *= glm::mix(keys[i], keys[j], t - static_cast<float>(i));
    }
    return c;
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startSize * glm::mix(settings_.sizeOverLifetime.x, settings_.sizeOverLifetime.y, t);
}

// Values arrive here without the setters' clamps, which is why the simulation limits rates, delay,
// interval and particle count again where it uses them.
void ParticleSystem::describe(Fields& f) {
    Settings& s = settings_;
    f.field("duration", s.duration);
    f.field("looping", s.looping);
    f.field("playOnAwake", s.playOnAwake);
    f.field("startDelay", s.startDelay);
    f.field("startLifetime", s.startLifetime);
    f.field("startSpeed", s.startSpeed);
    f.field("startSize", s.startSize);
    f.field("startRotation", s.startRotation);
    f.field("angularVelocity", s.angularVelocity);
    f.field("startColor", s.startColor);
    f.field("startColors", s.startColors);
    f.field("gravityModifier", s.gravityModifier);
    f.field("drag", s.drag);
    f.field("simulationSpace", s.simulationSpace);
    f.field("maxParticles", s.maxParticles);
    f.field("useUnscaledTime", s.useUnscaledTime);
    f.field("rateOverTime", s.rateOverTime);
    f.field("rateOverDistance", s.rateOverDistance);
    f.field("bursts", s.bursts);
    f.field("emissionEnabled", s.emissionEnabled);
    f.field("shape", s.shape);
    f.field("shapeRadius", s.shapeRadius);
    f.field("shapeAngle", s.shapeAngle);
    f.field("shapeBoxSize", s.shapeBoxSize);
    f.field("shapeRotation", s.shapeRotation);
    f.field("randomDirection", s.randomDirection);
    f.field("colorOverLifetime", s.colorOverLifetime);
    f.field("sizeOverLifetime", s.sizeOverLifetime);
    f.field("renderMode", s.renderMode);
    f.field("lengthScale", s.lengthScale);
    f.field("velocityScale", s.velocityScale);
    f.field("material", s.material);
    f.method("Play", &ParticleSystem::playAll);
    f.method("Stop", &ParticleSystem::stopAll);
}

void ParticleSystem::onEnable() {
    runtime().system<RenderWorld>().particleSystems.add(this);
    // Starts only this system; child systems decide by their own setting when they are enabled.
    if (settings_.playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
    // Particles and state are kept, so a system disabled while playing carries on when enabled
    // again.
    runtime().system<RenderWorld>().particleSystems.remove(this);
}

void ParticleSystem::onLateUpdate() {
    // A delta of zero makes `simulate` return at once, so the effect freezes in place.
    simulate(settings_.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
