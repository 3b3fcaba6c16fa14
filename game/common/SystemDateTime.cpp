/*
 * Turns the clock's seconds into local calendar values; the date string and the single-number
 * getters all go through now(), so a clock installed with setClock governs them alike.
 */
#include "game/common/SystemDateTime.h"

#include <cstdio>

#include "game/common/DeviceLocale.h"

namespace {

std::function<std::time_t()>& clockOverride() {
    static std::function<std::time_t()> clock;
    return clock;
}

}  // namespace

void SystemDateTime::setClock(std::function<std::time_t()> clock) { clockOverride() = std::move(clock); }

std::tm SystemDateTime::now() {
    const std::time_t t = clockOverride() ? clockOverride()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string SystemDateTime::GetCurrentDateTime() {
    // One reading serves all three parts, so they belong to the same day even around midnight.
    const std::tm t = now();
    const std::string sep = BaseCommon::DeviceLocale::dateSeparator();
    char day[16], month[16], year[16];
    std::snprintf(day, sizeof day, "%02d", t.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900: March 2024 is held as 2 and 124 and printed as
    // "03" and "2024".
    std::snprintf(month, sizeof month, "%02d", t.tm_mon + 1);
    std::snprintf(year, sizeof year, "%04d", t.tm_year + 1900);
    return std::string(day) + sep + month + sep + year;
}

int SystemDateTime::GetMonth() { return now().tm_mon + 1; }
int SystemDateTime::GetYear() { return now().tm_year + 1900; }
int SystemDateTime::GetDay() { return now().tm_mday; }
