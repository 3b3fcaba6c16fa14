#pragma once

namespace engine {

// Clocks of the running frame. The runtime owns one TimeState and advances it in step 1 of each
// frame; Time reads whichever runtime is current (all zero when none is).
struct TimeState {
    double time = 0;              // scaled game seconds since start
    double unscaledTime = 0;      // real seconds since start
    float deltaTime = 0;          // scaled delta of this frame (fixedDeltaTime inside physics ticks)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // physics step, read at every frame
    long long frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
    double fixedTime = 0;
};

class Time {
public:
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static long long frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static float realtimeSinceStartup();

    static TimeState* current();
    static void setCurrent(TimeState* state);
};

}  // namespace engine
