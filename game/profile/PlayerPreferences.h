#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

// What the player does besides touching the screen, one name each in the controls file.
enum class GameAction {
    SteerLeft,
    SteerRight,
    SwipeUp,
    SwipeDown,
    SwipeLeft,
    SwipeRight,
    Pause,
    StartRace,
    Count
};

// Two keys and one pad button may do an action; Key::None and PadButton::Count leave a slot empty.
struct ActionBinding {
    std::array<engine::Key, 2> keys{engine::Key::None, engine::Key::None};
    engine::PadButton button = engine::PadButton::Count;
    bool operator==(const ActionBinding&) const = default;
};

// The player's controls and accessibility choices, kept in "controls.json" in the data folder beside
// the save files (whose bytes stay as they are). A missing file gives the defaults; a file that cannot
// be read gives the defaults too, and a copy of it is kept as "controls.json.damaged-..." so nothing
// the player wrote is lost; an entry with a wrong value falls back to its default alone.
struct PlayerPreferences {
    std::array<ActionBinding, static_cast<size_t>(GameAction::Count)> bindings;
    bool reducedMotion = false;       // no camera shake, no speed lines, gentler camera moves
    bool colourBlindPalette = false;  // course elements in colours told apart without red and green
    bool largeText = false;
    bool frameRate = false;  // the frame time and rate in a corner of the screen

    static constexpr float kLargeTextScale = 1.3f;
    // Stick travel below this is no steering (worn sticks rest a little off centre).
    static constexpr float kStickDeadZone = 0.2f;

    PlayerPreferences();  // the defaults
    bool operator==(const PlayerPreferences&) const = default;

    ActionBinding& binding(GameAction a) { return bindings[static_cast<size_t>(a)]; }
    const ActionBinding& binding(GameAction a) const { return bindings[static_cast<size_t>(a)]; }

    // Against the current runtime's input. Escape always pauses, whatever the bindings say, so no
    // mapping can lock the player in.
    bool held(GameAction a) const;
    bool pressed(GameAction a) const;

    nlohmann::json toJson() const;
    // Reads what it can; each entry it cannot read is left at its default, with a line in `problems`.
    static PlayerPreferences fromJson(const nlohmann::json& doc, std::vector<std::string>& problems);

    static const char* actionName(GameAction a);
    static std::optional<GameAction> actionFromName(const std::string& name);

    // The file of the current data folder.
    static std::string filePath();
    // Reads `path`; never fails. `notice` says what went wrong, if anything, for the log and the player.
    static PlayerPreferences load(const std::string& path, std::string* notice = nullptr);
    bool save(const std::string& path, std::string& error) const;

    // The choices the game plays with: read from filePath() on first use and again whenever the data
    // folder changes.
    static PlayerPreferences& current();
    // Makes `prefs` current and writes it; false with `error` when the file cannot be written (the
    // choices still hold for this run).
    static bool apply(const PlayerPreferences& prefs, std::string& error);
    static void forget();  // the next current() reads the file again
    // What went wrong reading the current file ("" when nothing did), for the settings screen.
    static const std::string& currentNotice();
};
