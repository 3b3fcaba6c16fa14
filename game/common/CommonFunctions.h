#pragma once
#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class Canvas;
class Toggle;
}  // namespace engine::ui

namespace BaseCommon {

// The member names of an enumeration, for ParseEnum. Specialise per enumeration:
//   template <> struct EnumNames<Side> {
//       static constexpr std::pair<std::string_view, Side> members[] = {{"LEFT", Side::LEFT}, ...};
//   };
template <class T>
struct EnumNames;

// Small stateless helpers for screens and services.
class CommonFunctions {
public:
    // Destroys every child's scene object at the end of the frame; until then the children are
    // still there, counted and visible.
    static void DeleteAllChildren(engine::Transform* parent);
    // The same, returning `transform` for chaining.
    static engine::Transform* ClearChilds(engine::Transform* transform);

    // The point on the canvas plane that lies over `worldPos` as the main camera sees it (z = 0);
    // the origin when there is no canvas or no main camera.
    static engine::vec3 WorldToUISpace(engine::ui::Canvas* parentCanvas, const engine::vec3& worldPos);

    // Every listed button click and toggle change plays SoundController's click sound from its start.
    // Nothing when no SoundController exists at the call. Calling it twice plays twice.
    static void AddBtnSound(const std::vector<engine::ui::Button*>& buttons,
                            const std::vector<engine::ui::Toggle*>& toggles);

    // The member named by `value` (any letter case, surrounding blanks ignored) or whose number it
    // is; `defaultValue` when the text is empty or names no member.
    template <class T>
    static T ParseEnum(const std::string& value, T defaultValue) {
        static_assert(std::is_enum_v<T>, "ParseEnum reads enumerations");
        const std::string_view text = trimmed(value);
        if (text.empty()) return defaultValue;
        using U = std::underlying_type_t<T>;
        long long number = 0;
        const char* end = text.data() + text.size();
        const char* first = text.data() + (text.front() == '+' ? 1 : 0);
        const bool numeric = std::from_chars(first, end, number).ptr == end && first != end;
        for (const auto& [name, member] : EnumNames<T>::members) {
            if (numeric ? static_cast<long long>(static_cast<U>(member)) == number : equalsIgnoringCase(name, text))
                return member;
        }
        return defaultValue;
    }

    // The value stored under `key` (also when that value is none), else `defaultValue`; one look-up.
    template <class Map>
    static typename Map::mapped_type GetValue(const Map& dict, const typename Map::key_type& key,
                                              const typename Map::mapped_type& defaultValue) {
        auto it = dict.find(key);
        return it != dict.end() ? it->second : defaultValue;
    }

    // A T built from the JSON text of the file at `path` by the engine's field reader: the fields T
    // describes are filled by name, the rest keep their defaults, unknown keys are ignored. None, and
    // an error logged, when the file cannot be read or is no JSON object.
    template <class T>
    static std::optional<T> ImportJson(const std::string& path) {
        std::string error;
        std::optional<engine::json> doc = readJsonFile(path, error);
        if (doc) {
            T value{};
            engine::Fields reader = engine::Fields::reader(*doc, nullptr, nullptr);
            value.describe(reader);
            if (reader.errors().empty()) return value;
            error = reader.errors().front();
        }
        engine::Log::error("ImportJson '" + path + "': " + error);
        return std::nullopt;
    }

    // A timed routine that downloads the text at the address `path`: it waits for the GET request,
    // then hands `current` the response body (also for an error status), or on a network error logs
    // "Error: " with the request's error and hands it "Network error"; on its next resumption it
    // releases the request and ends. Start it on the component that should own it.
    static engine::Routine DownloadText(std::string path, std::function<void(const std::string&)> current);

private:
    static std::optional<engine::json> readJsonFile(const std::string& path, std::string& error);
    static std::string_view trimmed(std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    }
    static bool equalsIgnoringCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }
};

}  // namespace BaseCommon
