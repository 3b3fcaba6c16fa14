/*
 * Counts the live holders under one mutex, so the first constructor starts ENet and the last
 * destructor stops it. A failed start stands for later holders too, until the count is back at
 * zero.
 */
#include "engine/net/EnetLibrary.h"

#include <enet/enet.h>

#include <mutex>

namespace engine::net {

namespace {
std::mutex gMutex;
int gHolders = 0;
bool gReady = false;
}  // namespace

EnetLibrary::EnetLibrary() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gHolders++ == 0) gReady = enet_initialize() == 0;
    ready_ = gReady;
}

EnetLibrary::~EnetLibrary() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (--gHolders == 0 && gReady) {
        enet_deinitialize();
        gReady = false;
    }
}

}  // namespace engine::net
