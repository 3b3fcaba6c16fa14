#include "app/vaultrun-sounds/SoundEffects.h"

#include <algorithm>
#include <cmath>

namespace sounds {

namespace {

float timeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}

// An exponential glide from `from` to `to` with time constant `tau`.
float glide(float t, float from, float to, float tau) {
    return to + (from - to) * std::exp(-t / tau);
}

// A brass-like note: two detuned saws through a lowpass that opens with the envelope.
void brassNote(Buffer& out, float start, float hold, float midi, float gain, float vibratoDepth) {
    Osc a(Osc::Shape::Saw), b(Osc::Shape::Saw, 0.5f, 0.37), sub(Osc::Shape::Triangle);
    Filter lp;
    const float hz = midiToHz(midi);
    const float release = 0.18f;
    Buffer note = silence(hold + release);
    for (size_t i = 0; i < note.size(); ++i) {
        float t = timeOf(i);
        float env = adsr(t, hold, 0.02f, 0.12f, 0.75f, release);
        float vib = 1.0f + vibratoDepth * std::min(1.0f, std::max(0.0f, t - 0.25f) * 2.0f) *
                               std::sin(2 * kPi * 5.5f * t);
        float f = hz * vib;
        lp.setup(500.0f + 3200.0f * env, 0.9f);
        float s = 0.5f * a.next(f * 1.003f) + 0.5f * b.next(f * 0.997f) + 0.3f * sub.next(f * 0.5f);
        note[i] = lp.lowpass(s) * env;
    }
    addAt(out, note, frameAt(start), gain);
}

}  // namespace

Buffer jump() {
    Buffer out = silence(0.28f);
    Osc body(Osc::Shape::Sine), edge(Osc::Shape::Square, 0.3f);
    Filter lp;
    lp.setup(2800.0f, 0.8f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float f = glide(t, 240.0f, 720.0f, 0.05f);
        float env = strike(t, 0.004f, 0.08f);
        out[i] = (0.7f * body.next(f) + 0.25f * lp.lowpass(edge.next(f))) * env;
    }
    return out;
}

Buffer land() {
    Buffer out = silence(0.3f);
    Osc thump(Osc::Shape::Sine);
    Noise noise(11);
    Filter dust, tick;
    dust.setup(900.0f, 0.7f);
    tick.setup(3000.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float f = glide(t, 160.0f, 48.0f, 0.03f);
        float n = noise.white();
        out[i] = 0.9f * thump.next(f) * strike(t, 0.002f, 0.07f) +
                 0.6f * dust.lowpass(n) * strike(t, 0.001f, 0.035f) +
                 0.15f * tick.highpass(n) * strike(t, 0.0005f, 0.004f);
    }
    return out;
}

Buffer click() {
    Buffer out = silence(0.07f);
    Osc tone(Osc::Shape::Sine), overtone(Osc::Shape::Sine);
    Noise noise(5);
    Filter bp;
    bp.setup(3500.0f, 1.5f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float f = glide(t, 1300.0f, 950.0f, 0.01f);
        out[i] = tone.next(f) * strike(t, 0.001f, 0.012f) +
                 0.3f * overtone.next(f * 2.4f) * strike(t, 0.0005f, 0.005f) +
                 0.4f * bp.bandpass(noise.white()) * strike(t, 0.0003f, 0.003f);
    }
    return out;
}

Buffer boost() {
    const float length = 0.85f;
    Buffer out = silence(length);
    Noise noise(23);
    Filter sweep, toneFilter;
    Osc tone(Osc::Shape::Saw), shimmer(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float rise = std::min(1.0f, t / 0.5f);
        float env = adsr(t, 0.6f, 0.04f, 0.1f, 0.8f, 0.25f);
        sweep.setup(300.0f * std::pow(14.0f, rise), 3.0f);
        float whoosh = sweep.bandpass(noise.white());
        float f = 110.0f * std::pow(4.0f, rise);
        toneFilter.setup(1600.0f, 0.8f);
        float body = toneFilter.lowpass(tone.next(f)) + 0.3f * shimmer.next(f * 4.0f);
        out[i] = (0.9f * whoosh + 0.3f * body) * env;
    }
    return out;
}

Buffer glass() {
    Buffer out = silence(1.0f);
    Noise rng(77);
    // The crack: bright noise that dies fast.
    Filter crack;
    crack.setup(2500.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        out[i] += 0.8f * crack.highpass(rng.white()) * strike(t, 0.0005f, 0.045f);
    }
    // Ringing shards: inharmonic high partials with scattered starts and decays.
    for (int p = 0; p < 16; ++p) {
        float freq = rng.uniform(2200.0f, 9500.0f);
        float onset = std::pow(rng.uniform(0.0f, 1.0f), 2.0f) * 0.3f;
        float amp = rng.uniform(0.15f, 0.45f);
        float tau = rng.uniform(0.03f, 0.22f);
        Osc ring(Osc::Shape::Sine, 0.5f, rng.uniform(0.0f, 1.0f));
        Buffer shard = silence(tau * 6.0f);
        for (size_t i = 0; i < shard.size(); ++i)
            shard[i] = ring.next(freq) * strike(timeOf(i), 0.0008f, tau);
        addAt(out, shard, frameAt(onset), amp);
    }
    // Tinkles of small pieces landing afterwards.
    for (int k = 0; k < 9; ++k) {
        float at = rng.uniform(0.12f, 0.75f);
        Filter bp;
        bp.setup(rng.uniform(4000.0f, 8000.0f), 6.0f);
        Buffer bit = silence(0.05f);
        for (size_t i = 0; i < bit.size(); ++i)
            bit[i] = bp.bandpass(rng.white()) * strike(timeOf(i), 0.0005f, 0.01f);
        addAt(out, bit, frameAt(at), rng.uniform(0.4f, 0.9f) * (1.0f - at));
    }
    return out;
}

Buffer hit() {
    Buffer out = silence(0.3f);
    Noise noise(31);
    Filter lp;
    Osc body(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        lp.setup(glide(t, 4000.0f, 500.0f, 0.03f), 0.9f);
        float smack = lp.lowpass(noise.white()) * strike(t, 0.0008f, 0.04f);
        float thud = body.next(glide(t, 190.0f, 70.0f, 0.04f)) * strike(t, 0.001f, 0.09f);
        out[i] = softClip(1.6f * (0.8f * smack + 0.8f * thud));
    }
    return out;
}

Buffer punch() {
    const float impact = 0.06f;
    Buffer out = silence(0.42f);
    Noise noise(41);
    Filter swing, lp;
    Osc body(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float s = 0;
        if (t < impact + 0.02f) {  // the swing: a rising breath of air
            float u = t / impact;
            swing.setup(800.0f + 1800.0f * std::min(1.0f, u), 2.0f);
            s += 0.35f * swing.bandpass(noise.white()) * std::min(1.0f, u * u) * (t < impact ? 1.0f : 0.5f);
        }
        float ti = t - impact;
        if (ti >= 0) {
            lp.setup(glide(ti, 2500.0f, 300.0f, 0.04f), 0.8f);
            s += 0.9f * lp.lowpass(noise.white()) * strike(ti, 0.0008f, 0.05f);
            s += 1.0f * body.next(glide(ti, 130.0f, 45.0f, 0.05f)) * strike(ti, 0.001f, 0.12f);
        }
        out[i] = softClip(1.8f * s);
    }
    return out;
}

Buffer explosion() {
    Buffer out = silence(1.8f);
    Noise noise(53), sparks(59);
    Filter lp, crackle, blastFilter;
    crackle.setup(2500.0f, 1.5f);
    blastFilter.setup(4500.0f, 0.7f);
    Osc sub(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        lp.setup(150.0f + 3000.0f * std::exp(-t / 0.25f), 0.8f);
        float boom = lp.lowpass(noise.brown() * 3.0f) * strike(t, 0.004f, 0.5f);
        float rumble = sub.next(glide(t, 60.0f, 28.0f, 0.3f)) * strike(t, 0.01f, 0.35f);
        float blast = blastFilter.lowpass(noise.white()) * strike(t, 0.002f, 0.07f);  // the initial crack
        // Crackle: sparse clicks that thin out as the fire dies.
        float chance = 0.004f * std::exp(-t / 0.4f);
        float c = (sparks.uniform(0.0f, 1.0f) < chance) ? sparks.white() * 4.0f : 0.0f;
        float tail = std::min(1.0f, (1.8f - t) / 0.5f);  // die away rather than stop
        out[i] =
            (softClip(1.5f * (1.2f * boom + 0.7f * rumble + 0.6f * blast)) + 0.4f * crackle.bandpass(c)) *
            tail;
    }
    return out;
}

Buffer shot() {
    Buffer out = silence(0.22f);
    Noise noise(71);
    Filter lp, hp;
    hp.setup(600.0f, 0.7f);
    Osc zap(Osc::Shape::Square, 0.4f), body(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        lp.setup(glide(t, 6000.0f, 900.0f, 0.02f), 0.8f);
        float crack = hp.highpass(lp.lowpass(noise.white())) * strike(t, 0.0005f, 0.018f);
        // A quick downward zap gives the bullet its "pew".
        float pew = lp.lowpass(zap.next(glide(t, 1500.0f, 260.0f, 0.03f))) * strike(t, 0.001f, 0.045f);
        float kick = body.next(glide(t, 160.0f, 60.0f, 0.02f)) * strike(t, 0.001f, 0.03f);
        out[i] = softClip(1.4f * (0.8f * crack + 0.45f * pew + 0.6f * kick));
    }
    return out;
}

Buffer victory() {
    Buffer out = silence(2.6f);
    // G4 C5 E5 G5 - E5 G5, the last held over a C major chord.
    struct Note {
        float start, hold, midi;
    };
    const Note melody[] = {{0.0f, 0.1f, 67},   {0.13f, 0.1f, 72}, {0.26f, 0.1f, 76},
                           {0.39f, 0.26f, 79}, {0.7f, 0.1f, 76},  {0.83f, 1.4f, 79}};
    for (const Note& n : melody) brassNote(out, n.start, n.hold, n.midi, 0.5f, 0.004f);
    for (float m : {60.0f, 64.0f, 67.0f, 72.0f}) brassNote(out, 0.83f, 1.4f, m, 0.22f, 0.002f);
    // Sparkle and a soft cymbal on the final chord.
    Noise noise(67);
    Filter hp;
    hp.setup(6000.0f, 0.7f);
    Osc bell(Osc::Shape::Sine);
    const int chord = frameAt(0.83f);
    for (size_t i = static_cast<size_t>(chord); i < out.size(); ++i) {
        float t = timeOf(i) - 0.83f;
        out[i] += 0.04f * hp.highpass(noise.white()) * strike(t, 0.01f, 0.35f);
        out[i] += 0.12f * bell.next(midiToHz(91)) * strike(t, 0.002f, 0.35f);
    }
    return out;
}

Buffer defeat() {
    Buffer out = silence(2.5f);
    // G4, F#4, F4 and a long E4: each note's filter opens and closes, the "wah".
    const float starts[] = {0.0f, 0.42f, 0.84f, 1.26f};
    const float holds[] = {0.34f, 0.34f, 0.34f, 1.0f};
    const float notes[] = {67, 66, 65, 64};
    for (int n = 0; n < 4; ++n) {
        Osc a(Osc::Shape::Square, 0.45f), b(Osc::Shape::Saw);
        Filter wah;
        const float release = 0.12f;
        Buffer note = silence(holds[n] + release);
        const bool last = n == 3;
        for (size_t i = 0; i < note.size(); ++i) {
            float t = timeOf(i);
            float env = adsr(t, holds[n], 0.03f, 0.05f, 0.85f, release);
            float open = last ? 0.5f - 0.5f * std::cos(2 * kPi * 2.5f * t)
                              : std::sin(kPi * std::min(1.0f, t / holds[n]));
            wah.setup(350.0f + 1500.0f * open, 3.0f);
            float vib = last ? 1.0f + 0.008f * std::sin(2 * kPi * 5.0f * t) : 1.0f;
            float droop = last ? std::pow(2.0f, -0.6f * std::max(0.0f, t - 0.6f) / 12.0f) : 1.0f;
            float f = midiToHz(notes[n] - 12) * vib * droop;
            note[i] = wah.lowpass(0.6f * a.next(f) + 0.4f * b.next(f)) * env;
        }
        addAt(out, note, frameAt(starts[n]), 0.8f);
    }
    return out;
}

}  // namespace sounds
