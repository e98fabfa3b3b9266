#include "MenuTable.h"

#include <array>

#include "Commands.h"

namespace {

using Kind = MenuItem::Kind;

constexpr std::array kFileItems{
    MenuItem{Kind::Command, "&New\tCtrl+N", command::kFileNew},
    MenuItem{Kind::Command, "&Open...\tCtrl+O", command::kFileOpen},
    MenuItem{Kind::Command, "&Save\tCtrl+S", command::kFileSave},
    MenuItem{Kind::Command, "Save &As...", command::kFileSaveAs},
    MenuItem{Kind::Command, "Program ATMEL", command::kProgramAtmel},
    MenuItem{Kind::Command, "Se&rial Port...", command::kSerialPort},
    MenuItem{Kind::Command, "&Import...", command::kFileImport},
    MenuItem{Kind::Command, "&Export...", command::kFileExport},
    MenuItem{Kind::Separator, "", 0},
    MenuItem{Kind::RecentFiles, "Recent File", command::kRecentFileFirst},
    MenuItem{Kind::Separator, "", 0},
    MenuItem{Kind::Command, "E&xit", command::kAppExit},
};

constexpr std::array kEditItems{
    MenuItem{Kind::Command, "&Undo\tCtrl+Z", command::kEditUndo},
    MenuItem{Kind::Command, "&Redo\tCtrl+Y", command::kEditRedo},
};

constexpr std::array kViewItems{
    MenuItem{Kind::Command, "&Status Bar", command::kViewStatusBar},
    MenuItem{Kind::Separator, "", 0},
    MenuItem{Kind::Command, "Zoom to &Fit", command::kViewZoomFit},
    MenuItem{Kind::Command, "&Actual Size", command::kViewActualSize},
};

constexpr std::array kHelpItems{
    MenuItem{Kind::Command, "&About Orvindel...", command::kAppAbout},
};

constexpr std::array kMenu{
    MenuPopup{"&File", kFileItems},
    MenuPopup{"&Edit", kEditItems},
    MenuPopup{"&View", kViewItems},
    MenuPopup{"&Help", kHelpItems},
};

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

std::span<const MenuPopup> MainMenu()
{
    return kMenu;
}

std::span<const Accelerator> MainAccelerators()
{
    return kAccelerators;
}
