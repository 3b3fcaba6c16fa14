#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace course {

using ojson = nlohmann::ordered_json;

// Turns a course description (content/courses/Level_N.json) into the level scene the game loads
// (content/scenes/Level_N.json). Plain data in, plain data out: no engine, no files, so the same
// description always gives the same scene, byte for byte once formatted.
//
// A description:
//   {
//     "level": 3,                      the level number; the scene is named "Level_3"
//     "maxLevel": 10,                  the game's number of levels (GameManager.maxLevel) when the
//                                      description is built alone; building the whole set counts the
//                                      numbered descriptions instead (levelCount below)
//     "bots": 5,                       computer racers (default 5)
//     "theme": "day",                  sky and scenery: "day", "sunset", "dusk", "candy", "mint"
//     "segments": [ {"type": ..., parameters}, ... ],   the course, from the start platform on
//     "finish": {"approach": 24, "enemies": 8, "boss": false, "basePoint": 50, "plusPoint": 4},
//     "pace": {"player": 0.001, "bots": 0.0006}
//     "mistakes": {"rate": 0.3, "hesitation": 0.8}   the bots' misjudgements (none when absent)
//     "online": false,                 a race of two through the room service: no racers in the
//                                      scene but two start places ("Spawn 1", "Spawn 2", ids 10, 11);
//                                      the level's screens get id 2
//     "scene": "New Level Multi",      the scene's name when it is not "Level_N" (required online)
//     "uiOverrides": [ ... ],          overrides added to the level's screens, as they stand
//     "extraObjects": [ ... ]          scene objects added at the end, as they stand
//   }
// "pace" is how fast each racer's speed factor grows a frame (PlayerSpeedAdjust.speedInc): the local
// racer's and the bots'. The levels' difficulty curve is set here, with "mistakes": the chance that a
// bot's meeting with a booster zone or a side over a gap goes wrong (AIMoving.mistakeRate, 0 to 1) and
// its longest hesitation in seconds (mistakeHesitation, 0.1 to 3; a third of it at least). A racer
// driven by the bots' rules (--pilot bot) errs as often as the bots.
// "finish" describes the end: the finish approach's length, how many of the platform's row of eight
// enemies take part (the first ones; the others are switched off), whether the boss waits behind
// them, and GameManager's basePoint and plusPoint, from which the row's points are counted.
// Segment types and their parameters (lengths in world units along +Z, defaults in brackets):
//   run       length [30]                       plain track
//   vault     rows [1], spacing [16], layout ["full" | "stagger"]   low obstacles to jump over
//   slide     bars [1], spacing [16]            bars to slide under
//   gap       length [6]                        a hole to jump
//   sideWalls length [14]                       a hole with a wall on either side to run along
//   climb     count [1], spacing [20]           walls across the track to climb
//   booster   x [0], length [60], zone [7.4]    a speed strip in a lane 24 in, with its bot zone
//                                               (zone wide, centred on the strip) before it and room
//                                               to land after it
//   jumpPad   gap [12], x [0], width [7.4]      a pad in front of a hole, width wide at x
//   glass     panes [1], spacing [20]           panes of loose glass to break through
//   gunPickup x [0], length [30]                a gun to pick up in a lane, half way along
//   crates    rows [2], spacing [10]            rows of crates the racers smash through (a lane clear
//                                               in each row)
//   enemy     side ["right" | "left"], strong [false], length [30], reach [10]
//                                               an enemy on a lookout beside the track, half way
//                                               along, that a racer passing within reach knocks
//                                               down (point 10, or 60 when strong: beaten after two
//                                               others)
// Moving pieces (kinematic bodies turned or slid by MovingObstacleSc from the race clock; their start
// in the cycle comes from the level's seed):
//   sweeper   length [30], period [4], reverse [false]   a bar at knee height turning about a post mid-track
//   pendulum  count [1], spacing [16], period [3], swing [55]   weights swinging across from gantries
//   movingPlatforms count [2], length [8], width [6.6], travel [0.5], period [4]
//                                               a hole bridged by platforms sliding side to side
//   pushWalls count [2], spacing [14], period [2.5], reach [2.4]   blocks ramming in from either side by
//                                               turns, reach into the track
//   spinningDiscs count [2], period [8]         a hole crossed on overlapping turning discs
// A hole (gap, sideWalls, jumpPad, movingPlatforms, spinningDiscs) needs at least 30 units of track right
// before it, so that a racer revived behind its take-off point lands on track. An enemy stands at least 40
// units of track past a hole or a climb: a fast racer leaves them in a leap too high over it to attack.
class CourseBuilder {
public:
    static constexpr double kTrackWidth = 7.4;
    static constexpr double kMinRunBeforeHole = 30;
    static constexpr double kMinRunBeforeEnemy = 40;

    // The scene, or false with a one-line reason (the segment's index and what is wrong). A levelCount
    // above 0 is the game's number of levels and stands over the description's "maxLevel".
    static bool build(const nlohmann::json& description, ojson& scene, std::string& error,
                      int levelCount = 0);
    // The number of levels in a set of course description file names: those named Level_N.
    static int levelCount(const std::vector<std::string>& fileNames);
    // The committed file's text: two-space indent, anything that fits in 100 columns on one line.
    static std::string format(const ojson& value);
    // "Level_3" for 3.
    static std::string sceneName(int level);
    // The scene's file name under scenes/, without ".json": the name without spaces.
    static std::string fileName(const std::string& sceneName);
};

}  // namespace course
