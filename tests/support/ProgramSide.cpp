/*
 * Opens a terminal device by its path and exchanges bytes with whatever holds the other end. The
 * descriptor does not block; poll does the waiting, so each wait has a limit.
 */
#include "ProgramSide.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

ProgramSide::ProgramSide(const std::string& path, bool raw)
{
    // O_NOCTTY keeps the device from becoming the controlling terminal of the test.
    fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !raw)
        return;
    termios line{};
    tcgetattr(fd, &line);
    // Raw mode turns off echo, line editing and translation, so bytes pass unchanged.
    cfmakeraw(&line);
    tcsetattr(fd, TCSANOW, &line);
}

ProgramSide::~ProgramSide()
{
    Close();
}

void ProgramSide::Close()
{
    if (fd >= 0)
        close(fd);
    // Makes a second Close, such as the destructor's, do nothing.
    fd = -1;
}

bool ProgramSide::Send(const std::vector<std::uint8_t>& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            return false;
        // The line is full: the two seconds apply to each such stall, not to the whole send.
        if (!Writable(std::chrono::milliseconds(2000)))
            return false;
    }
    return true;
}

std::optional<std::uint8_t> ProgramSide::Receive(std::chrono::milliseconds limit)
{
    pollfd wait{fd, POLLIN, 0};
    // A hang-up alone also makes poll return 1, so POLLIN is checked apart.
    if (poll(&wait, 1, static_cast<int>(limit.count())) != 1 || (wait.revents & POLLIN) == 0)
        return std::nullopt;
    std::uint8_t byte = 0;
    if (read(fd, &byte, 1) != 1)
        return std::nullopt;
    return byte;
}

std::vector<std::uint8_t> ProgramSide::Drain()
{
    std::vector<std::uint8_t> bytes;
    while (const auto byte = Receive(std::chrono::milliseconds(0)))
        bytes.push_back(*byte);
    return bytes;
}

bool ProgramSide::Writable(std::chrono::milliseconds limit)
{
    pollfd wait{fd, POLLOUT, 0};
    return poll(&wait, 1, static_cast<int>(limit.count())) == 1 && (wait.revents & POLLOUT) != 0;
}

// Gives 0 if the byte was taken, else errno, such as EAGAIN on a full line.
int ProgramSide::WriteError()
{
    const std::uint8_t byte = 125;
    return write(fd, &byte, 1) == 1 ? 0 : errno;
}
