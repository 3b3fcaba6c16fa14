#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace course {

// The course descriptions of a content folder (courses/*.json) and the level scenes they build
// (scenes/<name>.json). The game's number of levels is the number of descriptions named Level_N.
class CourseSet {
public:
    explicit CourseSet(std::filesystem::path contentDir);

    // The description files, in name order.
    const std::vector<std::filesystem::path>& files() const { return files_; }
    int levelCount() const { return levelCount_; }

    struct Built {
        std::filesystem::path scene;  // where its scene goes
        std::string text;             // the scene file's text
    };
    // One description built as part of the set; false with "<file>: reason".
    bool build(const std::filesystem::path& file, Built& out, std::string& error) const;
    // Every fault, one line each: a description that cannot be built, a committed scene that is not
    // what its description builds.
    std::vector<std::string> faults() const;

    // A description file built on its own (its "maxLevel" stands).
    static bool buildAlone(const std::filesystem::path& file, std::string& text, std::string& error);

private:
    static bool buildWith(const std::filesystem::path& file, int levelCount,
                          const std::filesystem::path& content, Built& out, std::string& error);

    std::filesystem::path content_;
    std::vector<std::filesystem::path> files_;
    int levelCount_ = 0;
};

}  // namespace course
