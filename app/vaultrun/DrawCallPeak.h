#pragma once
// The most draw calls any frame of a headless run would have made in a window, as planned by the
// renderer the window uses (the null renderer works the frames out the same way).
namespace engine {
class HeadlessHost;
class RenderWorld;
}  // namespace engine

class DrawCallPeak {
public:
    // Starts the null renderer of the host's runtime. The caller samples before each frame (the host has
    // one before-frame hook, which the race also needs for its pilot).
    explicit DrawCallPeak(engine::HeadlessHost& host);
    // Takes in the last finished frame's count.
    void sample();
    // The highest count of the frames sampled so far, the last finished one included.
    int highest();

private:
    engine::RenderWorld& world_;
    int highest_ = 0;
    long long sampled_ = -1;
};
