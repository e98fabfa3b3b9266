#pragma once

// Opens /dev/null on each of standard input, output and error that is
// closed, so that nothing opened later (the serial port above all) takes its
// number and receives what is meant for the terminal. The first call of a
// front end's main, before anything is opened. Windows hands out no such
// numbers: there it does nothing.
void OpenClosedStandardDescriptors();
