#pragma once
#include <vector>

namespace sounds {

// What a listener would notice of a sound: how long, how loud at its loudest sample and on average,
// how loud its loudest tenth of a second is (what stands out over music), and how much of it is
// silence (10 ms windows below -60 dBFS). Levels in dBFS; -120 for digital silence.
struct SoundLevels {
    double seconds = 0;
    double peakDb = -120;
    double rmsDb = -120;
    double loudestTenthDb = -120;
    double silentShare = 1;

    static SoundLevels of(const std::vector<float>& samples, int rate);
};

}  // namespace sounds
