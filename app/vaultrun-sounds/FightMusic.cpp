#include "app/vaultrun-sounds/FightMusic.h"

#include <cstddef>
#include <iterator>

#include "app/vaultrun-sounds/Instruments.h"

namespace sounds {

namespace {

using namespace instruments;

constexpr float kBeat = 0.4f;  // 150 BPM
constexpr float kSixteenth = kBeat / 4;
constexpr int kBars = 16;
constexpr float kLength = kBars * 4 * kBeat;

int at(int bar, float step) {
    return stepFrame(bar, step, kSixteenth);
}
// Em C D B, twice; then Em C Am B under the climbing riff.
const Chord kEm{40, {64, 67, 71}}, kC{36, {64, 67, 72}}, kD{38, {62, 66, 69}}, kB{35, {63, 66, 71}},
    kAm{45, {64, 69, 72}};
const Chord kChords[kBars] = {kEm, kC, kD, kB, kEm, kC, kD, kB, kEm, kC, kAm, kB, kEm, kC, kAm, kB};

// The riff, one bar, in sixteenths from the chord's root an octave up: a galloping figure.
struct Hit {
    float start, length;
    int offset;
};
const Hit kRiff[] = {{0, 2, 12}, {3, 1, 12}, {4, 2, 15}, {6, 2, 19}, {8, 3, 17}, {11, 1, 15}, {12, 2, 14}, {14, 2, 12}};

}  // namespace

Buffer fightLoop() {
    Buffer drums = silence(kLength), bass = silence(kLength), stabs = silence(kLength), lead = silence(kLength);
    const Buffer k = kick(), s = snare(), cl = clap(), closed = hat(0.015f), open = hat(0.09f), cr = crash();
    const Buffer toms[3] = {tom(220.0f), tom(165.0f), tom(120.0f)};

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar];
        if (bar % 8 == 0) addAt(drums, cr, at(bar, 0), 0.4f, true);
        for (int beat = 0; beat < 4; ++beat) {
            addAt(drums, k, at(bar, beat * 4.0f), 1.0f, true);
            if (beat % 2 == 1) {
                addAt(drums, s, at(bar, beat * 4.0f), 0.8f, true);
                addAt(drums, cl, at(bar, beat * 4.0f), 0.3f, true);
            }
        }
        addAt(drums, s, at(bar, 7), 0.15f, true);  // ghost notes
        addAt(drums, s, at(bar, 15), 0.15f, true);
        for (int x = 0; x < 16; ++x)
            addAt(drums, x % 4 == 2 ? open : closed, at(bar, static_cast<float>(x)), x % 2 ? 0.18f : 0.28f, true);
        // A tom run down into every fourth bar.
        if (bar % 4 == 3)
            for (int x = 10; x < 16; ++x) addAt(drums, toms[(x - 10) / 2], at(bar, static_cast<float>(x)), 0.6f, true);

        // Sixteenth bass, the octave on the off-beats.
        for (int x = 0; x < 16; ++x) {
            int note = chord.root + (x % 4 == 2 ? 12 : 0);
            addAt(bass, bassNote(note, kSixteenth * 0.8f), at(bar, static_cast<float>(x)), x % 4 == 0 ? 0.75f : 0.55f, true);
        }
        // Brass stabs on one and the "and" of two.
        addAt(stabs, stab(chord.tones, kSixteenth * 1.5f), at(bar, 0), 0.5f, true);
        addAt(stabs, stab(chord.tones, kSixteenth * 1.0f), at(bar, 6), 0.4f, true);
        if (bar % 2 == 1) addAt(stabs, stab(chord.tones, kSixteenth * 3.0f), at(bar, 12), 0.45f, true);

        // The riff from the fifth bar; an octave higher in the second half.
        if (bar >= 4) {
            const int lift = bar >= 8 ? 12 : 0;
            for (const Hit& h : kRiff)
                addAt(lead, leadNote(chord.root + 24 + h.offset - 12 + lift, h.length * kSixteenth * 0.85f),
                      at(bar, h.start), 0.3f, true);
        }
    }

    Buffer leadEcho = echo(lead, 2 * kSixteenth, 0.3f);
    Buffer mix = silence(kLength);
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] = softClip(0.45f * (0.85f * drums[i] + 0.8f * bass[i] + 0.9f * stabs[i] + 1.2f * lead[i] + 0.35f * leadEcho[i]));
    return mix;
}

}  // namespace sounds
