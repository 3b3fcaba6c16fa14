#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Whole-file reads and crash-safe writes for the save files. Neither logs; callers report `error`.
class SaveFile {
public:
    // The file's bytes, or nothing with `error` set when it cannot be opened or read or is larger than
    // `maxBytes` (checked before anything is allocated).
    static std::optional<std::vector<std::uint8_t>> read(const std::string& path, std::size_t maxBytes,
                                                         std::string& error);

    // Replaces the file with `bytes`: writes a temporary file in the same folder, flushes it to the
    // device, then renames it over `path`. On any failure the temporary file is removed, the old file
    // is left exactly as it was, `error` says why and the result is false.
    static bool write(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
};
