#pragma once

// Names the program's settings for every QSettings made afterwards: on Linux
// ~/.config/Orvindel/Orvindel.conf, where a file left at the old place is
// moved on first use; on Windows the registry key the program always had.
void UseProgramSettings();
