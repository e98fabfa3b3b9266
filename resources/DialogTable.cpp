/*
 * Holds the two dialogs as constant tables, which the accessors at the end return by reference.
 * Each layout refers to its control array rather than copying it, so the arrays need static
 * storage.
 */
#include "DialogTable.h"

#include <array>

#include "Messages.h"

namespace {

using ControlKind = DialogControl::Kind;

constexpr int kProgramIcon = 128;
constexpr int kOk = 1;

constexpr std::array kAboutControls{
    DialogControl{ControlKind::Icon, -1, 11, 17, 21, 20, "", kProgramIcon},
    DialogControl{ControlKind::Text, -1, 40, 10, 119, 8, "Orvindel Version 1.0"},
    DialogControl{ControlKind::Text, -1, 40, 19, 119, 8, "By the Orvindel developers"},
    DialogControl{ControlKind::DefaultButton, kOk, 178, 7, 50, 14, "OK"},
};

constexpr DialogLayout kAbout{100, "About Orvindel", "MS Sans Serif", 8, 235, 55, kAboutControls};

constexpr int kCancel = 2;

// Order matters: the Label's mnemonic belongs to the control after it, so the Edit must follow
// directly.
constexpr std::array kPortControls{
    DialogControl{ControlKind::Text, -1, 7, 7, 246, 8, message::kPortsPresent},
    DialogControl{ControlKind::ListBox, port_dialog::kPorts, 7, 18, 246, 68, ""},
    DialogControl{ControlKind::Label, -1, 7, 92, 30, 8, message::kDeviceLabel},
    DialogControl{ControlKind::Edit, port_dialog::kDevice, 40, 90, 213, 12, ""},
    DialogControl{ControlKind::Text, port_dialog::kNote, 7, 106, 246, 18, ""},
    DialogControl{ControlKind::DefaultButton, kOk, 149, 128, 50, 14, "OK"},
    DialogControl{ControlKind::Button, kCancel, 203, 128, 50, 14, message::kCancelButton},
};

// The size leaves a margin of 7 around the controls: 7 + 246 + 7 is 260 wide, and the buttons end
// at 128 + 14, plus 7 is 149.
constexpr DialogLayout kPort{101, message::kPortTitle, "MS Shell Dlg", 8, 260, 149, kPortControls};

}  // namespace

const DialogLayout& AboutDialog()
{
    return kAbout;
}

const DialogLayout& PortDialog()
{
    return kPort;
}
