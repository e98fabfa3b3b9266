#include "PtyMaster.h"

#include <array>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "CallFailure.h"

PtyMaster::PtyMaster()
{
    fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        ThrowCallFailure(errno, "posix_openpt");
    try {
        if (grantpt(fd) != 0)
            ThrowCallFailure(errno, "grantpt");
        if (unlockpt(fd) != 0)
            ThrowCallFailure(errno, "unlockpt");
        std::array<char, 128> name{};
        if (const int error = ptsname_r(fd, name.data(), name.size()); error != 0)
            ThrowCallFailure(error, "ptsname_r");
        slavePath = name.data();

        // On the master this sets the slave's line. A program that kept the
        // cooked default would see the answer only after a newline, its own
        // newlines would gain a carriage return, and the answer would echo back.
        termios line{};
        if (tcgetattr(fd, &line) != 0)
            ThrowCallFailure(errno, "tcgetattr");
        cfmakeraw(&line);
        if (tcsetattr(fd, TCSANOW, &line) != 0)
            ThrowCallFailure(errno, "tcsetattr");
    } catch (...) {
        Close();
        throw;
    }
}

PtyMaster::~PtyMaster()
{
    Close();
}

int PtyMaster::OpenSlave() const
{
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        ThrowCallFailure(errno, "open of the pseudo-terminal's slave");
    return slave;
}

void PtyMaster::Close()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}
