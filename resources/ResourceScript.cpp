/*
 * Turns the menu, accelerator, dialog and string tables into the text of one Windows resource
 * script. ResourceTablesScript runs one writer after another on a single string stream, and each
 * writer appends a complete block. Quoted texts go through ScriptString, and key names go through
 * AcceleratorLine to VirtualKey. A key that cannot be translated throws, so the caller gets a
 * whole script or none.
 */
#include "ResourceScript.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "DialogTable.h"
#include "MenuTable.h"
#include "Messages.h"
#include "StringTable.h"

namespace {

// Virtual-key codes of the named keys that accelerators may use.
constexpr std::array<std::pair<std::string_view, int>, 17> kNamedKeys{{
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"Return", 0x0D},
    {"Enter", 0x0D},
    {"Esc", 0x1B},
    {"Space", 0x20},
    {"PgUp", 0x21},
    {"PgDown", 0x22},
    {"End", 0x23},
    {"Home", 0x24},
    {"Left", 0x25},
    {"Up", 0x26},
    {"Right", 0x27},
    {"Down", 0x28},
    {"Ins", 0x2D},
    {"Del", 0x2E},
    {"Delete", 0x2E},
}};

// The function keys' codes are consecutive, so F1's code is enough to work out the others.
constexpr int kF1 = 0x70;

// Looks for a single character first, then a name from the table, then a function key. Names must
// match exactly: "a" or "esc" ends in the exception.
int VirtualKey(std::string_view key)
{
    // For capital letters and digits the virtual-key code equals the ASCII code, so 'Z' gives
    // 0x5A. A lone "F" is caught here as a letter, before the function keys.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
        return key[0];
    for (const auto& [name, code] : kNamedKeys) {
        if (name == key)
            return code;
    }
    // At most two digits are let through, so `number` cannot overflow. "F12" gives 0x70 + 12 - 1 =
    // 0x7B; "F0" and "F25" fall out of the range check and reach the last throw.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int number = 0;
        for (const char digit : key.substr(1)) {
            if (digit < '0' || digit > '9')
                throw std::invalid_argument("no virtual key for \"" + std::string(key) + "\"");
            number = number * 10 + (digit - '0');
        }
        if (number >= 1 && number <= 24)
            return kF1 + number - 1;
    }
    throw std::invalid_argument("no virtual key for \"" + std::string(key) + "\"");
}

void WriteMenu(std::ostream& out)
{
    out << "128 MENU\nBEGIN\n";
    for (const MenuPopup& popup : MainMenu()) {
        out << "  POPUP " << ScriptString(popup.title) << "\n  BEGIN\n";
        for (const MenuItem& item : popup.items) {
            switch (item.kind) {
            case MenuItem::Kind::Separator:
                out << "    MENUITEM SEPARATOR\n";
                break;
            case MenuItem::Kind::RecentFiles:
                // Holds the place of the list while it is empty.
                out << "    MENUITEM " << ScriptString(item.text) << ", " << item.command << ", GRAYED\n";
                break;
            case MenuItem::Kind::Command:
                out << "    MENUITEM " << ScriptString(item.text) << ", " << item.command << "\n";
                break;
            }
        }
        out << "  END\n";
    }
    out << "END\n\n";
}

void WriteAccelerators(std::ostream& out)
{
    out << "128 ACCELERATORS\nBEGIN\n";
    for (const Accelerator& accelerator : MainAccelerators())
        out << "  " << AcceleratorLine(accelerator.keys, accelerator.command) << "\n";
    out << "END\n\n";
}

// Writes the header, then one line per control in the table's order, which is also the order in
// which the Tab key visits them.
void WriteDialog(std::ostream& out, const DialogLayout& dialog)
{
    out << dialog.id << " DIALOGEX 0, 0, " << dialog.width << ", " << dialog.height << "\n"
        << "STYLE DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
        << "CAPTION " << ScriptString(dialog.caption) << "\n"
        << "FONT " << dialog.pointSize << ", " << ScriptString(dialog.font) << "\n"
        << "BEGIN\n";
    for (const DialogControl& control : dialog.controls) {
        // Gives the part that the statements share: id, position and size. Those with a text or
        // icon put it in front; LISTBOX and EDITTEXT have none and start with the id.
        const auto place = [&control] {
            std::ostringstream at;
            at << control.id << ", " << control.x << ", " << control.y << ", " << control.width << ", "
               << control.height;
            return at.str();
        };
        switch (control.kind) {
        case DialogControl::Kind::Icon:
            out << "  ICON " << control.icon << ", " << place() << "\n";
            break;
        case DialogControl::Kind::Text:
            // SS_NOPREFIX makes an "&" in the text appear as it is. A Label leaves it out, so
            // there "&" marks the Alt letter, which leads to the control after the label.
            out << "  LTEXT " << ScriptString(control.text) << ", " << place() << ", SS_NOPREFIX\n";
            break;
        case DialogControl::Kind::Label:
            out << "  LTEXT " << ScriptString(control.text) << ", " << place() << "\n";
            break;
        case DialogControl::Kind::DefaultButton:
            out << "  DEFPUSHBUTTON " << ScriptString(control.text) << ", " << place() << ", WS_GROUP\n";
            break;
        case DialogControl::Kind::Button:
            out << "  PUSHBUTTON " << ScriptString(control.text) << ", " << place() << "\n";
            break;
        case DialogControl::Kind::ListBox:
            out << "  LISTBOX " << place() << ", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP\n";
            break;
        case DialogControl::Kind::Edit:
            out << "  EDITTEXT " << place() << ", ES_AUTOHSCROLL | WS_TABSTOP\n";
            break;
        }
    }
    out << "END\n\n";
}

void WriteStrings(std::ostream& out)
{
    out << "STRINGTABLE\nBEGIN\n";
    // Both tables go into one STRINGTABLE, so an id may occur in only one of them.
    for (const auto& table : {StringTable(), MessageCatalogue()}) {
        for (const StringResource& entry : table)
            out << "  " << entry.id << ", " << ScriptString(entry.text) << "\n";
    }
    out << "END\n";
}

}  // namespace

// Quotes are doubled and backslashes, newlines and tabs become escapes, so a menu text with a tab
// before "Ctrl+S" is written with the two characters \t. Other bytes pass unchanged, which keeps
// UTF-8 intact.
std::string ScriptString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\"\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Takes the modifiers off the front one by one and treats what remains as the key. "Ctrl+Shift+Z"
// with command 57644 gives "0x5a, 57644, VIRTKEY, CONTROL, SHIFT". The flags come out in a fixed
// order, whatever order `keys` has them in.
std::string AcceleratorLine(std::string_view keys, int command)
{
    bool control = false;
    bool shift = false;
    bool alt = false;
    std::string_view rest = keys;
    // The key itself may be "+", so only a '+' with something after it separates.
    for (auto plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size(); plus = rest.find('+')) {
        const std::string_view modifier = rest.substr(0, plus);
        if (modifier == "Ctrl")
            control = true;
        else if (modifier == "Shift")
            shift = true;
        else if (modifier == "Alt")
            alt = true;
        else
            throw std::invalid_argument("unknown modifier \"" + std::string(modifier) + "\" in \"" + std::string(keys) + "\"");
        rest.remove_prefix(plus + 1);
    }
    std::ostringstream line;
    // std::hex stays in force on the stream, so std::dec is needed to write the command in
    // decimal.
    line << "0x" << std::hex << VirtualKey(rest) << std::dec << ", " << command << ", VIRTKEY";
    if (control)
        line << ", CONTROL";
    if (shift)
        line << ", SHIFT";
    if (alt)
        line << ", ALT";
    return line.str();
}

std::string ResourceTablesScript()
{
    std::ostringstream out;
    out << "// Generated from the tables in resources/; edit those instead.\n"
        << "#pragma code_page(65001)\n\n";
    WriteMenu(out);
    WriteAccelerators(out);
    WriteDialog(out, AboutDialog());
    WriteDialog(out, PortDialog());
    WriteStrings(out);
    return out.str();
}
