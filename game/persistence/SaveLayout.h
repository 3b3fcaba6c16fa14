#pragma once
#include <string_view>

// The fixed bytes of the game's three records as the writer lays them out: the parts of each class
// record between its object id and its library id. The typed encoder copies them and the typed decoder
// compares against them, so both follow one description of the files.
namespace save_layout {

using namespace std::string_view_literals;

// clang-format off
// Type name of the class, member count, member names, member kinds; then the list's type name.
inline constexpr std::string_view kDataClass =
    "\x04" "Data" "\x06\0\0\0" "\x08" "username" "\x0c" "skinMaterial" "\x0d" "shirtMaterial"
    "\x0d" "shortMaterial" "\x09" "lastLevel" "\x0e" "levelsUnlocked" "\x01\x01\x01\x01\x01\x03"sv;

// The level list after its type name: members, kinds and the array's class name; then its library.
inline constexpr std::string_view kListMembers =
    "\x03\0\0\0" "\x06" "_items" "\x05" "_size" "\x08" "_version" "\x04\x00\x00" "\x0f" "LevelItemData[]"sv;
inline constexpr std::string_view kListPrimitives = "\x08\x08"sv;
inline constexpr std::string_view kListTypePrefix = "System.Collections.Generic.List`1[[LevelItemData, "sv;
inline constexpr std::string_view kListTypeSuffix = "]]"sv;

// The array after its id: single dimension, rank 1; after its length: element kind and class name.
inline constexpr std::string_view kArrayShape = "\x00" "\x01\0\0\0"sv;
inline constexpr std::string_view kArrayElement = "\x04" "\x0d" "LevelItemData"sv;

inline constexpr std::string_view kItemClass = "\x0d" "LevelItemData" "\x01\0\0\0" "\x08" "bestTime" "\x01"sv;

inline constexpr std::string_view kSettingClass =
    "\x14" "GameData+SettingData" "\x04\0\0\0" "\x05" "isBgm" "\x05" "isSfx" "\x06" "skybox"
    "\x0a" "enviroment" "\0\0\0\0" "\x01\x01\x08\x08"sv;

inline constexpr std::string_view kPlayerClass =
    "\x13" "GameData+PlayerData" "\x03\0\0\0" "\x05" "money" "\x0b" "currentSkin" "\x0d" "currentWeapon"
    "\x00\x01\x01" "\x08"sv;

// Header id, major and minor version, after the root id.
inline constexpr std::string_view kHeaderTail = "\xff\xff\xff\xff" "\x01\0\0\0" "\0\0\0\0"sv;
// clang-format on

inline constexpr int kDataMembers = 6;
inline constexpr int kListMemberCount = 3;
inline constexpr int kItemMembers = 1;
inline constexpr int kSettingMembers = 4;
inline constexpr int kPlayerMembers = 3;

}  // namespace save_layout
