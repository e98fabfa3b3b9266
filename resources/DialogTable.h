#pragma once

#include <span>
#include <string_view>

// One control of a dialog, placed in dialog units.
struct DialogControl {
    // Text is drawn as it stands; a Label's '&' marks the mnemonic of the control after it.
    enum class Kind { Icon, Text, Label, DefaultButton, Button, ListBox, Edit };

    Kind kind;
    // -1 for a control that nothing addresses.
    int id;
    int x;
    int y;
    int width;
    int height;
    // The text, or for an icon nothing: `icon` names it.
    std::string_view text;
    int icon = 0;
};

struct DialogLayout {
    int id;
    std::string_view caption;
    std::string_view font;
    int pointSize;
    int width;
    int height;
    std::span<const DialogControl> controls;
};

// Dialog 100, the About box. Texts are drawn as they stand, without mnemonics.
const DialogLayout& AboutDialog();

// "Serial Port...": the serial devices present, and a field for any other name.
namespace port_dialog {
inline constexpr int kPorts = 1001;
inline constexpr int kDevice = 1002;
inline constexpr int kNote = 1003;
inline constexpr std::string_view kNoPorts = "No serial devices found.";
}  // namespace port_dialog
const DialogLayout& PortDialog();
