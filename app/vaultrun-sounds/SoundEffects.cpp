#include "app/vaultrun-sounds/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Fades the last `seconds` out along a curve, so a long sound dies away rather than stops.
void fadeTail(Buffer& out, float seconds) {
    const size_t n = std::min(out.size(), static_cast<size_t>(frameAt(seconds)));
    for (size_t i = 0; i < n; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(n);
        out[out.size() - 1 - i] *= u * u;
    }
}

// The scuff of a shoe on the floor: a band of noise that closes as the sole stops.
void scuff(Buffer& out, float at, float seconds, float centreHz, float gain, std::uint32_t seed) {
    Noise noise(seed);
    Filter bp;
    Buffer b = silence(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        bp.setup(glide(t, centreHz * 1.6f, centreHz, seconds * 0.4f), 1.2f);
        b[i] = bp.bandpass(noise.white()) * strike(t, 0.002f, seconds * 0.3f);
    }
    addAt(out, b, frameAt(at), gain);
}

// A low body thump: a sine that falls in pitch.
void thump(Buffer& out, float at, float fromHz, float toHz, float tau, float gain) {
    Osc o(Osc::Shape::Sine);
    Buffer b = silence(tau * 6.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        b[i] = o.next(glide(t, fromHz, toHz, tau * 0.5f)) * strike(t, 0.002f, tau);
    }
    addAt(out, b, frameAt(at), gain);
}

// Air rushing past: noise through a band that sweeps from `fromHz` to `toHz`, swelling and fading.
void whoosh(Buffer& out, float at, float seconds, float fromHz, float toHz, float gain, std::uint32_t seed) {
    Noise noise(seed);
    Filter bp;
    Buffer b = silence(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        float u = timeOf(i) / seconds;
        bp.setup(fromHz * std::pow(toHz / fromHz, u), 2.0f);
        b[i] = bp.bandpass(noise.white()) * std::sin(kPi * u);
    }
    addAt(out, b, frameAt(at), gain);
}

// A crowd's voices: noise and a buzz through two vowel formants, each voice swelling in at its own
// moment and pitch, and bending by `bend` over `bendTime` ("yeah!" goes up, a kind "well run" falls).
struct Crowd {
    const float (*vowels)[2];
    int vowelCount, voices;
    float shiftLow, shiftHigh, onsetLow, onsetHigh, holdLow, holdHigh, hzLow, hzHigh;
    std::uint32_t breathSeed;
    float q1, q2, tail, attack, decay, sustain, release, bend, bendTime, buzz, secondFormant, gainLow,
        gainHigh;
};

void crowdVoices(Buffer& out, Noise& rng, const Crowd& c) {
    for (int v = 0; v < c.voices; ++v) {
        const float* f = c.vowels[v % c.vowelCount];
        float shift = rng.uniform(c.shiftLow, c.shiftHigh);
        float onset = rng.uniform(c.onsetLow, c.onsetHigh);
        float hold = rng.uniform(c.holdLow, c.holdHigh);
        float hz = rng.uniform(c.hzLow, c.hzHigh);
        Osc glottis(Osc::Shape::Saw, 0.5f, rng.uniform(0.0f, 1.0f));
        Noise breath(c.breathSeed + static_cast<std::uint32_t>(v));
        Filter f1, f2;
        f1.setup(f[0] * shift, c.q1);
        f2.setup(f[1] * shift, c.q2);
        Buffer voice = silence(hold + c.tail);
        for (size_t i = 0; i < voice.size(); ++i) {
            float t = timeOf(i);
            float env = adsr(t, hold, c.attack, c.decay, c.sustain, c.release);
            float pitch = 1.0f + c.bend * std::min(1.0f, t / c.bendTime);
            float src = c.buzz * glottis.next(hz * pitch) + (1.0f - c.buzz) * breath.white();
            voice[i] = (f1.bandpass(src) + c.secondFormant * f2.bandpass(src)) * env;
        }
        addAt(out, voice, frameAt(onset), rng.uniform(c.gainLow, c.gainHigh));
    }
}

// Hand claps: short bright bursts, thick at first and thinning out over `spread` seconds from `from`.
void claps(Buffer& out, Noise& rng, int count, float thinning, float spread, float from, float lowHz,
           float highHz, float gainLow, float gainHigh) {
    const float length = static_cast<float>(out.size()) / kRate;
    for (int c = 0; c < count; ++c) {
        float at = std::pow(rng.uniform(0.0f, 1.0f), thinning) * spread + from;
        Filter bp;
        bp.setup(rng.uniform(lowHz, highHz), 1.5f);
        Buffer clap = silence(0.04f);
        for (size_t i = 0; i < clap.size(); ++i)
            clap[i] = bp.bandpass(rng.white()) * strike(timeOf(i), 0.001f, 0.008f);
        addAt(out, clap, frameAt(at), rng.uniform(gainLow, gainHigh) * (1.0f - 0.6f * at / length));
    }
}

}  // namespace

Buffer jump() {
    Buffer out = silence(0.4f);
    // Push-off: a scuff and a little thump, then the body rising through the air and a light spring.
    scuff(out, 0.0f, 0.08f, 1800.0f, 0.7f, 3);
    thump(out, 0.0f, 150.0f, 70.0f, 0.04f, 0.6f);
    whoosh(out, 0.02f, 0.3f, 500.0f, 2200.0f, 0.9f, 5);
    Osc body(Osc::Shape::Sine), edge(Osc::Shape::Square, 0.3f);
    Filter lp;
    lp.setup(2400.0f, 0.8f);
    Buffer spring = silence(0.22f);
    for (size_t i = 0; i < spring.size(); ++i) {
        float t = timeOf(i);
        float f = glide(t, 260.0f, 620.0f, 0.05f);
        spring[i] = (0.7f * body.next(f) + 0.2f * lp.lowpass(edge.next(f))) * strike(t, 0.004f, 0.06f);
    }
    addAt(out, spring, frameAt(0.01f), 0.45f);
    return out;
}

Buffer land() {
    Buffer out = silence(0.4f);
    // Both feet a few milliseconds apart, the grit under them, and the knees giving.
    thump(out, 0.0f, 140.0f, 45.0f, 0.07f, 1.0f);
    thump(out, 0.018f, 120.0f, 42.0f, 0.06f, 0.7f);
    scuff(out, 0.0f, 0.12f, 1200.0f, 0.9f, 11);
    scuff(out, 0.02f, 0.09f, 2600.0f, 0.4f, 12);
    whoosh(out, 0.03f, 0.2f, 900.0f, 400.0f, 0.35f, 13);  // clothes settling
    return out;
}

Buffer step(int foot) {
    Buffer out = silence(0.16f);
    // A heel and a toe; the two feet differ a little so a run does not sound like a machine.
    const float pitch = foot == 0 ? 1.0f : 0.88f;
    thump(out, 0.0f, 110.0f * pitch, 55.0f * pitch, 0.025f, 0.9f);
    scuff(out, 0.0f, 0.05f, 1500.0f * pitch, 0.8f, 17u + static_cast<std::uint32_t>(foot));
    scuff(out, 0.035f, 0.06f, 2800.0f * pitch, 0.45f, 19u + static_cast<std::uint32_t>(foot));
    return out;
}

Buffer slide() {
    const float length = 0.75f;
    Buffer out = silence(length);
    Noise noise(29), grit(31);
    Filter body, hiss, crackle;
    crackle.setup(3500.0f, 2.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float u = t / length;
        // Friction of fabric on the floor: a band that falls as the racer slows, with grit ticking in it.
        body.setup(glide(t, 1400.0f, 500.0f, 0.3f), 1.5f);
        hiss.setup(glide(t, 5000.0f, 2500.0f, 0.3f), 0.9f);
        float env = std::min(1.0f, t / 0.03f) * (1.0f - u) * (1.0f - u * 0.5f);
        float g = grit.uniform(0.0f, 1.0f) < 0.02f ? grit.white() : 0.0f;
        out[i] = (0.9f * body.bandpass(noise.white()) + 0.25f * hiss.highpass(noise.white()) +
                  0.5f * crackle.bandpass(g * 6.0f)) *
                 env;
    }
    thump(out, 0.0f, 120.0f, 50.0f, 0.05f, 0.5f);  // dropping onto the hip
    return out;
}

Buffer cheer() {
    const float length = 3.2f;
    Buffer out = silence(length);
    Noise rng(83);
    const float vowels[][2] = {{700, 1200}, {600, 1000}, {750, 1700}, {450, 1900}};
    crowdVoices(out, rng,
                Crowd{vowels, 4,    24,    0.85f, 1.25f, 0.0f, 0.35f, 1.4f, 2.4f, 180.0f, 420.0f, 101u, 6.0f,
                      8.0f,   0.6f, 0.15f, 0.3f,  0.7f,  0.6f, 0.08f, 0.3f, 0.5f, 0.6f,   0.15f,  0.3f});
    claps(out, rng, 70, 1.4f, length - 0.3f, 0.1f, 1000.0f, 2200.0f, 0.5f, 1.0f);
    // Two whistles.
    for (float at : {0.25f, 1.1f}) {
        Osc w(Osc::Shape::Sine);
        Buffer whistle = silence(0.5f);
        for (size_t i = 0; i < whistle.size(); ++i) {
            float t = timeOf(i);
            float f = t < 0.2f ? glide(t, 1500.0f, 2600.0f, 0.06f) : glide(t - 0.2f, 2600.0f, 1800.0f, 0.1f);
            whistle[i] = w.next(f) * adsr(t, 0.4f, 0.02f, 0.05f, 0.8f, 0.1f);
        }
        addAt(out, whistle, frameAt(at), 0.12f);
    }
    fadeTail(out, 0.8f);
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
    const float length = 1.0f;
    Buffer out = silence(length);
    Noise noise(23), sparkle(27);
    Filter sweep, toneFilter, shine;
    shine.setup(7000.0f, 0.7f);
    toneFilter.setup(1600.0f, 0.8f);
    Osc tone(Osc::Shape::Saw), fifth(Osc::Shape::Saw, 0.5f, 0.3), shimmer(Osc::Shape::Sine),
        sub(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float rise = std::min(1.0f, t / 0.45f);
        float env = adsr(t, 0.7f, 0.03f, 0.1f, 0.8f, 0.3f);
        // A jet of air that climbs, an engine tone and its fifth climbing with it, a sub kick, sparkles.
        sweep.setup(300.0f * std::pow(14.0f, rise), 3.0f);
        float whooshing = sweep.bandpass(noise.white());
        float f = 110.0f * std::pow(4.0f, rise);
        float body = toneFilter.lowpass(0.6f * tone.next(f) + 0.4f * fifth.next(f * 1.5f)) +
                     0.25f * shimmer.next(f * 4.0f);
        float kick = sub.next(glide(t, 90.0f, 45.0f, 0.08f)) * strike(t, 0.003f, 0.15f);
        float spark = sparkle.uniform(0.0f, 1.0f) < 0.01f * rise ? sparkle.white() : 0.0f;
        out[i] =
            (0.8f * whooshing + 0.3f * body) * env + 0.7f * kick + 0.5f * shine.highpass(spark * 4.0f) * env;
    }
    return out;
}

Buffer glass() {
    Buffer out = silence(1.2f);
    Noise rng(77);
    // The crack: bright noise that dies fast.
    Filter crack;
    crack.setup(2500.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        out[i] += 0.8f * crack.highpass(rng.white()) * strike(t, 0.0005f, 0.045f);
        out[i] += 0.5f * crack.highpass(rng.white()) * strike(t - 0.035f, 0.0005f, 0.03f);
    }
    thump(out, 0.0f, 180.0f, 60.0f, 0.06f, 0.6f);  // the racer hitting the pane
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
    for (int k = 0; k < 16; ++k) {
        float at = rng.uniform(0.12f, 1.0f);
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
    Buffer out = silence(0.4f);
    Noise noise(31), crunch(37);
    Filter lp, bp;
    bp.setup(900.0f, 2.5f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        lp.setup(glide(t, 5000.0f, 500.0f, 0.025f), 0.9f);
        float smack = lp.lowpass(noise.white()) * strike(t, 0.0005f, 0.03f);
        // A few ticks of something giving way inside the blow.
        float tick = crunch.uniform(0.0f, 1.0f) < 0.06f * std::exp(-t / 0.05f) ? crunch.white() * 3.0f : 0.0f;
        out[i] = 0.8f * smack + 0.5f * bp.bandpass(tick);
    }
    thump(out, 0.0f, 200.0f, 65.0f, 0.08f, 0.9f);
    whoosh(out, 0.0f, 0.12f, 3000.0f, 900.0f, 0.3f, 39);  // the air knocked out
    for (float& x : out) x = softClip(1.6f * x);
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

Buffer applause() {
    const float length = 2.2f;
    Buffer out = silence(length);
    Noise rng(97);
    // Fewer voices than the cheer, lower and warmer, and a little falling: well run, not a win; no
    // whistles.
    const float vowels[][2] = {{500, 900}, {600, 1000}, {450, 1100}};
    crowdVoices(out, rng,
                Crowd{vowels, 3,    8,     0.9f, 1.15f, 0.05f, 0.4f,   0.8f, 1.3f, 150.0f, 300.0f, 211u, 5.0f,
                      7.0f,   0.5f, 0.12f, 0.3f, 0.6f,  0.5f,  -0.06f, 0.8f, 0.4f, 0.5f,   0.3f,   0.45f});
    claps(out, rng, 80, 1.2f, length - 0.5f, 0.05f, 900.0f, 2000.0f, 0.4f, 0.7f);
    fadeTail(out, 0.7f);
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
