/*
 * Composes the race track from tables of chords and notes and mixes it to one buffer. A bar number
 * is mapped to a section and a position in it, which choose the chord and which instruments play.
 * One pass over the bars fills the drum, bass and pad buffers; the tunes are then laid into a lead
 * buffer, and an echo is made from the finished lead. Everything is placed with wrapping on, so
 * sounds that run past the end continue at the start.
 */
#include "app/vaultrun-sounds/MusicLoop.h"

#include <cstddef>
#include <iterator>

#include "app/vaultrun-sounds/Instruments.h"

namespace sounds {

namespace {

using namespace instruments;

constexpr float kBeat = 0.5f;  // 120 BPM
constexpr float kSixteenth = kBeat / 4;
// The section limits in barAt, the snare roll bars and the first bars given to the tunes are plain
// numbers that assume this count, so they must change with it.
constexpr int kBars = 32;
constexpr float kLength = kBars * 4 * kBeat;

int at(int bar, float step) {
    return stepFrame(bar, step, kSixteenth);
}
// The tones are voiced close together, so the pad moves little between chords: from kAm to kF only
// 64 changes, to 65.
const Chord kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}}, kC{48, {55, 60, 64}}, kG{43, {55, 59, 62}},
    kE{40, {56, 59, 64}}, kDm{50, {57, 62, 65}};
// One chord per bar. The closing E pulls back to the A minor that follows, both when the tune ends
// and when the loop restarts.
const Chord kMain[8] = {kAm, kF, kC, kG, kAm, kF, kG, kE};
// The breakdown uses just the first four of these.
const Chord kSecond[8] = {kDm, kAm, kF, kC, kDm, kAm, kE, kE};

enum class Section { Intro, Main, Second, Breakdown, Reprise };

struct Bar {
    Section section;
    int index;  // bar within the section
};

// Sections last 4, 8, 8, 4 and 8 bars. Bar 21, for example, is the breakdown's bar 1. The index
// must stay below the length of the chord table that chordOf reads.
Bar barAt(int bar) {
    if (bar < 4) return {Section::Intro, bar};
    if (bar < 12) return {Section::Main, bar - 4};
    if (bar < 20) return {Section::Second, bar - 12};
    if (bar < 24) return {Section::Breakdown, bar - 20};
    return {Section::Reprise, bar - 24};
}

// Returns a reference into the constant tables, so it stays valid after the Bar passed in is gone.
// The intro shares the main chords and takes the first four.
const Chord& chordOf(Bar b) {
    switch (b.section) {
        case Section::Second: return kSecond[b.index];
        case Section::Breakdown: return kSecond[b.index];
        default: return kMain[b.index % 8];
    }
}

// The bar counts from the start of the tune, not of the track, so the same table can be played at
// several places. A row of 0, 3, 1, 74 starts on the bar's fourth sixteenth and lasts one.
struct Note {
    int bar;
    float start, length;  // in sixteenths
    int midi;
};
// The main tune, eight bars.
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
// The second theme: longer notes, lower, answering itself every two bars.
const Note kTheme[] = {
    {0, 0, 6, 74}, {0, 6, 2, 72},  {0, 8, 8, 69},  {1, 0, 4, 72},  {1, 4, 4, 71},  {1, 8, 8, 69},
    {2, 0, 6, 72}, {2, 6, 2, 74},  {2, 8, 8, 77},  {3, 0, 4, 76},  {3, 4, 4, 74},  {3, 8, 8, 72},
    {4, 0, 6, 74}, {4, 6, 2, 76},  {4, 8, 8, 77},  {5, 0, 4, 76},  {5, 4, 4, 72},  {5, 8, 8, 69},
    {6, 0, 4, 68}, {6, 4, 4, 71},  {6, 8, 8, 76},  {7, 0, 8, 80},  {7, 8, 8, 83},
};

}  // namespace

Buffer musicLoop() {
    // All four parts have the full loop length, which lets the final mix read them with one index.
    Buffer drums = silence(kLength), bass = silence(kLength), pad = silence(kLength), lead = silence(kLength);
    // The drum hits do not vary, so they are rendered once and placed many times, while pitched
    // notes are rendered for each placement.
    const Buffer k = kick(), s = snare(), cl = clap(), closed = hat(0.02f), open = hat(0.12f), cr = crash();

    for (int bar = 0; bar < kBars; ++bar) {
        const Bar b = barAt(bar);
        const Chord& chord = chordOf(b);
        const bool fullKit = b.section == Section::Main || b.section == Section::Second || b.section == Section::Reprise;
        // Crashes fall on bars 4, 12, 20 and 24, marking each new section after the intro.
        if (b.index == 0 && b.section != Section::Intro) addAt(drums, cr, at(bar, 0), 0.35f, true);

        // Drums.
        if (fullKit) {
            for (int beat = 0; beat < 4; ++beat) {
                addAt(drums, k, at(bar, beat * 4.0f), 0.9f, true);
                // Beats count from 0, so the snare falls on the second and fourth.
                if (beat % 2 == 1) addAt(drums, s, at(bar, beat * 4.0f), 0.7f, true);
            }
            // An extra kick an eighth before the next bar, in every second bar. Sections start on
            // even bars, so the pattern keeps its place in each.
            if (bar % 2 == 1) addAt(drums, k, at(bar, 14), 0.6f, true);
        } else if (b.section == Section::Breakdown) {
            addAt(drums, k, at(bar, 0), 0.8f, true);
            addAt(drums, k, at(bar, 8), 0.6f, true);
            for (int beat : {1, 3}) addAt(drums, cl, at(bar, beat * 4.0f), 0.6f, true);
        } else if (b.index >= 2) {  // the intro's second half: the kick comes in
            addAt(drums, k, at(bar, 0), 0.7f, true);
            addAt(drums, k, at(bar, 8), 0.5f, true);
        }
        for (int e = 0; e < 8; ++e) {
            bool lastOfPhrase = bar % 2 == 1 && e == 7;
            // Odd eighths fall between the beats and are the louder ones. Outside the full kit the
            // gains drop from 0.35 and 0.22 to about 0.25 and 0.15.
            float gain = (e % 2 ? 0.35f : 0.22f) * (fullKit ? 1.0f : 0.7f);
            addAt(drums, lastOfPhrase ? open : closed, at(bar, e * 2.0f), gain, true);
        }
        // A snare roll into each new section, the loop's last bar rolling back into the intro.
        if (bar == 11 || bar == 19 || bar == 31)
            for (int x = 8; x < 16; ++x) addAt(drums, s, at(bar, static_cast<float>(x)), 0.2f + 0.05f * (x - 8), true);

        // Bass: eighths jumping an octave on the full kit, long notes in the intro and the breakdown.
        if (fullKit) {
            for (int e = 0; e < 8; ++e) {
                // Eighths 2 and 6 are steps 4 and 12, so the octave jump lands together with the
                // snare.
                int note = chord.root + ((e == 2 || e == 6) ? 12 : 0);
                // The hold is 0.2 s and bassNote adds 0.05 s, which fills an eighth exactly: each
                // note ends as the next begins.
                addAt(bass, bassNote(note, kSixteenth * 1.6f), at(bar, e * 2.0f), 0.7f, true);
            }
        } else if (b.section == Section::Breakdown || b.index >= 2) {
            // The first note holds for 1 s; the second enters at step 10 and holds to the end of
            // the bar. The intro's first two bars have no bass.
            addAt(bass, bassNote(chord.root, 8 * kSixteenth), at(bar, 0), 0.6f, true);
            addAt(bass, bassNote(chord.root, 6 * kSixteenth), at(bar, 10), 0.5f, true);
        }

        // Held for 1.9 s with 0.4 s of release, each chord fades under the start of the next, and
        // the last bar's chord fades under bar 0.
        for (int tone : chord.tones) addAt(pad, padNote(tone, 4 * kBeat - 0.1f), at(bar, 0), 0.12f, true);
        // The arpeggio an octave above the pad: through the intro, the second theme and the reprise.
        const bool arpeggio = b.section == Section::Intro || b.section == Section::Second || b.section == Section::Reprise;
        if (arpeggio)
            for (int x = 0; x < 16; ++x) {
                // Up and back down through the chord: A minor gives 69, 72, 76, 72, four times a
                // bar.
                const int pattern[4] = {0, 1, 2, 1};
                // The intro's gain climbs by bar, 0.05, 0.07, 0.09, 0.11, close to the 0.12 used
                // elsewhere.
                float gain = b.section == Section::Intro ? 0.05f + 0.02f * static_cast<float>(b.index) : 0.12f;
                addAt(pad, pluck(chord.tones[pattern[x % 4]] + 12), at(bar, static_cast<float>(x)), gain, true);
            }
    }
    auto tune = [&](const Note* notes, std::size_t count, int firstBar, int transpose, float gain) {
        for (std::size_t i = 0; i < count; ++i) {
            const Note& n = notes[i];
            // Holding for nine tenths of the written length separates the notes: four sixteenths
            // sound for 0.45 s instead of 0.5 s before the release.
            addAt(lead, leadNote(n.midi + transpose, n.length * kSixteenth * 0.9f), at(firstBar + n.bar, n.start), gain, true);
        }
    };
    // The first bars given here, 4, 12, 20 and 24, must match the section starts in barAt, or the
    // tune parts from its chords.
    tune(kMelody, std::size(kMelody), 4, 0, 0.35f);
    tune(kTheme, std::size(kTheme), 12, 0, 0.3f);
    // The breakdown hums the theme's first half an octave down, quietly, mostly through the echo.
    tune(kTheme, 10, 20, -12, 0.18f);
    tune(kMelody, std::size(kMelody), 24, 0, 0.35f);

    // Must come after all the tunes, since it reads the finished lead. Repeats come three
    // sixteenths, 0.375 s, apart, each at 0.35 of the one before.
    Buffer leadEcho = echo(lead, 3 * kSixteenth, 0.35f);
    Buffer mix = silence(kLength);
    // The sum is scaled down before softClip, so the clipping mainly rounds off moments when many
    // parts sound together.
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] = softClip(0.45f * (0.8f * drums[i] + 0.8f * bass[i] + pad[i] + 1.3f * lead[i] + 0.4f * leadEcho[i]));
    return mix;
}

}  // namespace sounds
