// Builds level scenes from course descriptions. `vaultrun-course --help` lists the commands.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/GameRegistration.h"
#include "game/course/builder/CourseSet.h"

namespace {
namespace fs = std::filesystem;

const char* const kHelp = R"(Usage: vaultrun-course COMMAND [options]

Commands:
  build FILE        build the level scene of one course description and print it
  build-all         build every content/courses/*.json into content/scenes/ (Level_N.json, or the
                    online course's scene); the game's number of levels is the number of
                    Level_N descriptions
  check             exit 1 (listing the files) when a description cannot be built or a committed
                    scene differs from what it builds
  --help, -h        this text

Options:
  --content-dir DIR content folder for build-all and check (default: the shipped content/ or
                    $VAULTRUN_CONTENT_DIR)

Exit codes: 0 done; 1 a description could not be built or a scene differs; 2 wrong arguments.
)";

// Hands back the code it was given, so a caller can print the reason and leave in one `return
// fail(...)`. The reason goes to stderr, which keeps stdout for scene text and file lists.
int fail(int code, const std::string& reason) {
    std::fprintf(stderr, "vaultrun-course: %s\n", reason.c_str());
    return code;
}

// Both modes treat an empty set as a failure, so a check of the wrong folder does not pass just
// because there was nothing to compare. Building stops at the first description that fails, and
// the scenes written before it stay on disk.
int buildAll(const fs::path& content, bool checkOnly) {
    const course::CourseSet set(content);
    if (set.files().empty()) return fail(1, "no course descriptions in " + (content / "courses").string());
    if (checkOnly) {
        const std::vector<std::string> faults = set.faults();
        for (const auto& f : faults) std::cout << f << "\n";
        return faults.empty() ? 0 : 1;
    }
    for (const auto& file : set.files()) {
        course::CourseSet::Built built;
        std::string error;
        if (!set.build(file, built, error)) return fail(1, error);
        // Binary mode keeps the text byte for byte, without the newline translation some platforms
        // apply.
        std::ofstream o(built.scene, std::ios::binary);
        if (!(o << built.text)) return fail(1, built.scene.string() + ": cannot write");
        std::cout << built.scene.string() << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    registerGameTypes();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command, file, contentDir;
    // The first word that is not an option becomes the command, and only `build` accepts a second
    // one. So `build a.json` sets both command and file, while `check a.json` ends here with code
    // 2.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (a == "--content-dir") {
            if (i + 1 >= args.size()) return fail(2, "--content-dir needs a folder");
            // The extra step over the value keeps the loop from reading the folder as the command.
            contentDir = args[++i];
        } else if (command.empty()) {
            command = a;
        } else if (command == "build" && file.empty()) {
            file = a;
        } else {
            return fail(2, "unexpected argument '" + a + "' (see vaultrun-course --help)");
        }
    }
    // An empty value for the option counts as not given and also takes the default. `build` never
    // uses the folder.
    if (contentDir.empty()) contentDir = engine::defaultContentDir();
    if (command == "build") {
        if (file.empty()) return fail(2, "build needs a course description file");
        std::string text, error;
        if (!course::CourseSet::buildAlone(file, text, error)) return fail(1, error);
        std::cout << text;
        return 0;
    }
    if (command == "build-all" || command == "check") {
        if (!file.empty()) return fail(2, command + " takes no file");
        // With an error_code, a path that cannot be examined gives false instead of throwing, so
        // it ends in the same message as a missing folder.
        std::error_code ec;
        if (!fs::is_directory(contentDir, ec)) return fail(2, "no content folder '" + contentDir + "'");
        return buildAll(contentDir, command == "check");
    }
    return fail(2, command.empty() ? "no command (see vaultrun-course --help)"
                                   : "unknown command '" + command + "' (see vaultrun-course --help)");
}
