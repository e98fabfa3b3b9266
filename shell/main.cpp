/*
 * Answers what needs no window first, and loads the window module only for the rest.
 */
#include "ConsoleCommands.h"
#include "StandardDescriptors.h"
#include "WindowModule.h"
#include "WindowStart.h"

int main(int argc, char** argv)
{
    OpenClosedStandardDescriptors();
    if (const int status = AnswerBeforeWindow(argc, argv); status != kNeedsWindow)
        return status;
    return RunWindowModule(argc, argv);
}
