/*
 * Turns the program's arguments into a checked CommandLine with one run mode, and builds the help
 * text. parse first looks for a help request, then reads the arguments from left to right,
 * checking each against the option table and converting its value. It also collects the names
 * given in a set. Once all are read, rules about combinations use that set, so the order of the
 * options does not matter to them, and the mode is chosen last. The caller's object is written
 * only on success; on failure the error string says what to change.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/platform/ScenarioValue.h"

namespace {

// What parse must know of an option before it looks at its meaning: whether a value follows,
// whether it may be given more than once, and whether it is refused without --headless. Rules that
// involve several options are written out in parse instead.
struct Option {
    const char* name;
    bool takesValue;
    bool repeatable;
    bool headlessOnly;
};

// The columns are name, takesValue, repeatable and headlessOnly. A name must be listed here to be
// accepted, but that alone gives it no effect: it also needs a branch in parse or a test of the
// seen set, which is how --headless and --check-content work. The help text is written by hand and
// needs its own entry.
const Option kOptions[] = {
    {"--headless", false, false, false},   {"--scene-file", true, false, true},
    {"--scene", true, false, false},       {"--level", true, false, true},
    {"--content-dir", true, false, false}, {"--data-dir", true, false, false},
    {"--frames", true, false, false},      {"--seconds", true, false, true},
    {"--timeline", true, false, false},    {"--dump", true, true, true},
    {"--trace", true, true, true},         {"--seed", true, false, false},
    {"--screenshot", true, false, false},  {"--check-content", false, false, false},
    {"--pretty", false, false, true},      {"--autopilot", false, false, true},
    {"--json", false, false, true},        {"--max-seconds", true, false, true},
    {"--linger", true, false, true},       {"--pilot", true, false, false},
    {"--online", true, false, true},       {"--room", true, false, true},
    {"--realtime", false, false, true},    {"--endless", false, false, true},
};
// What an online race takes besides --headless.
const char* const kOnlineOptions[] = {"--online",      "--room",     "--realtime",  "--pilot",
                                      "--json",        "--pretty",   "--autopilot", "--max-seconds",
                                      "--content-dir", "--data-dir", "--seed"};

// Options of a race (--level) and the scenario options a race has no use for.
const char* const kRaceOnly[] = {"--autopilot", "--pilot", "--json", "--max-seconds", "--linger"};
// These choose where a run starts, how long it lasts or what script it follows, all of which a
// race settles for itself. Options in neither list, such as --seed, --dump and --trace, are
// accepted with a race and without one.
const char* const kScenarioOnly[] = {"--scene-file", "--scene", "--frames", "--seconds", "--timeline"};

// Matches the whole name, so abbreviations such as "--sce" are unknown. The pointer refers into
// the static table and needs no freeing; null means there is no such option.
const Option* findOption(const std::string& name) {
    for (const auto& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Succeeds only when the entire text is one number that fits T. from_chars stops at the first
// character it cannot use, so "10x" converts to 10 and is then refused because the end was not
// reached. It skips no leading spaces and takes no plus sign, and a value too large for T comes
// back as an error code. For a double it does accept "inf" and "nan", so callers have to test for
// those.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Returns true with `out` filled in, or false with `error` set and `out` left as it was. Checks on
// a single option come first, during the loop, so a malformed value is reported before any
// conflict between options.
bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            // Help wins over everything else, even over arguments that are wrong or an option
            // still waiting for its value: "--scene --help" shows the help. The reset drops
            // whatever `out` held before.
            out = CommandLine{};
            out.mode = Mode::Help;
            return true;
        }

    // Everything is collected here and copied to `out` at the successful returns, so a caller
    // never sees half-read options after an error.
    CommandLine c;
    // Names of the options read so far, without their values. It is the record for options that
    // have no field of their own, and it tells "not given" from "given with the default value",
    // which the fields alone could not do.
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Accepts "--name=value" as one argument. The split is at the first '=', so the value may
        // contain more of them: "--timeline=a=b.json" gives "a=b.json". An argument without the
        // two dashes is not split and fails the lookup below under its full text.
        if (name.rfind("--", 0) == 0 && name.find('=') != std::string::npos) {
            value = name.substr(name.find('=') + 1);
            name = name.substr(0, name.find('='));
        }
        const Option* option = findOption(name);
        if (!option) {
            error = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                            : "unexpected argument '" + name + "'";
            return false;
        }
        // The name has had its value cut off by now, so "--seed 1 --seed=2" is caught as well.
        // Only --dump and --trace may repeat, and they add to a list rather than overwrite.
        if (!option->repeatable && seen.count(name)) {
            error = name + " given twice";
            return false;
        }
        // Recorded before the value is examined, so the branches below already find their own name
        // in the set. The pilot checks therefore ask about the other spelling, not their own.
        seen.insert(name);
        if (!option->takesValue) {
            if (value) {
                error = name + " takes no value";
                return false;
            }
        } else if (!value) {
            // A following argument that begins with two dashes counts as the next option, which
            // catches "--scene --headless". A single dash is let through, so "--max-seconds -5"
            // reaches the range check and gets its more precise message. A value that really
            // starts with two dashes can still be given as "--scene=--name".
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = name + " needs a value";
                return false;
            }
            // Moving the index on consumes the value, so the loop does not read it again as an
            // option.
            value = args[++i];
        }
        // Catches "--scene=" and an empty quoted argument. Later code relies on this: a non-empty
        // sceneFile, sceneName, online or screenshotFile means that the option was given.
        if (option->takesValue && value->empty()) {
            error = name + " needs a value";
            return false;
        }

        // Empty for options that take no value; their branches do not read it. The reference keeps
        // the temporary string alive until the end of this pass of the loop.
        const std::string& v = value ? *value : std::string();
        if (name == "--scene-file")
            c.sceneFile = v;
        else if (name == "--scene")
            c.sceneName = v;
        else if (name == "--content-dir")
            c.contentDir = v;
        else if (name == "--data-dir")
            c.dataDir = v;
        else if (name == "--timeline")
            c.timelineFile = v;
        else if (name == "--screenshot")
            c.screenshotFile = v;
        else if (name == "--pretty")
            c.pretty = true;
        else if (name == "--autopilot") {
            // The two spellings may stand together when they agree, in either order. Here --pilot
            // came first, so its stored result is compared; the --pilot branch handles the
            // opposite order by looking at its own text. "--pilot expert --autopilot" fails here,
            // and "--autopilot --pilot expert" fails there.
            if (seen.count("--pilot") && c.pilot != Pilot::Bot) {
                error = "--autopilot is --pilot bot; give one of them";
                return false;
            }
            c.pilot = Pilot::Bot;
        } else if (name == "--pilot") {
            if (seen.count("--autopilot") && v != "bot") {
                error = "--autopilot is --pilot bot; give one of them";
                return false;
            }
            if (v == "none")
                c.pilot = Pilot::None;
            else if (v == "bot")
                c.pilot = Pilot::Bot;
            else if (v == "expert")
                c.pilot = Pilot::Expert;
            else {
                error = "--pilot needs none, bot or expert, not '" + v + "'";
                return false;
            }
        } else if (name == "--online") {
            c.online = v;
        } else if (name == "--room") {
            c.room = v;
        } else if (name == "--realtime") {
            c.realtime = true;
        } else if (name == "--json")
            c.json = true;
        else if (name == "--max-seconds" || name == "--linger") {
            double t = 0;
            // The finite test is needed because "nan" parses as a number and compares false with
            // both limits, so it would slip through the range check. 0 and 86400, one day, are
            // both allowed.
            if (!parseNumber(v, t) || !std::isfinite(t) || t < 0 || t > 86400) {
                error = name + " needs a number of game seconds from 0 to 86400, not '" + v + "'";
                return false;
            }
            (name == "--linger" ? c.linger : c.maxSeconds) = t;
        } else if (name == "--endless") {
            c.endless = true;
        } else if (name == "--level") {
            // Since a level that was given is at least 1, the checks further down can use level >
            // 0 to mean that --level was present.
            if (!parseNumber(v, c.level) || c.level < 1) {
                error = "--level needs a level number of 1 or more, not '" + v + "'";
                return false;
            }
        } else if (name == "--frames") {
            long long n = 0;
            // Parsed as a signed number so that "-1" is read and then refused by the sign test. 0
            // is accepted here, and the screenshot check below is stricter.
            if (!parseNumber(v, n) || n < 0) {
                error = "--frames needs a whole number of 0 or more, not '" + v + "'";
                return false;
            }
            c.frames = n;
        } else if (name == "--seconds") {
            double t = 0;
            // Unlike --max-seconds this has no upper limit, but infinity is still refused, as is
            // "nan", which the sign test alone would let pass.
            if (!parseNumber(v, t) || !std::isfinite(t) || t < 0) {
                error = "--seconds needs a number of game seconds of 0 or more, not '" + v + "'";
                return false;
            }
            c.seconds = t;
        } else if (name == "--seed") {
            uint64_t s = 0;
            // The type is unsigned and from_chars takes no minus sign for it, so "-1" fails to
            // parse instead of wrapping round to a huge seed.
            if (!parseNumber(v, s)) {
                error = "--seed needs a whole number of 0 or more, not '" + v + "'";
                return false;
            }
            c.seed = s;
        } else if (name == "--dump" || name == "--trace") {
            std::string why;
            // Parsed here just to find mistakes before the run starts; the text itself is what
            // gets stored. The reason comes back in `why`, so the message can begin with the
            // option's name.
            if (!engine::ScenarioValue::parse(v, why)) {
                error = name + ": " + why;
                return false;
            }
            (name == "--dump" ? c.dumps : c.traces).push_back(v);
        }
    }

    // From here on the checks concern combinations, and their order decides which message is shown
    // when several rules are broken.
    bool headless = seen.count("--headless") > 0;
    if (seen.count("--check-content")) {
        // A list of what is allowed, so an option added to the table later is refused here until
        // someone permits it. Even --headless is turned down. Because this stands before the
        // --headless checks, "--check-content --json" is told that --json does not belong rather
        // than that it needs --headless. The set is sorted, so the alphabetically first offender
        // is named.
        for (const auto& s : seen)
            if (s != "--check-content" && s != "--content-dir") {
                error = "--check-content takes only --content-dir, not " + s;
                return false;
            }
        c.mode = Mode::CheckContent;
        out = c;
        return true;
    }
    if (!c.screenshotFile.empty() && headless) {
        error = "--screenshot draws in a window and cannot run --headless";
        return false;
    }
    // Goes through the table rather than the arguments, so the earliest table entry is named:
    // "--json --level 2" complains about --level. Beyond this point, an option marked headlessOnly
    // implies a headless run.
    if (!headless)
        for (const auto& o : kOptions)
            if (o.headlessOnly && seen.count(o.name)) {
                error = std::string(o.name) + " needs --headless";
                return false;
            }
    // In a window the expert's finger may play along (for pictures of it); other pilots race headless.
    const bool windowExpert = !headless && seen.count("--pilot");
    // --pilot is not marked headlessOnly because of this one exception, so the other pilots have
    // to be turned away here. --autopilot needs no such test: its table entry already requires
    // --headless.
    if (windowExpert && c.pilot != Pilot::Expert) {
        error = "in a window only --pilot expert steers (the other pilots need --headless)";
        return false;
    }
    // Online runs are settled completely in this block and return from it. The race rules further
    // down would otherwise refuse --pilot and --json for lack of --level or --endless. --room and
    // --realtime lead here too, so that giving them without --online gets an explanation instead
    // of being ignored.
    if (!c.online.empty() || seen.count("--room") || seen.count("--realtime")) {
        if (c.online.empty()) {
            error = "--room and --realtime race online: add --online HOST:PORT";
            return false;
        }
        // Again a list of what is allowed: "--online HOST:PORT --frames 10" is told to drop
        // --frames. --headless is compared separately because kOnlineOptions leaves it out.
        for (const auto& s : seen)
            if (s != "--headless" &&
                std::find_if(std::begin(kOnlineOptions), std::end(kOnlineOptions),
                             [&](const char* o) { return s == o; }) == std::end(kOnlineOptions)) {
                error = "--online races against another game; drop " + s;
                return false;
            }
        // Asked for explicitly rather than switched on silently. It comes after the loop above, so
        // options that do not belong are reported first.
        if (!c.realtime) {
            error = "--online runs against another game's clock: add --realtime";
            return false;
        }
        c.mode = Mode::Online;
        out = c;
        return true;
    }
    if (!c.sceneFile.empty() && !c.sceneName.empty()) {
        error = "give --scene-file or --scene, not both";
        return false;
    }
    if (c.level > 0 && c.endless) {
        error = "give --level or --endless, not both";
        return false;
    }
    // A race refuses the scenario options, and anything else refuses the race options in the
    // branch below. Between them no option is accepted and then quietly ignored because it belongs
    // to the other kind of run.
    if (c.level > 0 || c.endless) {
        for (const char* o : kScenarioOnly)
            if (seen.count(o)) {
                error = std::string(c.endless ? "--endless runs the endless course"
                                              : "--level races scene Level_N") +
                        " until it ends; drop " + o + " (--max-seconds and --linger bound the race)";
                return false;
            }
    } else {
        // A runner course (a scene with a runner test recorder) reports its run with --json.
        const bool courseReport = seen.count("--json") && !c.sceneName.empty();
        // Two exceptions are let through. "--headless --scene NAME --json" asks for a course
        // report, and a lone --pilot expert plays in a window. With --scene-file instead of
        // --scene the first does not hold, so --json is refused there. The names are compared as
        // strings because == on two char pointers would compare addresses.
        for (const char* o : kRaceOnly)
            if (seen.count(o) && !(courseReport && std::string(o) == "--json") &&
                !(windowExpert && std::string(o) == "--pilot")) {
                error = std::string(o) + " needs --level or --endless";
                return false;
            }
    }
    // Both are tested for presence, not for value, so "--frames 0 --seconds 0" is a conflict too.
    if (c.frames && c.seconds) {
        error = "give --frames or --seconds, not both";
        return false;
    }
    // A picture is taken of the last frame, so there has to be one. Leaving --frames out is fine,
    // as the help gives a default for it. --seconds cannot be present here because it needs
    // --headless, which --screenshot excludes.
    if (!c.screenshotFile.empty() && c.frames && *c.frames < 1) {
        error = "--screenshot needs --frames of 1 or more";
        return false;
    }
    // The order matters. A race with --json must be recognised before the runner course, which
    // looks only at headless and json. Once races are out, --json can only have passed the checks
    // above together with --scene. So "--headless --level 2 --json" gives Level, "--headless
    // --scene NAME --json" gives RunnerCourse, "--headless" alone gives Headless, and no options
    // at all give Window.
    if (!c.screenshotFile.empty())
        c.mode = Mode::Screenshot;
    else if (c.level > 0 || c.endless)
        c.mode = Mode::Level;
    else if (headless && c.json)
        c.mode = Mode::RunnerCourse;
    else if (headless)
        c.mode = Mode::Headless;
    else
        c.mode = Mode::Window;
    out = c;
    return true;
}

// Builds the usage text around a list of member names taken from ScenarioValue, so that part
// follows the engine by itself. The names are first wrapped into `members`, with `line` holding
// the row still being filled.
std::string CommandLine::help() {
    std::string members, line;
    for (const auto& m : engine::ScenarioValue::objectMembers()) {
        std::string item = (line.empty() ? "" : " ") + m + ",";
        // A row holds at most 74 characters and the indent is 26, so the text stays within 100
        // columns. A row of 70 plus an item of 5, its space and comma included, makes 75 and
        // starts a new row. The item is then rebuilt without its leading space so that the rows
        // line up.
        if (line.size() + item.size() > 74) {
            members += line + "\n" + std::string(26, ' ');
            line.clear();
            item = m + ",";
        }
        line += item;
    }
    // The last row is still in `line` when the loop ends. Dropping its final character removes the
    // comma after the last name.
    members += line.substr(0, line.size() - 1);
    // Raw text, printed with exactly these spaces and line breaks. A closing parenthesis directly
    // followed by a double quote would end the literal early, so the wording has to avoid that
    // pair. The literal is split once to insert the member names, and the column before the split
    // matches the indent of 26 used above.
    return R"(Usage: vaultrun [options]

Play:
  (no options)            open the game window at the boot scene (build index 0)
  --scene NAME            start at this build-list scene instead (window, --screenshot, --headless)
  --screenshot FILE       open the window at the boot scene (or --scene), run --frames frames
                          (default 120; the home screen is up from frame 2), write the last as a PNG
  --frames N              frames to run; in a window 0 runs until it is closed

Headless (fixed frame time 1/60 s, no window; prints one JSON object on standard output):
  --headless              run the boot scene flow (or --scene / --scene-file) for --frames frames
                          (default 120) and exit 0
  --scene-file FILE       start from this scene file (templates and assets from the content folder)
  --level N               race level N as a player would: the boot scene, the home scene, then
                          "Level_N" started with a touch on its start area; runs until the level
                          ends plus --linger seconds, or --max-seconds; prints the standings
  --endless               (race) an endless run instead: the course built from --seed, raced until
                          the runner falls too far behind the pack or the chaser catches it (it
                          starts behind and runs ever faster); the report has "mode": "endless",
                          "result": "over"|"timeout", "distance" and "best" (kept in the data folder)
  --pilot none|bot|expert (race) who steers the local racer: nobody (the default), the bots'
                          rules, or a planner that reads the course ahead as a good player would;
                          the expert steers through the pointer, as a finger does (in a window
                          too: --pilot expert alone, for pictures of its play)
  --autopilot             (race) the same as --pilot bot
  --json                  (race) print one JSON object instead of the standings table:
                          {"level", "seed", "result": "victory"|"defeat"|"timeout", "gameTime",
                           "finalTime", "frames", "racers": [{"name", "tag", "finalPlace",
                           "finished", "z", "maxHeight": highest over the track,
                           "offTrackSeconds": with no track under it}, ...],
                           "courseEnemies": {"total", "down"}, "saved": every save went
                           through, "saveNotice": what the player was told about the save
                           files, or null, "onScreen": share of race frames in which the local
                           racer was in view and not covered by another racer, and "values" /
                           "trace" for --dump / --trace}; the same seed gives the same bytes
                          With --scene and no --level, a runner course (the scene "RunnerTest")
                          runs until its runner reaches the end or --seconds (default 60) and prints
                          {"scene", "reachedEnd", "gameTime", "states": [movement states entered]}
  --max-seconds T         (race) give up after T game seconds from the touch (default 300;
                          result "timeout")
  --linger L              (race) keep running L game seconds after the level ends (default 0); the
                          bots race on under the finish screen
  --frames N | --seconds T
                          run N frames or T game seconds
  --timeline FILE         apply the scripted steps of FILE (see below); also in a window and with
                          --screenshot
  --dump SPEC             report a value after the last frame (repeatable; also in races)
  --trace SPEC            report a value after every frame (repeatable; in races from the touch)
  --pretty                indent the JSON output
  --online HOST:PORT      race one other player through the room server at HOST:PORT: join the room
                          of --room NAME (created when it is not there; without --room any open
                          room, else a new one), press READY, race; needs --realtime (frames follow
                          the real clock, as the server's checks do); with --json prints
                          {"mode": "online", "room", "result": "victory"|"defeat"|"timeout"|"error",
                           "finalTime", "me", "order": [{"id", "name"}, ...] (the server's agreed
                           order), "racers": [{"name", "mine", "z", "finished"}, ...], "card":
                           {"reason", "standings"} (what the finish card says, once shown), "log"}
  --pilot none|bot|expert (online) who steers the local racer, as in a race of a level

Everywhere:
  --content-dir DIR       content folder (default: the shipped content/ or $VAULTRUN_CONTENT_DIR)
  --data-dir DIR          where saved progress lives (default: $XDG_DATA_HOME/vaultrun,
                          else ~/.local/share/vaultrun)
  --seed S                seed of the random numbers (default 12345); same seed, same run
  --check-content         load every scene and template of the content folder and build every course
                          description (courses/), list each fault with its file and place (a scene
                          its description no longer builds among them); exit 1 when there are
                          faults (takes only --content-dir)
  --help, -h              this text

Output of a headless run:
  {"frames": N, "gameTime": seconds, "scene": "active scene", "log": [{"level": "info"|"warning"|"error",
   "text": "..."}, ...], "values": {SPEC: value, ...}, "trace": {SPEC: [value after frame 1, ...]}}
  The log holds every engine log line of the run (nothing is printed on standard error). Values are
  JSON as scenes store them: numbers, strings, booleans, arrays for vectors and rotations (Euler
  degrees), an object's name for a reference, null for none. A SPEC that cannot be read gives
  {"error": "why"} in its place.

SPEC (names a value by the names in the scene data):
  OBJECT/Component.field  a field, readable property or method that the component's describe lists,
                          or "enabled"
  OBJECT.member           )" +
           members + R"(
  The member follows the LAST '.'. OBJECT is an object's name or a '/'-separated path of names from a
  root ("/Root/Child" or "Root/Child"); names may contain spaces and dots, not '/'. When the part between
  the last '/' and that '.' is the type name of a component on the object before it, the value is that
  component's; otherwise the whole part before the '.' names the object. The object is the first match in
  hierarchy order (roots in order, then depth first), inactive objects included.
  Examples: "Player/PlayerControl.speed", "Canvas/Panel/Start Button.active", "Racer 2.position".

Timeline file (a JSON array of steps; a step applies at the start of its frame, frames count from 1;
steps of one frame apply in file order; any step may carry "comment"):
  {"frame": 10, "pointer": "down", "x": 270, "y": 480}   also "move"; "up" may leave out x and y
                                                          (pixels, origin bottom-left)
  {"frame": 12, "key": "K", "state": "down"}             or "up"; names: A-Z, 0-9, Space, Enter, Escape,
                                                          Backspace, Tab, Left, Right, Up, Down, F1-F12, Back
  {"frame": 14, "pad": "attach"}                          plug in SDL's virtual game controller ("detach"
                                                          pulls it out); give it a frame before using it
  {"frame": 15, "pad": "Start", "state": "down"}          or "up"; A, B, X, Y, Back, Guide, Start,
                                                          LeftStick, RightStick, LeftShoulder,
                                                          RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight
  {"frame": 16, "pad": "LeftX", "value": -1}              -1 to 1; LeftX, LeftY, RightX, RightY,
                                                          LeftTrigger, RightTrigger
  {"frame": 20, "set": "Player/PlayerControl.speed", "value": 3}
  {"frame": 30, "call": "GameManager/GameManager.StartGame", "args": []}
  {"frame": 40, "load": "Level_2"}                        a build-list name, a content path, or an index
  A step that fails while running (no such object, wrong value) is an error line of the log.

Keys in the window:
  F11                     fullscreen on or off
  F3                      frame statistics on or off (frame time, draw calls, instances, particles,
                          in the bottom-left corner), with the debug lines of the development view
  Escape                  pause in a level (Resume, Restart, Home); on the home screen, asks before
                          quitting; closes the settings screen
  A/D or Left/Right       steer (or drag a finger or the mouse; or a gamepad's left stick)
  W/A/S/D or arrow keys   swipe in the fight (a gamepad's right stick or Y/X/A/B)
  Space or Enter          start the race; the highlighted button of a menu (a gamepad's A)
  Keys and pad buttons can be changed on the settings screen (SETTINGS, KEYS & ACCESSIBILITY); they
  are kept in controls.json in the data folder, with reduced motion, colour-blind colours and larger
  text. A damaged controls.json is kept aside as controls.json.damaged-DATE-TIME and the defaults used.
  K                       (development) reload the current level
  S                       (development) one more point for every racer and enemy

Environment:
  VAULTRUN_SERVER         address of the room server for online play: host:port (host alone: port
                          7777), e.g. 127.0.0.1:7777; unset, online play cannot connect
                          (single-player needs no server)
  VAULTRUN_CONTENT_DIR    content folder when --content-dir is not given
  XDG_DATA_HOME, HOME     where saved progress lives when --data-dir is not given
  VAULTRUN_AUDIO          off, null, none or 0: no sound device (so does SDL_AUDIODRIVER=dummy)
  VAULTRUN_BROWSER        program that opens web pages (default xdg-open)
  VAULTRUN_PRIVACY_URL    address of the privacy page opened from the settings page
  VAULTRUN_PROBE_URL      address the internet check asks (HTTP HEAD); unset, the check fails
  VAULTRUN_VIBRATOR_CLASS device class of the vibration service (no such class on a desktop)
  DISPLAY, WAYLAND_DISPLAY
                          the display the window opens on; with neither, a window run stops with
                          exit code 1
  SDL_VIDEODRIVER         the video driver to use instead, e.g. offscreen for --screenshot without a
                          display

Exit codes: 0 done; 1 could not run (scene missing from the build list or unreadable, no display or
no window, a data folder that cannot be created or written into, content faults); 2 wrong arguments
or a malformed timeline. Either of these comes with one line on standard error.
)";
}
