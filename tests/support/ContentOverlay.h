#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// The shipped content seen through a temporary folder of links, with test files laid over it. Writes
// go to the overlay only: a linked folder on the way is first turned into a folder of links.
class ContentOverlay {
public:
    ContentOverlay();
    // With the files of `folder` laid over; folders both hold are merged one level deep.
    explicit ContentOverlay(const std::filesystem::path& folder);
    ~ContentOverlay();
    ContentOverlay(const ContentOverlay&) = delete;
    ContentOverlay& operator=(const ContentOverlay&) = delete;

    // Writes `text` as the content file `relative`, in place of the shipped one if there is one.
    void write(const std::string& relative, const std::string& text);

    const std::filesystem::path& dir() const { return dir_; }

private:
    void lay(const std::filesystem::path& folder);
    // The overlay folder at `relative`, made a real folder (of links to what it showed) if needed.
    std::filesystem::path unfold(const std::filesystem::path& relative);
    // A link at `relative` to `target`, in place of what stood there.
    void link(const std::filesystem::path& relative, const std::filesystem::path& target);

    std::filesystem::path dir_;
};

}  // namespace testsupport
