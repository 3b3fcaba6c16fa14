/*
 * Keeps debug lines in one bounded vector, swept of expired ones at the first line of a new frame
 * and whenever visible() is called.
 */
#include "engine/render/DebugLine.h"

#include <algorithm>

namespace engine {

void DebugLineList::add(const DebugLine& line, double now) {
    if (line.frame != sweptFrame_) {
        sweptFrame_ = line.frame;
        visible(line.frame, now);
    }
    if (lines_.size() >= kCapacity) {
        // Drop everything from older frames first; only then the oldest of this frame.
        long long f = line.frame;
        double t = line.until;
        std::erase_if(lines_, [&](const DebugLine& l) { return l.frame < f && l.until < t; });
        // Dropping a quarter at once, 16384 lines, spares shifting the whole vector on every
        // further add.
        if (lines_.size() >= kCapacity) lines_.erase(lines_.begin(), lines_.begin() + kCapacity / 4);
    }
    lines_.push_back(line);
}

const std::vector<DebugLine>& DebugLineList::visible(long long frame, double now) {
    std::erase_if(lines_, [&](const DebugLine& l) { return l.frame < frame && l.until < now; });
    return lines_;
}

}  // namespace engine
