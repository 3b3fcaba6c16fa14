/*
 * Generates and shapes sound one sample at a time, then mixes and levels whole buffers. Noise,
 * Filter and Osc carry state from call to call, so the order and number of calls decide the
 * output. The envelopes depend on their arguments alone and give a gain for a time in seconds. The
 * buffer functions work in place and keep the buffer's length.
 */
#include "app/vaultrun-sounds/Synth.h"

#include <algorithm>
#include <cmath>

namespace sounds {

Buffer silence(float seconds) {
    return Buffer(static_cast<size_t>(std::max(0, frameAt(seconds))), 0.0f);
}

int frameAt(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

float midiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float Noise::white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::brown() {
    // A long run of 1s would climb towards 0.15 / 0.015 = 10, hence the clamp. It limits the
    // returned value, not the stored sum.
    brown_ = 0.985f * brown_ + 0.15f * white();
    return std::clamp(brown_, -1.0f, 1.0f);
}

float Noise::uniform(float lo, float hi) {
    return lo + (hi - lo) * (white() * 0.5f + 0.5f);
}

void Filter::setup(float cutoffHz, float q) {
    // The upper limit, 9922.5 Hz, stays clear of half the rate, where the tangent blows up. The
    // filter's memory is left alone, so the cutoff may change between samples.
    float fc = std::clamp(cutoffHz, 20.0f, 0.45f * kRate);
    float g = std::tan(kPi * fc / kRate);
    k_ = 1.0f / std::max(q, 0.1f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// Each call advances the filter by one sample, so take several outputs of one input from a single
// call.
Filter::Out Filter::process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

namespace {

// Rounds off the jump at phase 0 over one step on either side. With dt 0 neither branch runs, so
// nothing divides by zero.
float polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

}  // namespace

float Osc::next(float hz) {
    double dt = std::clamp(static_cast<double>(hz) / kRate, 0.0, 0.5);
    double p = phase_;
    float out = 0;
    switch (shape_) {
        case Shape::Sine:
            out = static_cast<float>(std::sin(2.0 * kPi * p));
            break;
        case Shape::Triangle:
            out = static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
            break;
        case Shape::Saw:
            out = static_cast<float>(2.0 * p - 1.0) - polyBlep(p, dt);
            break;
        case Shape::Square: {
            out = p < width_ ? 1.0f : -1.0f;
            out += polyBlep(p, dt);
            // Shifts the phase so the falling edge lands on 0: with width 0.5, p = 0.5 becomes 0.
            out -= polyBlep(std::fmod(p + 1.0 - width_, 1.0), dt);
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return out;
}

float adsr(float t, float hold, float attack, float decay, float sustain, float release) {
    if (t < 0) return 0;
    auto held = [&](float u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0f - (1.0f - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < hold) return held(t);
    float r = t - hold;
    if (r >= release) return 0;
    // Release starts from the level reached: a hold of 0.05 s in a 0.1 s attack fades from 0.5.
    return held(hold) * (1.0f - r / release);
}

float strike(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

float softClip(float x) {
    return std::tanh(x);
}

void addAt(Buffer& dst, const Buffer& src, int offset, float gain, bool wrap) {
    const auto n = static_cast<long long>(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long long j = offset + static_cast<long long>(i);
        // The second modulo handles negative offsets: with n = 100, j = -1 lands on 99.
        if (wrap)
            j = ((j % n) + n) % n;
        else if (j < 0 || j >= n)
            continue;
        dst[static_cast<size_t>(j)] += src[i] * gain;
    }
}

float peak(const Buffer& buffer) {
    float p = 0;
    for (float s : buffer) p = std::max(p, std::abs(s));
    return p;
}

void normalize(Buffer& buffer, float peakDecibels) {
    float p = peak(buffer);
    if (p <= 0) return;
    float scale = std::pow(10.0f, peakDecibels / 20.0f) / p;
    for (float& s : buffer) s *= scale;
}

void fadeEdges(Buffer& buffer, float fadeIn, float fadeOut) {
    const int n = static_cast<int>(buffer.size());
    const int in = std::min(n, frameAt(fadeIn));
    const int out = std::min(n, frameAt(fadeOut));
    for (int i = 0; i < in; ++i)
        buffer[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; ++i)
        buffer[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(out);
}

}  // namespace sounds
