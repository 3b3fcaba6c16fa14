/*
 * Forwards vibration requests by method name to a device-side object that all Vibrators share
 * through the static plugin, which onCreate looks up while it is still empty.
 */
#include "game/common/Vibrator.h"

#include <cstdlib>

#include "engine/core/Log.h"

std::string Vibrator::className() {
    const char* set = std::getenv("VAULTRUN_VIBRATOR_CLASS");
    // Set but empty counts as unset.
    return set && *set ? set : kDefaultClassName;
}

void Vibrator::onCreate() {
    Singleton<Vibrator>::onCreate();
    // Since plugin is static, later Vibrators keep an object already found, while a lookup that
    // gave none is tried again by the next one created.
    if (!plugin) plugin = BaseCommon::DeviceBridge::callStatic(className(), "instance");
}

void Vibrator::VibrateForGivenDuration(int DurationInMilliseconds) {
    if (plugin) plugin->call("VibrateForGivenDuration", {std::int32_t(DurationInMilliseconds)});
}

void Vibrator::StopVibrate() {
    if (!plugin) {
        engine::Log::error("Vibrator: no device vibration service to stop");
        return;
    }
    plugin->call("StopVibrate", {});
}

void Vibrator::CustomVibrate(const std::vector<std::int64_t>& Pattern) {
    if (!plugin) {
        engine::Log::error("Vibrator: no device vibration service for a pattern");
        return;
    }
    plugin->call("CustomVibrate", {Pattern});
}
