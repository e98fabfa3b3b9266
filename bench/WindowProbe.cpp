#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "Commands.h"
#include "FirstPaint.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "WindowProgram.h"

namespace {

void Close(CMainFrame* frame)
{
    std::cout << "closing" << std::endl;
    frame->close();
}

// Closes the window once the transfer that Program ATMEL started has ended.
void CloseAfterTransfer(CMainFrame* frame)
{
    if (frame->TransferRunning()) {
        QTimer::singleShot(5, frame, [frame] { CloseAfterTransfer(frame); });
        return;
    }
    Close(frame);
}

}  // namespace

// The window program as a user starts it, watched for the benchmarks. It
// says "shown" once its window is first painted; then, as ORVINDEL_PROBE
// says: "quit" ends it at once (the start-up time), "close" closes its window
// as a user does, and "program" runs Program ATMEL first and closes the
// window once the transfer has ended; both say "closing" as they close (the
// close-to-exit time).
int main(int argc, char** argv)
{
    const char* given = std::getenv("ORVINDEL_PROBE");
    const std::string mode = given != nullptr ? given : "quit";
    std::unique_ptr<FirstPaint> painted;
    return RunWindowProgram(argc, argv, [&](COrvindelApp& app) {
        CMainFrame* frame = app.MainFrame();
        painted = std::make_unique<FirstPaint>(*frame, [frame, mode] {
            std::cout << "shown" << std::endl;
            if (mode == "close") {
                Close(frame);
            } else if (mode == "program") {
                frame->Action(command::kProgramAtmel)->trigger();
                CloseAfterTransfer(frame);
            } else {
                QApplication::quit();
            }
        });
    });
}
