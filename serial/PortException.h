#pragma once

#include <exception>
#include <string>

#include "Messages.h"
#include "SystemError.h"

// The serial link's one error: a fixed text naming the step that failed, and
// the system's error behind it. Thrown by value, caught by reference; a
// default-constructed one is no error, for a call that may have met none.
class PortException : public std::exception {
public:
    // Raised by the port's setup, on the owner's thread.
    static constexpr const char* kNoPortHandle = message::kNoPortHandle;
    static constexpr const char* kTimeoutsRefused = message::kTimeoutsRefused;
    static constexpr const char* kStateRefused = message::kStateRefused;
    static constexpr const char* kNoThread = message::kNoThread;
    // Met by a worker and recorded by the port, never thrown on the worker.
    static constexpr const char* kNoEvent = message::kNoEvent;
    static constexpr const char* kWriteFailed = message::kWriteFailed;
    static constexpr const char* kReadFailed = message::kReadFailed;
    static constexpr const char* kWaitFailed = message::kWaitFailed;

    PortException() noexcept = default;
    // `text` must be one of the texts above; it is kept as a pointer, not copied.
    explicit PortException(const char* text, SystemError error = {}) noexcept;
    PortException(const char* text, SystemError error, std::string heldBy);

    // Whether this is an error at all.
    explicit operator bool() const noexcept { return message != nullptr; }
    // The step's text; empty for no error.
    const char* what() const noexcept override;

    const char* message = nullptr;
    SystemError systemError;  // code 0 if none
    // The program that holds the device, where it can be seen: "process 12 (minicom)".
    std::string holder;
};
