#pragma once
#include <cstdint>
#include <vector>

// Small sound-design kit for the shipped sounds: oscillators, a resonant filter, noise, envelopes.
// Everything is deterministic (seeded noise), so regenerating gives byte-identical files.
namespace sounds {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

Buffer silence(float seconds);
int frameAt(float seconds);
float midiToHz(float note);

// xorshift white noise in [-1, 1], plus a leaky-integrated ("brown") variant for rumbles.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float white();
    float brown();
    // Uniform in [lo, hi).
    float uniform(float lo, float hi);

private:
    std::uint32_t state_;
    float brown_ = 0;
};

// State-variable filter (trapezoidal integration): stable under fast cutoff sweeps.
class Filter {
public:
    struct Out {
        float low, band, high;
    };
    void setup(float cutoffHz, float q = 0.707f);
    Out process(float x);
    float lowpass(float x) { return process(x).low; }
    float bandpass(float x) { return process(x).band; }
    float highpass(float x) { return process(x).high; }

private:
    float k_ = 1.414f, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

// Phase-accumulating oscillator; saw and square are band-limited with polyBLEP.
class Osc {
public:
    enum class Shape { Sine, Triangle, Saw, Square };
    explicit Osc(Shape shape, float pulseWidth = 0.5f, double phase = 0)
        : shape_(shape), width_(pulseWidth), phase_(phase) {}
    float next(float hz);

private:
    Shape shape_;
    float width_;
    double phase_;
};

// Attack/decay/sustain/release for a note held `hold` seconds; zero after hold + release.
float adsr(float t, float hold, float attack, float decay, float sustain, float release);
// A short linear attack into an exponential decay with time constant `tau`.
float strike(float t, float attack, float tau);
float softClip(float x);

// Adds `src` into `dst` at `offset`; with `wrap` the tail continues at the start (seamless loops).
void addAt(Buffer& dst, const Buffer& src, int offset, float gain = 1.0f, bool wrap = false);
// Scales so the loudest sample peaks at `peakDecibels` dBFS.
void normalize(Buffer& buffer, float peakDecibels);
// Short fades so no sound starts or ends on a click.
void fadeEdges(Buffer& buffer, float fadeIn, float fadeOut);
float peak(const Buffer& buffer);

}  // namespace sounds
