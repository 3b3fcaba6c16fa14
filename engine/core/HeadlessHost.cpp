#include "engine/core/HeadlessHost.h"

namespace engine {

void HeadlessHost::step() {
    if (beforeFrame_) beforeFrame_(runtime_.timeState().frameCount + 1);
    runtime_.frame(frameTime_);
}

void HeadlessHost::runFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) step();
}

void HeadlessHost::runSeconds(double gameSeconds) {
    const double end = runtime_.timeState().time + gameSeconds - 1e-9;
    // A time scale of 0 would never get there; cap by real frames as well.
    long long guard = static_cast<long long>(gameSeconds / frameTime_ * 1000) + 10;
    while (runtime_.timeState().time < end && guard-- > 0) step();
}

bool HeadlessHost::runUntil(const std::function<bool()>& done, long long maxFrames) {
    for (long long i = 0; i < maxFrames; ++i) {
        step();
        if (done()) return true;
    }
    return false;
}

}  // namespace engine
