/*
 * Describes the main menu and the keyboard shortcuts as constant tables, tied together by the
 * command numbers. Item arrays make up the popups, the popups make up the menu, and the two
 * functions at the end hand out views of the tables without copying.
 */
#include "MenuTable.h"

#include <array>

#include "Commands.h"

namespace {

using ItemKind = MenuItem::Kind;

// The text after a tab names a key but binds none; kAccelerators does that, so a changed shortcut
// has to be changed in both places.
constexpr std::array kFileItems{
    MenuItem{ItemKind::Command, "&New\tCtrl+N", command::kFileNew},
    MenuItem{ItemKind::Command, "&Open...\tCtrl+O", command::kFileOpen},
    MenuItem{ItemKind::Command, "&Save\tCtrl+S", command::kFileSave},
    MenuItem{ItemKind::Command, "Save &As...", command::kFileSaveAs},
    MenuItem{ItemKind::Command, "Program ATMEL", command::kProgramAtmel},
    MenuItem{ItemKind::Command, "Se&rial Port...", command::kSerialPort},
    MenuItem{ItemKind::Command, "&Import...", command::kFileImport},
    MenuItem{ItemKind::Command, "&Export...", command::kFileExport},
    MenuItem{ItemKind::Separator, "", 0},
    MenuItem{ItemKind::RecentFiles, "Recent File", command::kRecentFileFirst},
    MenuItem{ItemKind::Separator, "", 0},
    MenuItem{ItemKind::Command, "E&xit", command::kAppExit},
};

// Cut, copy and paste have no items here, though kAccelerators binds keys to their commands.
constexpr std::array kEditItems{
    MenuItem{ItemKind::Command, "&Undo\tCtrl+Z", command::kEditUndo},
    MenuItem{ItemKind::Command, "&Redo\tCtrl+Y", command::kEditRedo},
};

constexpr std::array kViewItems{
    MenuItem{ItemKind::Command, "&Status Bar", command::kViewStatusBar},
    MenuItem{ItemKind::Separator, "", 0},
    MenuItem{ItemKind::Command, "Zoom to &Fit", command::kViewZoomFit},
    MenuItem{ItemKind::Command, "&Actual Size", command::kViewActualSize},
};

constexpr std::array kHelpItems{
    MenuItem{ItemKind::Command, "&About Orvindel...", command::kAppAbout},
};

// The popups refer to the item arrays above, which therefore need static storage.
constexpr std::array kMenu{
    MenuPopup{"&File", kFileItems},
    MenuPopup{"&Edit", kEditItems},
    MenuPopup{"&View", kViewItems},
    MenuPopup{"&Help", kHelpItems},
};

// One command may have several keys: Ctrl+Z and Alt+Backspace both give kEditUndo. The pane
// commands are reached from here alone, as no menu item carries their numbers.
constexpr std::array kAccelerators{
    Accelerator{"Ctrl+N", command::kFileNew},
    Accelerator{"Ctrl+O", command::kFileOpen},
    Accelerator{"Ctrl+S", command::kFileSave},
    Accelerator{"Ctrl+Z", command::kEditUndo},
    Accelerator{"Ctrl+X", command::kEditCut},
    Accelerator{"Ctrl+C", command::kEditCopy},
    Accelerator{"Ctrl+V", command::kEditPaste},
    Accelerator{"Alt+Backspace", command::kEditUndo},
    Accelerator{"Shift+Del", command::kEditCut},
    Accelerator{"Ctrl+Ins", command::kEditCopy},
    Accelerator{"Shift+Ins", command::kEditPaste},
    Accelerator{"F6", command::kNextPane},
    Accelerator{"Shift+F6", command::kPreviousPane},
    Accelerator{"Ctrl+Y", command::kEditRedo},
    Accelerator{"Ctrl+Shift+Z", command::kEditRedo},
};

}  // namespace

// The view stays valid for the whole run, because the table behind it has static storage.
std::span<const MenuPopup> MainMenu()
{
    return kMenu;
}

std::span<const Accelerator> MainAccelerators()
{
    return kAccelerators;
}
