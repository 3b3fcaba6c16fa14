/*
 * Smooths the unscaled frame time on each update and draws it as milliseconds and frames per
 * second in the late tick.
 */
#include "game/decor/FPS.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/DebugText.h"
#include "game/common/DeviceLocale.h"

void FPS::describe(engine::Fields& f) {
    f.field("deltaTime", deltaTime);
}

void FPS::onCreate() {
    engine::Time::setTargetFrameRate(300);
}

void FPS::onUpdate() {
    // Moves a tenth of the way to the newest frame time. Starting from 0, a steady 60 fps reads
    // 1.7 ms (600 fps) after one frame and then settles.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPS::Text() const {
    const double ms = double(deltaTime) * 1000.0;
    // Until the first update the time is 0, so the rate is infinite and is drawn as a sign.
    const double fps = deltaTime > 0 ? 1.0 / double(deltaTime) : INFINITY;
    char msText[64], fpsText[64];
    std::snprintf(msText, sizeof msText, "%.1f", ms);
    if (std::isfinite(fps))
        std::snprintf(fpsText, sizeof fpsText, "%.0f", fps);
    else
        std::snprintf(fpsText, sizeof fpsText, "%s", "\u221e");
    return BaseCommon::DeviceLocale::localiseNumber(msText) + " ms (" +
           BaseCommon::DeviceLocale::localiseNumber(fpsText) + " fps)";
}

void FPS::onLateUpdate() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const int f = (2 * h) / 100;
    engine::DebugText::drawInRect(Text(), 0, 0, float(w), float(f), float(f), engine::Color(1, 0, 0, 1),
                                  engine::TextAnchor::UpperLeft);
}
