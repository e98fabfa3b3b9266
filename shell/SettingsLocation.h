#pragma once

#include <QString>

// Names the program's settings for every QSettings made afterwards: on Linux
// ~/.config/Orvindel/Orvindel.conf, where a file left at the old place is
// moved on first use (and read there while it cannot be); on Windows the
// registry key the program always had.
void UseProgramSettings();

// Why the settings could not be written, for the user: "PATH: reason."
QString SettingsProblem();
