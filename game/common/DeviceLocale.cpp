/*
 * Answers which decimal and date separators apply and rewrites C-locale numbers to match. An
 * override set by a caller comes first; otherwise the value comes from the locale settings, read
 * on first need and kept, so a later change of the environment is not seen. Clearing an override
 * brings those kept values back.
 */
#include "game/common/DeviceLocale.h"

#include <langinfo.h>
#include <locale.h>

namespace BaseCommon {

namespace {

std::optional<std::string>& decimalOverride() {
    static std::optional<std::string> value;
    return value;
}
std::optional<std::string>& dateOverride() {
    static std::optional<std::string> value;
    return value;
}

// The defaults stand for whatever the locale does not give, such as when newlocale fails.
struct Separators {
    std::string decimal = ".";
    std::string date = "/";
};

// What the environment names, without touching the process-wide locale.
Separators fromEnvironment() {
    Separators s;
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
        if (const char* radix = nl_langinfo_l(RADIXCHAR, numeric); radix && *radix) s.decimal = radix;
        freelocale(numeric);
    }
    if (locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
        // The separator is the first character of the short date pattern that is no field ("%d.%m.%Y").
        if (const char* pattern = nl_langinfo_l(D_FMT, time))
            for (const char* p = pattern; *p; ++p) {
                // A '%' and the character after it are skipped together, so "%d.%m.%Y" gives ".";
                // a '%' that ends the pattern stops the walk before it passes the terminator.
                if (*p == '%') {
                    if (!*++p) break;
                    continue;
                }
                s.date = std::string(1, *p);
                break;
            }
        freelocale(time);
    }
    return s;
}

const Separators& environment() {
    static const Separators s = fromEnvironment();
    return s;
}

}  // namespace

std::string DeviceLocale::decimalSeparator() { return decimalOverride().value_or(environment().decimal); }
std::string DeviceLocale::dateSeparator() { return dateOverride().value_or(environment().date); }
void DeviceLocale::setDecimalSeparator(std::optional<std::string> separator) { decimalOverride() = std::move(separator); }
void DeviceLocale::setDateSeparator(std::optional<std::string> separator) { dateOverride() = std::move(separator); }

std::string DeviceLocale::localiseNumber(const std::string& cNumber) {
    const std::string separator = decimalSeparator();
    if (separator == ".") return cNumber;
    std::string out;
    for (char c : cNumber) {
        // The separator is a string because a radix may take several bytes; with "," the text
        // "16.7" becomes "16,7".
        if (c == '.') out += separator;
        else out += c;
    }
    return out;
}

}  // namespace BaseCommon
