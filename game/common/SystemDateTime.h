#pragma once
#include <ctime>
#include <functional>
#include <string>

// The device's local date.
class SystemDateTime {
public:
    // "dd/MM/yyyy" with the device's date separator in place of the slashes: "05/03/2024", "05.03.2024".
    static std::string GetCurrentDateTime();
    static int GetMonth();  // 1-12
    static int GetYear();
    static int GetDay();  // 1-31

    // The clock read (seconds since the epoch); the system clock when none is set.
    static void setClock(std::function<std::time_t()> clock);

private:
    static std::tm now();
};
