#pragma once
#include <string>

// Numbers as the race screens show them: exactly two decimals in the current number format.
std::string twoDecimals(double value);
