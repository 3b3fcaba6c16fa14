/*
 * Reads a content folder's level descriptions, turns them into scene text and compares that text
 * with the scene files on disk. The constructor lists the descriptions and counts the levels once,
 * and build and faults go by that list and count, so a description added later is not seen. Both
 * ways of building go through buildWith, which reads, parses, builds and formats in that order and
 * puts the file's path before the reason when a step fails. Nothing here writes a file.
 */
#include "game/course/builder/CourseSet.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/course/builder/CourseBuilder.h"

namespace course {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk, since faults compares the text byte for byte.
// False leaves out untouched.
bool readText(const fs::path& file, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

CourseSet::CourseSet(fs::path contentDir) : content_(std::move(contentDir)) {
    std::error_code ec;
    // With an error code a missing courses folder gives an empty set instead of an exception.
    for (const auto& e : fs::directory_iterator(content_ / "courses", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files_.push_back(e.path());
    // Directory order is unspecified; sorting keeps the order of files and faults the same between
    // runs.
    std::sort(files_.begin(), files_.end());
    std::vector<std::string> names;
    for (const auto& f : files_) names.push_back(f.filename().string());
    levelCount_ = CourseBuilder::levelCount(names);
}

bool CourseSet::buildWith(const fs::path& file, int levelCount, const fs::path& content, Built& out,
                          std::string& error) {
    std::string source;
    if (!readText(file, source)) {
        error = file.string() + ": cannot read";
        return false;
    }
    // Without exceptions a syntax error comes back as a discarded value, tested next.
    const nlohmann::json description = nlohmann::json::parse(source, nullptr, false);
    if (description.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return false;
    }
    ojson scene;
    if (!CourseBuilder::build(description, scene, error, levelCount)) {
        error = file.string() + ": " + error;
        return false;
    }
    out.scene = content / "scenes" / (CourseBuilder::fileName(scene["name"].get<std::string>()) + ".json");
    out.text = CourseBuilder::format(scene);
    return true;
}

bool CourseSet::build(const fs::path& file, Built& out, std::string& error) const {
    return buildWith(file, levelCount_, content_, out, error);
}

// A level count of 0 lets the description's own "maxLevel" stand; the scene path is not needed, so
// the content folder is left empty.
bool CourseSet::buildAlone(const fs::path& file, std::string& text, std::string& error) {
    Built built;
    if (!buildWith(file, 0, {}, built, error)) return false;
    text = std::move(built.text);
    return true;
}

std::vector<std::string> CourseSet::faults() const {
    std::vector<std::string> out;
    for (const auto& file : files_) {
        Built built;
        std::string error, committed;
        if (!build(file, built, error)) {
            out.push_back(error);
            // The reason already names the file, and there is no text to compare.
            continue;
        }
        if (!readText(built.scene, committed))
            out.push_back(built.scene.string() + ": missing (built from " + file.filename().string() +
                          "; run vaultrun-course build-all)");
        else if (committed != built.text)
            out.push_back(built.scene.string() + ": differs from what " + file.filename().string() +
                          " builds (run vaultrun-course build-all)");
    }
    return out;
}

}  // namespace course
