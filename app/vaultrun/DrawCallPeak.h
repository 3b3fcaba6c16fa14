#pragma once
// The most draw calls any frame of a headless run would have made in a window, as planned by the
// renderer the window uses (the null renderer works the frames out the same way).
namespace engine {
class HeadlessHost;
class RenderWorld;
}  // namespace engine

class DrawCallPeak {
public:
    // Starts the null renderer of the host's runtime and samples each frame from then on.
    explicit DrawCallPeak(engine::HeadlessHost& host);
    // The highest count of the frames run so far.
    int highest() const;

private:
    engine::RenderWorld& world_;
    mutable int highest_ = 0;
    mutable long long sampled_ = -1;
};
