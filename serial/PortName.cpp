/*
 * Turns COM names into device paths; a 0 from ComPortNumber makes ResolvePortName keep the name as
 * given.
 */
#include "PortName.h"

#include <cctype>

int ComPortNumber(std::string_view name)
{
    // Leaves one to three digits after the letters, so number cannot pass 999.
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    }
    if (name[3] == '0')
        return 0;
    int number = 0;
    for (const char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    // COM257 passes the length check but gives 0 here.
    return number <= 256 ? number : 0;
}

std::string ResolvePortName(std::string_view name)
{
    const int number = ComPortNumber(name);
    return number == 0 ? std::string(name) : ComPortDevice(number);
}
