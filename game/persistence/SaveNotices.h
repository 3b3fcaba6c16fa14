#pragma once
#include <string>
#include <vector>

// What the player must be told about the save files, gathered by SaveSystem for the screens' notice
// panels and the headless report: each file that could not be read and what became of it (told once),
// and each file whose latest save failed (told until a save of it goes through). The notices belong to
// one persistent data path; they start empty again when that path changes. Main thread only.
class SaveNotices {
public:
    static void recovered(std::string text);
    static void saveFailed(const std::string& path, std::string text);
    static void saved(const std::string& path);

    // The recovery notices no panel has shown yet; taking them marks them told.
    static std::vector<std::string> takeUntold();
    // Every recovery notice of this run, told or not.
    static const std::vector<std::string>& recoveries();
    // One line per file whose latest save failed, in the order they first failed.
    static std::vector<std::string> failures();
    static bool allSaved();
};
