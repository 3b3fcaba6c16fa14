#include "app/vaultrun-sounds/MusicLoop.h"

#include <cmath>

namespace sounds {

namespace {

constexpr float kBeat = 0.5f;  // 120 BPM
constexpr float kSixteenth = kBeat / 4;
constexpr int kBars = 8;
constexpr float kLength = kBars * 4 * kBeat;

float timeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}
int at(int bar, float sixteenth) {
    return frameAt((bar * 16 + sixteenth) * kSixteenth);
}

struct Chord {
    int root;      // bass note
    int tones[3];  // pad voicing
};
const Chord kChords[kBars] = {
    {45, {57, 60, 64}},  // Am
    {41, {57, 60, 65}},  // F
    {48, {55, 60, 64}},  // C
    {43, {55, 59, 62}},  // G
    {45, {57, 60, 64}},  // Am
    {41, {57, 60, 65}},  // F
    {43, {55, 59, 62}},  // G
    {40, {56, 59, 64}},  // E
};

struct Note {
    int bar;
    float start, length;  // in sixteenths
    int midi;
};
const Note kMelody[] = {
    {0, 0, 3, 76}, {0, 3, 1, 74},  {0, 4, 2, 72},  {0, 6, 2, 69},  {0, 8, 4, 72},  {0, 12, 4, 76},
    {1, 0, 3, 77}, {1, 3, 1, 76},  {1, 4, 2, 74},  {1, 6, 2, 72},  {1, 8, 6, 69},  {2, 0, 2, 72},
    {2, 2, 2, 76}, {2, 4, 4, 79},  {2, 8, 2, 76},  {2, 10, 2, 79}, {2, 12, 4, 84}, {3, 0, 3, 83},
    {3, 3, 1, 81}, {3, 4, 4, 79},  {3, 8, 4, 74},  {3, 12, 4, 71}, {4, 0, 3, 76},  {4, 3, 1, 74},
    {4, 4, 2, 72}, {4, 6, 2, 69},  {4, 8, 4, 72},  {4, 12, 4, 76}, {5, 0, 2, 77},  {5, 2, 2, 81},
    {5, 4, 4, 84}, {5, 8, 2, 81},  {5, 10, 2, 77}, {5, 12, 4, 76}, {6, 0, 3, 79},  {6, 3, 1, 77},
    {6, 4, 2, 76}, {6, 6, 2, 74},  {6, 8, 4, 71},  {6, 12, 4, 74}, {7, 0, 4, 76},  {7, 4, 4, 80},
    {7, 8, 4, 83}, {7, 12, 2, 80}, {7, 14, 2, 76},
};

Buffer kick() {
    Buffer b = silence(0.35f);
    Osc o(Osc::Shape::Sine);
    Noise n(3);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float f = 48.0f + 100.0f * std::exp(-t / 0.025f);
        b[i] = softClip(1.4f * o.next(f) * strike(t, 0.001f, 0.16f)) +
               0.1f * n.white() * strike(t, 0.0002f, 0.002f);
    }
    return b;
}

// Snare body: a quick drop from 240 Hz to 180 Hz.
float glideSnare(float t) {
    return 180.0f + 60.0f * std::exp(-t / 0.02f);
}

Buffer snare() {
    Buffer b = silence(0.3f);
    Osc o(Osc::Shape::Sine);
    Noise n(7);
    Filter bp, hp;
    bp.setup(1800.0f, 0.7f);
    hp.setup(900.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float noise = n.white();
        b[i] = 0.45f * o.next(glideSnare(t)) * strike(t, 0.001f, 0.05f) +
               0.6f * (0.6f * bp.bandpass(noise) + 0.4f * hp.highpass(noise)) * strike(t, 0.001f, 0.08f);
    }
    return b;
}

Buffer hat(float tau) {
    Buffer b = silence(tau * 6.0f);
    Noise n(13);
    Filter hp;
    hp.setup(7000.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) b[i] = hp.highpass(n.white()) * strike(timeOf(i), 0.0005f, tau);
    return b;
}

Buffer bassNote(int midi, float hold) {
    Buffer b = silence(hold + 0.05f);
    Osc saw(Osc::Shape::Saw), sub(Osc::Shape::Sine);
    Filter lp;
    float f = midiToHz(static_cast<float>(midi));
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float env = adsr(t, hold, 0.004f, 0.08f, 0.65f, 0.05f);
        lp.setup(300.0f + 900.0f * strike(t, 0.002f, 0.06f), 1.2f);
        b[i] = (0.6f * lp.lowpass(saw.next(f)) + 0.6f * sub.next(f)) * env;
    }
    return b;
}

Buffer padNote(int midi, float hold) {
    Buffer b = silence(hold + 0.4f);
    Osc a(Osc::Shape::Saw, 0.5f, 0.1), c(Osc::Shape::Saw, 0.5f, 0.6);
    Filter lp;
    lp.setup(1100.0f, 0.7f);
    float f = midiToHz(static_cast<float>(midi));
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float env = adsr(t, hold, 0.25f, 0.3f, 0.8f, 0.4f);
        b[i] = lp.lowpass(0.5f * a.next(f * 1.004f) + 0.5f * c.next(f * 0.996f)) * env;
    }
    return b;
}

Buffer pluck(int midi) {
    Buffer b = silence(0.3f);
    Osc o(Osc::Shape::Triangle);
    float f = midiToHz(static_cast<float>(midi));
    for (size_t i = 0; i < b.size(); ++i) b[i] = o.next(f) * strike(timeOf(i), 0.002f, 0.08f);
    return b;
}

Buffer leadNote(int midi, float hold) {
    Buffer b = silence(hold + 0.1f);
    Osc sq(Osc::Shape::Square, 0.3f), tri(Osc::Shape::Triangle);
    Filter lp;
    lp.setup(2600.0f, 0.8f);
    float hz = midiToHz(static_cast<float>(midi));
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float env = adsr(t, hold, 0.01f, 0.08f, 0.6f, 0.08f);
        float vib =
            1.0f + 0.005f * std::min(1.0f, std::max(0.0f, t - 0.15f) * 4.0f) * std::sin(2 * kPi * 5.5f * t);
        b[i] = lp.lowpass(0.55f * sq.next(hz * vib) + 0.45f * tri.next(hz * vib)) * env;
    }
    return b;
}

// A feedback echo that also wraps, so the echoes of the last notes sound at the start of the loop.
Buffer echo(const Buffer& dry, float delaySeconds, float feedback) {
    const size_t n = dry.size();
    const size_t d = static_cast<size_t>(frameAt(delaySeconds));
    Buffer wet = dry;
    for (int pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < n; ++i) wet[i] = dry[i] + feedback * wet[(i + n - d) % n];
    for (size_t i = 0; i < n; ++i) wet[i] -= dry[i];
    return wet;
}

}  // namespace

Buffer musicLoop() {
    Buffer drums = silence(kLength), bass = silence(kLength), pad = silence(kLength), lead = silence(kLength);
    const Buffer k = kick(), s = snare(), closed = hat(0.02f), open = hat(0.12f);

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            addAt(drums, k, at(bar, beat * 4.0f), 0.9f, true);
            if (beat % 2 == 1) addAt(drums, s, at(bar, beat * 4.0f), 0.7f, true);
        }
        if (bar % 2 == 1) addAt(drums, k, at(bar, 14), 0.6f, true);  // a pickup kick every other bar
        for (int e = 0; e < 8; ++e) {
            bool lastOfPhrase = bar % 2 == 1 && e == 7;
            addAt(drums, lastOfPhrase ? open : closed, at(bar, e * 2.0f), e % 2 ? 0.35f : 0.22f, true);
        }
        // Bass in eighths, jumping an octave on the third and seventh.
        for (int e = 0; e < 8; ++e) {
            int note = chord.root + ((e == 2 || e == 6) ? 12 : 0);
            addAt(bass, bassNote(note, kSixteenth * 1.6f), at(bar, e * 2.0f), 0.7f, true);
        }
        for (int tone : chord.tones) addAt(pad, padNote(tone, 4 * kBeat - 0.1f), at(bar, 0), 0.12f, true);
        // Second half: a sixteenth-note arpeggio an octave above the pad.
        if (bar >= 4)
            for (int x = 0; x < 16; ++x) {
                const int pattern[4] = {0, 1, 2, 1};
                addAt(pad, pluck(chord.tones[pattern[x % 4]] + 12), at(bar, static_cast<float>(x)), 0.12f,
                      true);
            }
    }
    for (const Note& n : kMelody)
        addAt(lead, leadNote(n.midi, n.length * kSixteenth * 0.9f), at(n.bar, n.start), 0.35f, true);

    Buffer leadEcho = echo(lead, 3 * kSixteenth, 0.35f);
    Buffer mix = silence(kLength);
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = softClip(0.45f *
                          (0.8f * drums[i] + 0.8f * bass[i] + pad[i] + 1.3f * lead[i] + 0.4f * leadEcho[i]));
    return mix;
}

}  // namespace sounds
