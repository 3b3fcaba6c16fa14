/*
 * Gathers file names, scene names, database keys and coin amounts as compile-time constants,
 * beside one string that can change at run time.
 */
#pragma once
#include <string>

// Fixed names and numbers of the game. API_URL is the one setting among them.
struct Constant {
    // The spelling is part of the file name; altering it would point to a different file.
    static constexpr const char* SETTING_DATA_FILE = "seting.dat";
    static constexpr const char* PLAYER_DATA_FILE = "player.dat";
    static constexpr const char* HOME_SCENE = "_PreLoadScene";
    static constexpr const char* GAME_DATABASE = "GAMEDATA";
    static constexpr const char* DATABASE_DAILY_VERSION = "dailyVersion";
    static constexpr const char* DATABASE_TIMING_VERSION = "timingVersion";
    static constexpr const char* SYSTEM_DATA_FILE = "system.dat";
    static constexpr const char* LEVEL_DATA_FILE = "levels.dat";
    static constexpr const char* GAMEPLAY_SCENE = "GamePlay";
    static constexpr int ADS_COIN_REWARD = 25;
    static constexpr int HINT_COST = 25;
    static constexpr int DAILY_REWARD = 50;
    // Being inline, it is one object shared by the whole program, so an assignment in one source
    // file is seen in the others.
    static inline std::string API_URL = "http://127.0.0.1:8080/api/";
};
