#pragma once

#include <string>
#include <string_view>

// The menu, accelerator, dialog and string tables, and the message catalogue
// in the string table, as a Windows resource script, so that the Win32 window
// loads the very texts the Qt one shows.
// Throws std::invalid_argument for a key that the script cannot name.
std::string ResourceTablesScript();

// `text` as a quoted resource-script string.
std::string ScriptString(std::string_view text);

// One line of an ACCELERATORS block for `keys` (Qt's portable text, such as
// "Ctrl+Shift+Z") and `command`.
std::string AcceleratorLine(std::string_view keys, int command);
