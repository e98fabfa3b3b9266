/*
 * Hands main's arguments straight to the window program, whose status becomes the exit status.
 */
#include "WindowProgram.h"

int main(int argc, char** argv)
{
    return RunWindowProgram(argc, argv);
}
