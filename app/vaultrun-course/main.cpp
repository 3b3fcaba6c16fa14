// Builds level scenes from course descriptions. `vaultrun-course --help` lists the commands.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/GameRegistration.h"
#include "game/course/builder/CourseBuilder.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

const char* const kHelp = R"(Usage: vaultrun-course COMMAND [options]

Commands:
  build FILE        build the level scene of one course description and print it
  build-all         build every content/courses/*.json into content/scenes/ (Level_N.json, or the
                    online course's scene)
  check             exit 1 (listing the files) when a committed scene differs from what its
                    description builds
  --help, -h        this text

Options:
  --content-dir DIR content folder for build-all and check (default: the shipped content/ or
                    $VAULTRUN_CONTENT_DIR)

Exit codes: 0 done; 1 a description could not be built or a scene differs; 2 wrong arguments.
)";

int fail(int code, const std::string& reason) {
    std::fprintf(stderr, "vaultrun-course: %s\n", reason.c_str());
    return code;
}

bool readText(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The scene text of one description file, or false with the reason.
bool buildFile(const fs::path& file, std::string& text, std::string& sceneFile, std::string& error) {
    std::string source;
    if (!readText(file, source)) {
        error = file.string() + ": cannot read";
        return false;
    }
    json description = json::parse(source, nullptr, false);
    if (description.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return false;
    }
    course::ojson scene;
    if (!course::CourseBuilder::build(description, scene, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    sceneFile = course::CourseBuilder::fileName(scene["name"].get<std::string>());
    text = course::CourseBuilder::format(scene);
    return true;
}

std::vector<fs::path> descriptions(const fs::path& content) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(content / "courses", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

int buildAll(const fs::path& content, bool checkOnly) {
    std::vector<fs::path> files = descriptions(content);
    if (files.empty()) return fail(1, "no course descriptions in " + (content / "courses").string());
    int differing = 0;
    for (const auto& file : files) {
        std::string text, error, old, sceneFile;
        if (!buildFile(file, text, sceneFile, error)) return fail(1, error);
        fs::path out = content / "scenes" / (sceneFile + ".json");
        if (checkOnly) {
            if (!readText(out, old) || old != text) {
                std::cout << out.string() << " differs from " << file.filename().string() << "\n";
                ++differing;
            }
            continue;
        }
        std::ofstream o(out, std::ios::binary);
        if (!(o << text)) return fail(1, out.string() + ": cannot write");
        std::cout << out.string() << "\n";
    }
    return differing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    registerGameTypes();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command, file, contentDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (a == "--content-dir") {
            if (i + 1 >= args.size()) return fail(2, "--content-dir needs a folder");
            contentDir = args[++i];
        } else if (command.empty()) {
            command = a;
        } else if (command == "build" && file.empty()) {
            file = a;
        } else {
            return fail(2, "unexpected argument '" + a + "' (see vaultrun-course --help)");
        }
    }
    if (contentDir.empty()) contentDir = engine::defaultContentDir();
    if (command == "build") {
        if (file.empty()) return fail(2, "build needs a course description file");
        std::string text, error, sceneFile;
        if (!buildFile(file, text, sceneFile, error)) return fail(1, error);
        std::cout << text;
        return 0;
    }
    if (command == "build-all" || command == "check") {
        if (!file.empty()) return fail(2, command + " takes no file");
        std::error_code ec;
        if (!fs::is_directory(contentDir, ec)) return fail(2, "no content folder '" + contentDir + "'");
        return buildAll(contentDir, command == "check");
    }
    return fail(2, command.empty() ? "no command (see vaultrun-course --help)"
                                   : "unknown command '" + command + "' (see vaultrun-course --help)");
}
