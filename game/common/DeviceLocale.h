#pragma once
#include <optional>
#include <string>

namespace BaseCommon {

// The separators of the device's current number and date formats. Read once from the process's
// locale settings (LC_ALL, LC_NUMERIC, LC_TIME, LANG); a platform layer or a test may set them.
class DeviceLocale {
public:
    static std::string decimalSeparator();
    static std::string dateSeparator();
    // Overrides; an empty optional goes back to the process's locale.
    static void setDecimalSeparator(std::optional<std::string> separator);
    static void setDateSeparator(std::optional<std::string> separator);

    // A number printed in the C locale ("16.7") with the device's decimal separator.
    static std::string localiseNumber(const std::string& cNumber);
};

}  // namespace BaseCommon
