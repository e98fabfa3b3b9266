#pragma once

// The numbers of the menu commands and the keys bound to them. The status bar's
// View command shares its number with the status bar itself.
namespace command {
inline constexpr int kProgramAtmel = 32771;
inline constexpr int kSerialPort = 32772;
inline constexpr int kViewZoomFit = 32780;
inline constexpr int kViewActualSize = 32781;
inline constexpr int kFileImport = 32782;
inline constexpr int kFileExport = 32783;
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kRecentFileFirst = 57616;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kViewStatusBar = 59393;
}  // namespace command
