#pragma once
#include <optional>
#include <string>

// A text member as the save files hold it: a string, or nothing where the file has a null reference
// (the platform's writer leaves one for a member that holds no string). The null is kept, so a record
// read and written again still has it; whoever uses the text decides what a null stands for, and a
// record's documented defaults say what it stands for in the game.
using StoredText = std::optional<std::string>;
