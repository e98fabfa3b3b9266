#include "BoardPins.h"

std::optional<BoardPins> PinsOf(const std::string& mcu)
{
    if (mcu == "atmega328p")
        return BoardPins{{'D', 4}, {'D', 7}, {'B', 4}, {'B', 5}, {'B', 3}, {'C', 3}};
    if (mcu == "atmega2560")
        return BoardPins{{'F', 0}, {'F', 1}, {'F', 6}, {'F', 7}, {'B', 5}, {'E', 3}};
    return std::nullopt;
}
