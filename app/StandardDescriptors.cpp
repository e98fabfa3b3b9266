#include "StandardDescriptors.h"

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>
#endif

void OpenClosedStandardDescriptors()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is this one, the lower ones being open.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            // Without /dev/null whatever opens next would get the number.
            std::_Exit(127);
        }
    }
#endif
}
