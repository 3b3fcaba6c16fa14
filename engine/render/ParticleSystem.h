#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Material;

// A value drawn uniformly from [min, max] for each particle. Scene data: a number or [min, max].
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
};

template <>
struct FieldCodec<FloatRange> {
    static bool read(const json& in, FloatRange& out, LoadContext*, std::string& error);
    static json write(const FloatRange& v);
    static const char* kind() { return "range"; }
};

// `count` particles at `time` seconds into each cycle of the system, repeated `cycles` times
// `interval` seconds apart (cycles 0: every interval for as long as the system emits).
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.05f;
    void describe(Fields& f);
};

enum class ParticleShape { Point = 0, Sphere = 1, Hemisphere = 2, Cone = 3, Box = 4 };
enum class ParticleSpace { Local = 0, World = 1 };
enum class ParticleRenderMode { Billboard = 0, Stretched = 1, Horizontal = 2 };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    vec3 position{0};  // in the simulation space
    vec3 velocity{0};
    Color startColor{1};
    float startSize = 1;
    float rotation = 0;  // degrees
    float angularVelocity = 0;
    float age = 0;
    float lifetime = 1;
};

// Emits, moves and ages billboard particles on the CPU, so it behaves the same with or without a
// window (gameplay may ask isPlaying() in a headless run). It advances once per frame in its
// late tick, by game time (or real time with "useUnscaledTime"), and only while its object is active.
//
// Lifecycle: play() starts emitting (with "playOnAwake" on every enable); a non-looping system
// stops emitting after "duration" and stops playing when its last particle dies; stop() stops
// emitting at once (isPlaying() turns false; live particles finish their lives unless cleared).
class ParticleSystem : public Component {
public:
    struct Settings {
        float duration = 5;
        bool looping = true;
        bool playOnAwake = true;
        float startDelay = 0;
        FloatRange startLifetime{5};
        FloatRange startSpeed{5};
        FloatRange startSize{1};
        FloatRange startRotation{0};    // degrees
        FloatRange angularVelocity{0};  // degrees per second
        Color startColor{1};
        std::vector<Color> startColors;  // when set, each particle picks one of these instead
        float gravityModifier = 0;
        float drag = 0;  // fraction of velocity lost per second
        ParticleSpace simulationSpace = ParticleSpace::Local;
        int maxParticles = 1000;
        bool useUnscaledTime = false;

        float rateOverTime = 10;     // particles per second
        float rateOverDistance = 0;  // particles per world unit the emitter moves
        std::vector<ParticleBurst> bursts;
        bool emissionEnabled = true;

        ParticleShape shape = ParticleShape::Cone;
        float shapeRadius = 1;
        float shapeAngle = 25;  // cone half angle, degrees
        vec3 shapeBoxSize{1};
        vec3 shapeRotation{0};  // euler degrees; shapes emit along their +Z
        bool randomDirection = false;

        std::vector<Color> colorOverLifetime;  // evenly spaced keys multiplied in; empty: none
        vec2 sizeOverLifetime{1, 1};           // size factor at birth and at death

        ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
        float lengthScale = 2;  // stretched: length = size x lengthScale + speed x velocityScale
        float velocityScale = 0;
        std::shared_ptr<Material> material;  // null: a soft white dot, alpha blended
    };

    // The emission settings of one system, held apart from it as the game's emission handles are.
    // Does nothing once its system is destroyed.
    class EmissionModule {
    public:
        EmissionModule() = default;
        explicit EmissionModule(ParticleSystem* system) : system_(system) {}
        float rateOverTime() const;
        void setRateOverTime(float rate);
        float rateOverDistance() const;
        void setRateOverDistance(float rate);
        bool enabled() const;
        void setEnabled(bool on);
        int burstCount() const;
        void setBursts(std::vector<ParticleBurst> bursts);

    private:
        Ref<ParticleSystem> system_;
    };

    ParticleSystem();

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    EmissionModule emission() { return EmissionModule(this); }

    void play(bool withChildren = true);
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not.
    void emit(int count);
    // Advances by `dt` seconds; the late tick calls it with the frame's delta.
    void simulate(float dt);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    bool isAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Colour and size of a particle now, after the over-lifetime curves.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    // Matrix from simulation space to world space.
    mat4 simulationToWorld() const;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

private:
    // Scene-callable forms ("Play", "Stop"), with children.
    void playAll() { play(true); }
    void stopAll() { stop(true); }
    enum class State { Stopped, Playing, Paused };

    float random01();
    float sample(const FloatRange& r) { return r.min + (r.max - r.min) * random01(); }
    vec3 randomUnit();
    // Emits along the emitter's path this frame (world space), from `from` to the current place.
    void spawn(int count, const vec3& from, bool interpolate, float dt);
    void runBursts(float from, float to);
    std::vector<ParticleSystem*> family(bool withChildren);

    Settings settings_;
    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float rateAccumulator_ = 0;
    float distanceAccumulator_ = 0;
    vec3 lastEmitterPosition_{0};
    bool hasLastPosition_ = false;
    uint64_t rng_;
};

}  // namespace engine
