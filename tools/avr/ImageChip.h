#pragma once

#include <string>

// The chip an AVR image was built for: from simavr's .mmcu section where the
// image has one, else avr-libc's .signature, else the architecture in the ELF
// flags (avr5 is taken for the ATmega328P and avr6 for the ATmega2560, the
// two boards the harness knows).
struct ImageChip {
    std::string mcu;    // empty when the image does not say
    std::string error;  // the image cannot be read, or is no AVR image
};

ImageChip ChipOfImage(const std::string& elf);
