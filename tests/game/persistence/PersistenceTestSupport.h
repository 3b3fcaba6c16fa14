/*
 * Gives the persistence tests whole-file byte reads and writes, access to the stored fixtures, and
 * one shared library name to encode with.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/DataPath.h"
#include "game/persistence/SaveEncoder.h"
#include "support/TempDataDir.h"

namespace persistence_test {

// The save files written by an independent implementation, kept in tests/fixtures/nrbf.
inline std::string fixturePath(const std::string& name) {
    return std::string(VAULTRUN_TESTS_DIR) + "/fixtures/nrbf/" + name;
}

inline std::vector<std::uint8_t> fixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    // The failure is not fatal: the caller still gets an empty vector and runs on, so a test that
    // needs the bytes has to check for that.
    if (!in) ADD_FAILURE() << "no fixture " << fixturePath(name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    // No failure is recorded here: a path that cannot be opened reads as empty, just like an empty
    // file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline const std::string& gameLibrary() {
    // Built on the first call and then shared by reference.
    static const std::string name = SaveEncoder::libraryName("GameScripts");
    return name;
}

using TempDataDir = testsupport::TempDataDir;

}  // namespace persistence_test
