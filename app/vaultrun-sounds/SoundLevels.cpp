/*
 * Measures samples in one pass for peak and overall level, then in short windows for the loudest
 * tenth of a second and the share of silence. windowRms gives the window levels as plain
 * amplitudes and decibels converts amplitudes to dBFS. Empty input or a rate of zero or less keeps
 * the defaults.
 */
#include "app/vaultrun-sounds/SoundLevels.h"

#include <algorithm>
#include <cmath>

namespace sounds {

namespace {

// An amplitude of 1e-6 is exactly -120 dB, so the floor meets the curve without a step and zero
// never reaches the logarithm.
double decibels(double amplitude) {
    return amplitude > 1e-6 ? 20 * std::log10(amplitude) : -120.0;
}

// Root mean square of the windows of `window` samples, in order (the last one may be shorter).
std::vector<double> windowRms(const std::vector<float>& s, size_t window) {
    std::vector<double> out;
    for (size_t start = 0; start < s.size(); start += window) {
        const size_t end = std::min(s.size(), start + window);
        double sum = 0;
        for (size_t i = start; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
        out.push_back(std::sqrt(sum / static_cast<double>(end - start)));
    }
    return out;
}

}  // namespace

SoundLevels SoundLevels::of(const std::vector<float>& samples, int rate) {
    SoundLevels l;
    if (samples.empty() || rate <= 0) return l;
    l.seconds = static_cast<double>(samples.size()) / rate;
    float peak = 0;
    double sum = 0;
    for (float x : samples) {
        peak = std::max(peak, std::abs(x));
        sum += static_cast<double>(x) * x;
    }
    l.peakDb = decibels(peak);
    l.rmsDb = decibels(std::sqrt(sum / static_cast<double>(samples.size())));

    // At least one sample per window: a step of 0 would keep windowRms looping forever.
    const std::vector<double> tenths = windowRms(samples, static_cast<size_t>(std::max(1, rate / 10)));
    l.loudestTenthDb = decibels(*std::max_element(tenths.begin(), tenths.end()));
    const std::vector<double> short10 = windowRms(samples, static_cast<size_t>(std::max(1, rate / 100)));
    const double quiet = std::pow(10.0, -60.0 / 20);
    l.silentShare = static_cast<double>(std::count_if(short10.begin(), short10.end(), [&](double r) { return r < quiet; })) /
                    static_cast<double>(short10.size());
    return l;
}

}  // namespace sounds
