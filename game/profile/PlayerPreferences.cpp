/*
 * Answers input queries from a player's control bindings and keeps them, with four on/off options,
 * in a JSON file. The session works from one cached set, held with its file path and load notice:
 * current() fills it on first use or when the path changes, apply() replaces it and writes the
 * file, and forget() empties it. load() starts from the built-in defaults, overlays what fromJson
 * can read, and moves a damaged file aside before writing a readable one in its place.
 */
#include "game/profile/PlayerPreferences.h"

#include <filesystem>
#include <span>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/persistence/SaveFile.h"

using engine::Key;
using engine::PadButton;
using nlohmann::json;

namespace {

// Indexed by the GameAction value, so the order must follow the enum; the assertion below checks
// only the count. These are also the keys in the controls file: after a rename, an older file's
// entry is reported as an unknown action and that action falls back to its default.
constexpr const char* kActionNames[] = {"steerLeft", "steerRight", "swipeUp", "swipeDown",
                                        "swipeLeft", "swipeRight", "pause",   "startRace"};
static_assert(std::size(kActionNames) == static_cast<size_t>(GameAction::Count));

// Larger than any real controls file; a bigger one is damaged.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The path is kept so that current() can tell when the data folder has changed and the cached set
// belongs to another file.
struct Loaded {
    std::string path;
    PlayerPreferences prefs;
    std::string notice;
};
// Empty until the first current() or apply(), and again after forget().
std::optional<Loaded>& loaded() {
    static std::optional<Loaded> value;
    return value;
}

}  // namespace

PlayerPreferences::PlayerPreferences() {
    // Two actions may share an input: A and Left both steer and swipe left, and pad button A both
    // swipes down and starts the race. Nothing here requires bindings to be unique.
    auto set = [this](GameAction a, Key k1, Key k2, PadButton b) { binding(a) = ActionBinding{{k1, k2}, b}; };
    set(GameAction::SteerLeft, Key::A, Key::Left, PadButton::DpadLeft);
    set(GameAction::SteerRight, Key::D, Key::Right, PadButton::DpadRight);
    set(GameAction::SwipeUp, Key::W, Key::Up, PadButton::Y);
    set(GameAction::SwipeDown, Key::S, Key::Down, PadButton::A);
    set(GameAction::SwipeLeft, Key::A, Key::Left, PadButton::X);
    set(GameAction::SwipeRight, Key::D, Key::Right, PadButton::B);
    set(GameAction::Pause, Key::Escape, Key::Back, PadButton::Start);
    set(GameAction::StartRace, Key::Space, Key::Enter, PadButton::A);
}

bool PlayerPreferences::held(GameAction a) const {
    engine::Input* in = engine::Input::currentOrNull();
    // The range check must come before binding(a), since Count is not an action with a binding.
    if (!in || a >= GameAction::Count) return false;
    const ActionBinding& b = binding(a);
    for (Key k : b.keys)
        if (k != Key::None && in->keyHeld(k)) return true;
    // Escape pauses whatever the file binds, so a player who rebinds pause can still reach it.
    if (a == GameAction::Pause && in->keyHeld(Key::Escape)) return true;
    return b.button != PadButton::Count && in->padButtonHeld(b.button);
}

bool PlayerPreferences::pressed(GameAction a) const {
    engine::Input* in = engine::Input::currentOrNull();
    if (!in || a >= GameAction::Count) return false;
    const ActionBinding& b = binding(a);
    for (Key k : b.keys)
        if (k != Key::None && in->keyPressedThisFrame(k)) return true;
    // Same fixed Escape as in held(); the two must agree on what counts as pause.
    if (a == GameAction::Pause && in->keyPressedThisFrame(Key::Escape)) return true;
    return b.button != PadButton::Count && in->padButtonPressedThisFrame(b.button);
}

const char* PlayerPreferences::actionName(GameAction a) {
    auto i = static_cast<size_t>(a);
    // "none" is for out-of-range values only; actionFromName does not accept it.
    return i < std::size(kActionNames) ? kActionNames[i] : "none";
}

std::optional<GameAction> PlayerPreferences::actionFromName(const std::string& name) {
    for (size_t i = 0; i < std::size(kActionNames); ++i)
        if (name == kActionNames[i]) return static_cast<GameAction>(i);
    return std::nullopt;
}

json PlayerPreferences::toJson() const {
    json controls = json::object();
    for (size_t i = 0; i < bindings.size(); ++i) {
        const ActionBinding& b = bindings[i];
        json keys = json::array();
        // Empty key slots are left out, so a binding with only its second key set is written as a
        // list of one and read back as the first key.
        for (Key k : b.keys)
            if (k != Key::None) keys.push_back(engine::keyName(k));
        controls[kActionNames[i]] = {
            {"keys", keys},
            {"button", b.button == PadButton::Count ? json(nullptr) : json(engine::padButtonName(b.button))}};
    }
    return {{"version", 1},
            {"controls", controls},
            {"reducedMotion", reducedMotion},
            {"colourBlindPalette", colourBlindPalette},
            {"largeText", largeText},
            {"frameRate", frameRate}};
}

// Reads leniently: each part that is missing or unreadable keeps its default. Missing parts are
// silent, while unreadable ones add a line to problems, which makes load() set the file aside.
PlayerPreferences PlayerPreferences::fromJson(const json& doc, std::vector<std::string>& problems) {
    PlayerPreferences p;
    if (!doc.is_object()) {
        problems.push_back("it is not a JSON object");
        return p;
    }
    for (const char* flag : {"reducedMotion", "colourBlindPalette", "largeText", "frameRate"}) {
        auto it = doc.find(flag);
        if (it == doc.end()) continue;
        // The last arm takes any name not tested before it, so a flag added to the list needs its
        // own arm or it would overwrite frameRate.
        bool& target = std::string(flag) == "reducedMotion"        ? p.reducedMotion
                       : std::string(flag) == "colourBlindPalette" ? p.colourBlindPalette
                       : std::string(flag) == "largeText"          ? p.largeText
                                                                   : p.frameRate;
        if (it->is_boolean())
            target = it->get<bool>();
        else
            problems.push_back(std::string("\"") + flag + "\" is not true or false");
    }
    auto controls = doc.find("controls");
    if (controls == doc.end()) return p;
    if (!controls->is_object()) {
        problems.push_back("\"controls\" is not an object");
        return p;
    }
    for (auto& [name, entry] : controls->items()) {
        std::optional<GameAction> action = actionFromName(name);
        if (!action) {
            problems.push_back("unknown action \"" + name + "\"");
            continue;
        }
        ActionBinding b;  // everything read, or the default stays
        // Once ok turns false the later steps are skipped, so one bad key or button rejects the
        // whole entry and the action keeps both its default keys and its default button.
        bool ok = entry.is_object();
        auto keys = ok ? entry.find("keys") : entry.end();
        if (ok && keys != entry.end()) {
            // The size is checked before the loop because b.keys has a fixed number of slots. A
            // list that is too long is refused, not cut short.
            ok = keys->is_array() && keys->size() <= b.keys.size();
            for (size_t i = 0; ok && i < keys->size(); ++i) {
                const json& k = (*keys)[i];
                b.keys[i] = k.is_string() ? engine::keyFromName(k.get<std::string>()) : Key::None;
                ok = b.keys[i] != Key::None;
            }
        }
        auto button = ok ? entry.find("button") : entry.end();
        // toJson writes null for an action without a pad button, so null is accepted here and is
        // not a problem.
        if (ok && button != entry.end() && !button->is_null()) {
            b.button = button->is_string() ? engine::padButtonFromName(button->get<std::string>())
                                           : PadButton::Count;
            ok = b.button != PadButton::Count;
        }
        if (ok)
            p.binding(*action) = b;
        else
            problems.push_back("the controls of \"" + name + "\" cannot be read");
    }
    return p;
}

std::string PlayerPreferences::filePath() {
    return engine::DataPath::persistentDataPath() + "/controls.json";
}

PlayerPreferences PlayerPreferences::load(const std::string& path, std::string* notice) {
    // No file is the normal first start: defaults, no notice, and nothing is written.
    if (!SaveFile::present(path)) return {};
    std::string error;
    std::vector<std::string> problems;
    PlayerPreferences prefs;
    if (auto bytes = SaveFile::read(path, kMaxFileBytes, error)) {
        // The final false turns exceptions off, so bad text gives a discarded value to test
        // instead of a throw.
        json doc = json::parse(bytes->begin(), bytes->end(), nullptr, false);
        if (doc.is_discarded())
            problems.push_back("it is not valid JSON");
        else
            prefs = fromJson(doc, problems);
    } else {
        problems.push_back(error);
    }
    if (problems.empty()) return prefs;

    // Only the first problem is spelled out; three problems end in "(and 2 more)".
    std::string text = "controls.json: " + problems.front();
    if (problems.size() > 1) text += " (and " + std::to_string(problems.size() - 1) + " more)";
    // Kept aside before anything can overwrite it; what could be read still holds.
    std::string copyError;
    // The new file is written only if the move worked. Otherwise the damaged one stays in place
    // and is reported again at the next load.
    if (auto aside = SaveFile::moveAside(path, copyError)) {
        std::string restoreError;
        if (!prefs.save(path, restoreError)) engine::Log::warning(restoreError);
        text += "; it was kept as " + std::filesystem::path(*aside).filename().string() +
                " and the rest are the defaults";
    } else {
        text += "; the rest are the defaults (" + copyError + ")";
    }
    engine::Log::warning(text);
    // Written only when there was a problem, so the caller should pass in an empty string.
    if (notice) *notice = text;
    return prefs;
}

bool PlayerPreferences::save(const std::string& path, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string text = toJson().dump(2) + "\n";
    auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return SaveFile::write(path, std::span<const std::uint8_t>(data, text.size()), error);
}

// The reference points into the cache and must not be used after forget(). Changes made through it
// last for the session but reach the file only through save() or apply().
PlayerPreferences& PlayerPreferences::current() {
    std::string path = filePath();
    if (!loaded() || loaded()->path != path) {
        std::string notice;
        PlayerPreferences prefs = load(path, &notice);
        loaded() = Loaded{path, prefs, notice};
    }
    return loaded()->prefs;
}

bool PlayerPreferences::apply(const PlayerPreferences& prefs, std::string& error) {
    std::string path = filePath();
    // Cached before the write, so the new settings hold for this session even if saving fails;
    // false means only that they were not stored. Any earlier load notice is dropped.
    loaded() = Loaded{path, prefs, ""};
    if (prefs.save(path, error)) return true;
    engine::Log::warning("controls.json: " + error);
    return false;
}

void PlayerPreferences::forget() {
    loaded().reset();
}

const std::string& PlayerPreferences::currentNotice() {
    // Called for its effect: it makes sure the cache is filled for the present path before the
    // notice is read from it.
    current();
    return loaded()->notice;
}
