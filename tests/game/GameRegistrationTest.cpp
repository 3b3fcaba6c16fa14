// Every type the shipped content names is registered by the game's start-up registration, and every
// reference in it resolves: the content loads in any executable that registers the game's types.
#include <gtest/gtest.h>

#include "engine/core/ContentCheck.h"

TEST(GameRegistration, ShippedContentIsClean) {
    auto faults = engine::contentFaults(VAULTRUN_CONTENT_DIR);
    for (auto& f : faults) ADD_FAILURE() << f;
}
