#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Runtime;
}

// Starts an endless run from the home screen: builds the endless course of the day (or of `seed` when
// it is set) and opens it. The course is written as "Endless.json" in the data folder and loaded from
// there; nothing of the run goes into the level progress.
class EndlessLauncher : public engine::Component {
public:
    std::uint32_t seed = 0;  // 0: today's date

    // The home screen's ENDLESS button.
    void StartEndless();

    // Builds and opens the course of `seed`; false with the reason when it cannot be written.
    static bool launch(engine::Runtime& runtime, std::uint32_t seed, std::string& error);
    // Today's seed by the device's local date.
    static std::uint32_t todaysSeed();

    void describe(engine::Fields& f) override;
};
