/*
 * Reads an ELF image through libelf and works out which AVR chip it is for. One pass over the
 * sections collects what .mmcu and .signature say, and the choice is made afterwards, so section
 * order does not matter. Failures come back as text in the result, and everything after the open
 * leaves through one exit that frees both handles.
 */
#include "ImageChip.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

namespace {

// Masks off the other flag bits, so that flags of 0x85 still read as architecture 5.
constexpr unsigned kArchMask = 0x7F;
constexpr unsigned kAvr5 = 5;
constexpr unsigned kAvr6 = 6;
// Tag 4 of simavr's .mmcu section holds the chip's name.
constexpr std::uint8_t kMmcuName = 4;

struct Signature {
    std::array<std::uint8_t, 3> bytes;
    const char* mcu;
};

// As avr-libc stores them: SIGNATURE_2, _1, _0.
constexpr Signature kSignatures[] = {
    {{0x0F, 0x95, 0x1E}, "atmega328p"},
    {{0x14, 0x95, 0x1E}, "atmega328"},
    {{0x01, 0x98, 0x1E}, "atmega2560"},
};

// Walks records of a tag byte, a length byte and that many bytes of payload. A name of length 10
// is thus stepped over by 12.
std::string MmcuName(Elf_Data* data)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data->d_buf);
    std::size_t at = 0;
    while (at + 2 <= data->d_size) {
        const std::uint8_t tag = bytes[at];
        const std::uint8_t length = bytes[at + 1];
        // Tag 0 ends the list, and a record that would run past the section is not read.
        if (tag == 0 || at + 2 + length > data->d_size)
            break;
        // The name may be padded with zeros or fill its field without one, so its length is
        // bounded both ways.
        if (tag == kMmcuName)
            return std::string(reinterpret_cast<const char*>(bytes + at + 2), strnlen(reinterpret_cast<const char*>(bytes + at + 2), length));
        at += 2 + length;
    }
    return {};
}

std::string SignatureName(Elf_Data* data)
{
    // This text is not empty, so ChipOfImage returns it instead of falling back to the
    // architecture.
    if (data->d_size < 3)
        return "an unknown chip";
    const auto* bytes = static_cast<const std::uint8_t*>(data->d_buf);
    for (const Signature& s : kSignatures) {
        if (std::memcmp(bytes, s.bytes.data(), 3) == 0)
            return s.mcu;
    }
    return "an unknown chip";
}

}  // namespace

ImageChip ChipOfImage(const std::string& elf)
{
    ImageChip chip;
    // libelf requires this call before any other.
    if (elf_version(EV_CURRENT) == EV_NONE)
        return {{}, "libelf is too old"};
    const int fd = open(elf.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {{}, "cannot read the firmware " + elf + ": " + std::strerror(errno)};
    Elf* file = elf_begin(fd, ELF_C_READ, nullptr);
    GElf_Ehdr header{};
    // The order matters: a null handle must not reach gelf_getehdr, and the header is valid only
    // once that succeeds.
    if (file == nullptr || elf_kind(file) != ELF_K_ELF || gelf_getehdr(file, &header) == nullptr) {
        chip.error = elf + " is no ELF image";
    } else if (header.e_machine != EM_AVR) {
        chip.error = elf + " is no AVR image";
    } else {
        std::string mmcu;
        std::string signature;
        std::size_t names = 0;
        elf_getshdrstrndx(file, &names);
        for (Elf_Scn* section = elf_nextscn(file, nullptr); section != nullptr; section = elf_nextscn(file, section)) {
            GElf_Shdr sh{};
            if (gelf_getshdr(section, &sh) == nullptr)
                continue;
            const char* name = elf_strptr(file, names, sh.sh_name);
            Elf_Data* data = elf_getdata(section, nullptr);
            // Sections such as .bss have no bytes in the file; they are skipped, not treated as
            // errors.
            if (name == nullptr || data == nullptr || data->d_buf == nullptr)
                continue;
            if (std::strcmp(name, ".mmcu") == 0)
                mmcu = MmcuName(data);
            else if (std::strcmp(name, ".signature") == 0)
                signature = SignatureName(data);
        }
        const unsigned arch = static_cast<unsigned>(header.e_flags) & kArchMask;
        chip.mcu = !mmcu.empty()      ? mmcu
            : !signature.empty()      ? signature
            : arch == kAvr5           ? "atmega328p"
            : arch == kAvr6           ? "atmega2560"
                                      : "";
    }
    // libelf may still use the descriptor until elf_end, so it is closed last.
    if (file != nullptr)
        elf_end(file);
    close(fd);
    return chip;
}
