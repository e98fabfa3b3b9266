#pragma once

#include <span>
#include <string_view>

// One control of a dialog, placed in dialog units.
struct DialogControl {
    enum class Kind { Icon, Text, DefaultButton };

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
