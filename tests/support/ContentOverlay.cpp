/*
 * Builds a temporary folder whose entries start as links into the shipped content, and replaces
 * links with real folders or files only where a test differs. Before anything goes inside a linked
 * folder, unfold makes that folder real, which keeps the changes out of the shipped tree.
 */
#include "support/ContentOverlay.h"

#include <fstream>

#include "support/TempDataDir.h"

namespace testsupport {

namespace fs = std::filesystem;

ContentOverlay::ContentOverlay() : dir_(uniqueTempDir("content")) {
    for (const auto& e : fs::directory_iterator(VAULTRUN_CONTENT_DIR)) link(e.path().filename(), e.path());
}

ContentOverlay::ContentOverlay(const fs::path& folder) : ContentOverlay() {
    lay(folder);
}

ContentOverlay::~ContentOverlay() {
    std::error_code ec;
    // remove_all deletes links without following them, and the error code keeps the destructor
    // from throwing.
    fs::remove_all(dir_, ec);
}

void ContentOverlay::write(const std::string& relative, const std::string& text) {
    const fs::path file = fs::path(relative);
    const fs::path at = unfold(file.parent_path()) / file.filename();
    // Never through a link: that would write the shipped file.
    fs::remove(at);
    std::ofstream(at) << text;
}

void ContentOverlay::lay(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder)) {
        const fs::path name = e.path().filename();
        if (!e.is_directory()) {
            link(name, e.path());
            continue;
        }
        unfold(name);
        // Deeper folders are not merged: a/b in `folder` replaces the shipped a/b whole, as one
        // link.
        for (const auto& f : fs::directory_iterator(e.path())) link(name / f.path().filename(), f.path());
    }
}

fs::path ContentOverlay::unfold(const fs::path& relative) {
    fs::path at = dir_;
    // For "ui/icons", ui becomes a folder of links first, then the link at ui/icons is opened the
    // same way.
    for (const fs::path& part : relative) {
        at /= part;
        if (fs::is_symlink(at)) {
            const fs::path shown = fs::read_symlink(at);
            fs::remove(at);
            fs::create_directory(at);
            for (const auto& e : fs::directory_iterator(shown))
                fs::create_symlink(e.path(), at / e.path().filename());
        } else {
            fs::create_directories(at);
        }
    }
    return at;
}

void ContentOverlay::link(const fs::path& relative, const fs::path& target) {
    const fs::path at = dir_ / relative;
    fs::remove_all(at);
    fs::create_symlink(target, at);
}

}  // namespace testsupport
