#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
    vec3 from{0}, to{0};
    Color color{1};
    bool depthTest = true;
    long long frame = 0;  // frame it was drawn in
    double until = 0;     // real seconds it stays visible to (duration 0: only its own frame)
};

// The debug lines of a runtime. A line with duration 0 shows in the frame it was drawn in; a longer
// one until that many real seconds have passed. The list is bounded: past kCapacity the oldest go.
class DebugLineList {
public:
    static constexpr size_t kCapacity = 65536;

    // `now` is the real time of the frame being drawn in; the first line of a new frame sweeps
    // out the expired ones, so a headless run that draws lines every frame stays small.
    void add(const DebugLine& line, double now);
    // Lines visible in `frame` at real time `now`; drops the expired ones.
    const std::vector<DebugLine>& visible(long long frame, double now);
    const std::vector<DebugLine>& all() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<DebugLine> lines_;
    long long sweptFrame_ = -1;
};

}  // namespace engine
