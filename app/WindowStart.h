#pragma once

// The window program's start, up to Qt: what needs no window (a headless
// send, --version, --help, --list-ports, a mistake that Qt cannot have made)
// is answered here, on `std::cout` and `std::cerr`. Returns the exit status,
// or kNeedsWindow when the window must answer.
int AnswerBeforeWindow(int argc, char** argv);
