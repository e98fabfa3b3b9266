// The least a handshake can cost on this machine: a program that does nothing
// but write one byte to the device per handshake interval for 5 s, on absolute
// deadlines, as the program's writer does. Measured beside the program's own share.
#include <cstdio>
#include <ctime>

#include "DeviceTransfer.h"

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: handshake_floor DEVICE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const DeviceTransfer::Limits limits;
    const long interval = std::chrono::nanoseconds(limits.handshakeInterval).count();
    const long bytes = std::chrono::nanoseconds(limits.handshake).count() / interval;
    const unsigned char byte = 0xfd;
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (long i = 0; i < bytes; ++i) {
        if (write(fd, &byte, 1) != 1) {
            std::perror("write");
            return 1;
        }
        due.tv_nsec += interval;
        if (due.tv_nsec >= 1'000'000'000) {
            due.tv_nsec -= 1'000'000'000;
            ++due.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0) {
        }
    }
    close(fd);
    return 0;
}
