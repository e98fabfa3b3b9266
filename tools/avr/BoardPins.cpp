/*
 * Gives the port and bit of each signal for a chip from the PinMap.h constants; the initialisers
 * go by position, so they must keep the field order of BoardPins.
 */
#include "BoardPins.h"

#include "PinMap.h"

std::optional<BoardPins> PinsOf(const std::string& mcu)
{
    if (mcu == "atmega328p") {
        return BoardPins{{ORV_M328P_X_STEP_PORT, ORV_M328P_X_STEP_BIT}, {ORV_M328P_X_DIR_PORT, ORV_M328P_X_DIR_BIT},
                         {ORV_M328P_Y_STEP_PORT, ORV_M328P_Y_STEP_BIT}, {ORV_M328P_Y_DIR_PORT, ORV_M328P_Y_DIR_BIT},
                         {ORV_M328P_PEN_PORT, ORV_M328P_PEN_BIT},       {ORV_M328P_CTS_PORT, ORV_M328P_CTS_BIT}};
    }
    if (mcu == "atmega2560") {
        return BoardPins{{ORV_M2560_X_STEP_PORT, ORV_M2560_X_STEP_BIT}, {ORV_M2560_X_DIR_PORT, ORV_M2560_X_DIR_BIT},
                         {ORV_M2560_Y_STEP_PORT, ORV_M2560_Y_STEP_BIT}, {ORV_M2560_Y_DIR_PORT, ORV_M2560_Y_DIR_BIT},
                         {ORV_M2560_PEN_PORT, ORV_M2560_PEN_BIT},       {ORV_M2560_CTS_PORT, ORV_M2560_CTS_BIT}};
    }
    // Names must match exactly, case included. ParseAvrOptions turns this empty result into its
    // refusal of --mcu.
    return std::nullopt;
}
