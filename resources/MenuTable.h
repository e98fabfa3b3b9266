#pragma once

#include <span>
#include <string_view>

// One entry of a drop-down menu. A tab in the text separates the shortcut
// shown on the right.
struct MenuItem {
    enum class Kind { Command, Separator, RecentFiles };

    Kind kind;
    std::string_view text;
    int command;
};

struct MenuPopup {
    std::string_view title;
    std::span<const MenuItem> items;
};

// A key bound to a command; the keys are written as Qt's portable key text.
struct Accelerator {
    std::string_view keys;
    int command;
};

// Menu 128: the main window's menu bar, left to right.
std::span<const MenuPopup> MainMenu();

// Accelerator table 128, in its order.
std::span<const Accelerator> MainAccelerators();
