/*
 * Static access to the clock state that setCurrent last installed. The pointer is only borrowed,
 * so it has to be replaced or cleared before that state is freed. With none installed, reads and
 * writes both go to g_idle, so a time scale set then does not reach a runtime made current later.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
TimeState* g_current = nullptr;
TimeState g_idle;
TimeState& st() { return g_current ? *g_current : g_idle; }
}  // namespace

TimeState* Time::current() { return g_current; }
void Time::setCurrent(TimeState* state) { g_current = state; }

float Time::time() { return static_cast<float>(st().time); }
double Time::timeAsDouble() { return st().time; }
float Time::unscaledTime() { return static_cast<float>(st().unscaledTime); }
float Time::deltaTime() { return st().inFixedStep ? st().fixedDeltaTime : st().deltaTime; }
float Time::unscaledDeltaTime() { return st().unscaledDeltaTime; }
float Time::timeScale() { return st().timeScale; }
void Time::setTimeScale(float scale) { st().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return st().fixedDeltaTime; }
// The floor keeps the step above zero: 0 or a negative value becomes 0.0001.
void Time::setFixedDeltaTime(float step) { st().fixedDeltaTime = std::max(0.0001f, step); }
long long Time::frameCount() { return st().frameCount; }
int Time::targetFrameRate() { return st().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { st().targetFrameRate = fps; }
float Time::realtimeSinceStartup() { return static_cast<float>(st().unscaledTime); }

}  // namespace engine
