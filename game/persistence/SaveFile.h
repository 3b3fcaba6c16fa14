#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Whole-file reads and crash-safe writes for the save files, and the moves around them. Only regular
// files are ever opened, and never in a way that can block: a pipe, a device or a folder where a file
// should be is an error like any other. Nothing here logs; callers report `error`, a sentence that
// names the file. Where given, `reason` gets the short cause alone ("No space left on device").
class SaveFile {
public:
    // The file's bytes, or nothing with `error` set when it cannot be opened or read, is not a regular
    // file or is larger than `maxBytes` (checked before anything is allocated).
    static std::optional<std::vector<std::uint8_t>> read(const std::string& path, std::size_t maxBytes,
                                                         std::string& error);

    // Replaces the file with `bytes`: writes a temporary file in the same folder, flushes it to the
    // device, then renames it over `path`. Something other than a regular file at `path` is left alone
    // and is an error. On any failure the temporary file is removed, the old file is left exactly as it
    // was, `error` says why and the result is false.
    static bool write(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                      std::string* reason = nullptr);

    // Makes `backup` a copy of the regular file `path` in one step: a reader sees the old backup or
    // the new one, never a part.
    static bool keepAsBackup(const std::string& path, const std::string& backup, std::string& error);

    // Renames whatever is at `path` (file, folder, pipe...) to "<path>.damaged-<local date>-<time>"
    // (a number added when that is taken) and returns the new path.
    static std::optional<std::string> moveAside(const std::string& path, std::string& error);

    // Removes the temporary files that writes of these files left in `folder` when their process was
    // killed (a process still running keeps its own). Returns the names removed.
    static std::vector<std::string> removeLeftovers(const std::string& folder,
                                                    const std::vector<std::string>& names);

    // Whether anything (of any kind, a dangling link included) is at `path`.
    static bool present(const std::string& path);
};
