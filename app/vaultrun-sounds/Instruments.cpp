/*
 * Renders single drum hits and notes by running oscillators and seeded noise through filters, one
 * sample at a time, and shaping them with an envelope. Each call builds its own generators and
 * filters, so no sound depends on what was rendered before it. The held notes make their buffers
 * longer than the hold, leaving room for the release. Two helpers serve whole tracks instead: one
 * adds a wrapped echo and the other turns a bar and step into a frame.
 */
#include "app/vaultrun-sounds/Instruments.h"

#include <cmath>

namespace sounds::instruments {

namespace {

float timeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}

}  // namespace

Buffer kick() {
    Buffer b = silence(0.35f);
    Osc o(Osc::Shape::Sine);
    Noise n(3);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        // The pitch drops from 148 Hz towards 48 Hz and is at about 85 Hz after 25 ms. This fast
        // fall gives the punch.
        float f = 48.0f + 100.0f * std::exp(-t / 0.025f);
        b[i] = softClip(1.4f * o.next(f) * strike(t, 0.001f, 0.16f)) + 0.1f * n.white() * strike(t, 0.0002f, 0.002f);
    }
    return b;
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
        // One draw feeds both filters, so the band and the bright part are cut from the same
        // noise.
        float noise = n.white();
        float body = 180.0f + 60.0f * std::exp(-t / 0.02f);
        b[i] = 0.45f * o.next(body) * strike(t, 0.001f, 0.05f) +
               0.6f * (0.6f * bp.bandpass(noise) + 0.4f * hp.highpass(noise)) * strike(t, 0.001f, 0.08f);
    }
    return b;
}

Buffer clap() {
    Buffer b = silence(0.25f);
    Noise n(9);
    Filter bp;
    bp.setup(1400.0f, 1.2f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        // Three hands a few milliseconds apart, then the room.
        float env = 0;
        for (float at : {0.0f, 0.011f, 0.023f}) env += strike(t - at, 0.0005f, 0.006f);
        // This longer burst overlaps the three short ones. They are summed into one envelope over
        // a single noise stream.
        env += 0.5f * strike(t - 0.03f, 0.001f, 0.06f);
        b[i] = bp.bandpass(n.white()) * env;
    }
    return b;
}

Buffer hat(float tau) {
    // The length follows the decay: a tau of 0.02 gives 0.12 s and 0.12 gives 0.72 s.
    Buffer b = silence(tau * 6.0f);
    Noise n(13);
    Filter hp;
    hp.setup(7000.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) b[i] = hp.highpass(n.white()) * strike(timeOf(i), 0.0005f, tau);
    return b;
}

Buffer tom(float hz) {
    Buffer b = silence(0.4f);
    Osc o(Osc::Shape::Sine);
    Noise n(15);
    Filter lp;
    lp.setup(3000.0f, 0.7f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        // Starts half as high again as hz and settles onto it, so a 100 Hz tom begins at 150 Hz.
        float f = hz * (1.0f + 0.5f * std::exp(-t / 0.03f));
        b[i] = o.next(f) * strike(t, 0.001f, 0.12f) + 0.2f * lp.lowpass(n.white()) * strike(t, 0.0005f, 0.01f);
    }
    return b;
}

Buffer crash() {
    Buffer b = silence(1.6f);
    Noise n(19);
    Filter hp, bp;
    hp.setup(5000.0f, 0.7f);
    bp.setup(9000.0f, 2.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float x = n.white();
        b[i] = (0.7f * hp.highpass(x) + 0.3f * bp.bandpass(x)) * strike(t, 0.002f, 0.45f);
    }
    return b;
}

Buffer bassNote(int midi, float hold) {
    // The extra 0.05 s matches the release passed to adsr. A longer release needs a longer buffer,
    // or the note is cut off.
    Buffer b = silence(hold + 0.05f);
    Osc saw(Osc::Shape::Saw), sub(Osc::Shape::Sine);
    Filter lp;
    float f = midiToHz(static_cast<float>(midi));
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeOf(i);
        float env = adsr(t, hold, 0.004f, 0.08f, 0.65f, 0.05f);
        // The cutoff is set again for each sample, so it falls back towards 300 Hz as the strike
        // dies. The sine stays outside the filter and keeps the low end steady.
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
        // The two saws sit 0.4 percent above and below the note. At 440 Hz they are about 3.5 Hz
        // apart, which makes the slow beating of the pad.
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
        // The vibrato waits 0.15 s, then deepens over 0.25 s to half a percent at 5.5 Hz. Short
        // notes therefore stay plain and only held ones waver.
        float vib = 1.0f + 0.005f * std::min(1.0f, std::max(0.0f, t - 0.15f) * 4.0f) * std::sin(2 * kPi * 5.5f * t);
        b[i] = lp.lowpass(0.55f * sq.next(hz * vib) + 0.45f * tri.next(hz * vib)) * env;
    }
    return b;
}

Buffer stab(const int (&midi)[3], float hold) {
    Buffer b = silence(hold + 0.12f);
    for (int m : midi) {
        // Oscillators and filter are created anew for each tone, so every voice starts at the same
        // point and none filters another's signal.
        Osc a(Osc::Shape::Saw), c(Osc::Shape::Saw, 0.5f, 0.4);
        Filter lp;
        float f = midiToHz(static_cast<float>(m));
        for (size_t i = 0; i < b.size(); ++i) {
            float t = timeOf(i);
            float env = adsr(t, hold, 0.005f, 0.06f, 0.5f, 0.12f);
            lp.setup(600.0f + 3500.0f * strike(t, 0.003f, 0.07f), 1.0f);
            // Voices add into the shared buffer, and the division by three keeps the chord near
            // the level of one voice.
            b[i] += lp.lowpass(0.5f * a.next(f * 1.003f) + 0.5f * c.next(f * 0.997f)) * env / 3.0f;
        }
    }
    return b;
}

Buffer echo(const Buffer& dry, float delaySeconds, float feedback) {
    const size_t n = dry.size();
    // The delay must not be longer than the dry buffer: i + n - d below is unsigned and would wrap
    // round.
    const size_t d = static_cast<size_t>(frameAt(delaySeconds));
    // Starting from the dry signal gives the first pass something to read across the seam. With n
    // = 8 and d = 3, sample 0 reads sample 5, which has no echoes yet. The later passes read it
    // again with them and carry the repeats round the end.
    Buffer wet = dry;
    for (int pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < n; ++i) wet[i] = dry[i] + feedback * wet[(i + n - d) % n];
    // Takes the dry signal out again, so the caller can set the echo level separately.
    for (size_t i = 0; i < n; ++i) wet[i] -= dry[i];
    return wet;
}

// The time is counted from the start of the track rather than added up bar by bar, so rounding
// does not build up. Bar 1, step 4 at 0.125 s is 20 sixteenths, or 2.5 s. Fractional steps work
// too.
int stepFrame(int bar, float step, float sixteenth) {
    return frameAt((static_cast<float>(bar) * 16 + step) * sixteenth);
}

}  // namespace sounds::instruments
