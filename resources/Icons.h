#pragma once

#include <QIcon>

// Icon 128, the program's: the main window's and the About box's.
QIcon ProgramIcon();

// Icon 134, a picture file; nothing shows it.
QIcon DocumentIcon();
