/*
 * Holds all notices in one static object that every function reaches through notices(), so a
 * change of data path is noticed on whichever call comes next. Recoveries are only appended, with
 * a count of those already told, while failures hold at most one text per path.
 */
#include "game/persistence/SaveNotices.h"

#include <algorithm>
#include <utility>

#include "engine/platform/DataPath.h"

namespace {

struct Notices {
    std::string dataPath;
    std::vector<std::string> recoveries;
    // Recoveries before this index were handed out by takeUntold; with three stored and two told,
    // the next call returns only the third.
    std::size_t told = 0;
    std::vector<std::pair<std::string, std::string>> failures;  // path, text
};

Notices& notices() {
    static Notices n;
    const std::string& current = engine::DataPath::persistentDataPath();
    if (n.dataPath != current) n = Notices{current, {}, 0, {}};
    return n;
}

}  // namespace

void SaveNotices::recovered(std::string text) {
    notices().recoveries.push_back(std::move(text));
}

void SaveNotices::saveFailed(const std::string& path, std::string text) {
    auto& f = notices().failures;
    // Replacing the text in place keeps the file at the position of its first failure, which is
    // the order failures() returns.
    auto it = std::find_if(f.begin(), f.end(), [&](const auto& entry) { return entry.first == path; });
    if (it != f.end())
        it->second = std::move(text);
    else
        f.emplace_back(path, std::move(text));
}

void SaveNotices::saved(const std::string& path) {
    auto& f = notices().failures;
    f.erase(std::remove_if(f.begin(), f.end(), [&](const auto& entry) { return entry.first == path; }),
            f.end());
}

std::vector<std::string> SaveNotices::takeUntold() {
    Notices& n = notices();
    std::vector<std::string> untold(n.recoveries.begin() + std::ptrdiff_t(n.told), n.recoveries.end());
    n.told = n.recoveries.size();
    return untold;
}

const std::vector<std::string>& SaveNotices::recoveries() {
    return notices().recoveries;
}

std::vector<std::string> SaveNotices::failures() {
    std::vector<std::string> out;
    for (const auto& [path, text] : notices().failures) out.push_back(text);
    return out;
}

bool SaveNotices::allSaved() {
    return notices().failures.empty();
}
