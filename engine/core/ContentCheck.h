#pragma once
#include <string>
#include <vector>

namespace engine {

// Loads every scene of the build list and every template under templates/ without running any
// component hook, and lists each fault (unknown type, unknown field, wrong value type, dangling
// reference, malformed JSON) with its file and JSON path.
std::vector<std::string> contentFaults(const std::string& contentDir);

}  // namespace engine
