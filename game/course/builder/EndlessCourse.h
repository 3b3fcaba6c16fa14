#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

namespace course {

// The course of an endless run, as a course description built from a seed: `kSegments` segments that
// grow harder along the way (plain runs and crates first, then holes, climbs and moving pieces, then
// the hardest of them shorter and faster, at their hardest from 60 % of the way on; a piece that hits
// always after plain track), in one of the themes, with the pack of bots a little quicker than the
// runner. Its scene is "Endless"; it carries the endless run's screen (EndlessUI)
// and leaves the level's own finish screen out, so nothing of it touches the level progress.
class EndlessCourse {
public:
    static constexpr int kSegments = 150;

    static nlohmann::json description(std::uint32_t seed);
    // The seed of a day: its date as the number YYYYMMDD.
    static std::uint32_t dailySeed(int year, int month, int day);
};

}  // namespace course
