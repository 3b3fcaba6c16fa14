/*
 * Latches a process-wide quit request that stays set, and is logged just once, until reset clears
 * it.
 */
#include "engine/platform/AppQuit.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
bool g_requested = false;
}

void AppQuit::request() {
    if (!g_requested) Log::info("quit requested");
    g_requested = true;
}

bool AppQuit::requested() {
    return g_requested;
}
void AppQuit::reset() {
    g_requested = false;
}

}  // namespace engine
