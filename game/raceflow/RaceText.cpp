/*
 * Formats through snprintf, so 15.5 becomes "15.50" with the decimal separator of the current C
 * locale.
 */
#include "game/raceflow/RaceText.h"

#include <cstdio>

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
