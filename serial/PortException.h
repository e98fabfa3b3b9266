#pragma once

#include <exception>
#include <string>

#include "SystemError.h"

// The serial link's one error: a fixed text naming the step that failed, and
// the system's error behind it. Thrown by value, caught by reference.
class PortException : public std::exception {
public:
    // Raised by the port's setup, on the owner's thread.
    static constexpr const char* kNoPortHandle = "Could not get Port Handle";
    static constexpr const char* kTimeoutsRefused = "SetCommTimeouts failed";
    static constexpr const char* kStateRefused = "SetCommState failed";
    static constexpr const char* kNoThread = "CreateThread failed";
    // Met by a worker and recorded by the port, never thrown on the worker.
    static constexpr const char* kNoEvent = "CreateEvent failed";
    static constexpr const char* kWriteFailed = "WriteFile failed";
    static constexpr const char* kReadFailed = "ReadFile failed";
    static constexpr const char* kWaitFailed = "GetOverlappedResult failed";

    // `text` must be one of the texts above; it is kept as a pointer, not copied.
    explicit PortException(const char* text, SystemError error = {}) noexcept;
    PortException(const char* text, SystemError error, std::string heldBy);

    const char* what() const noexcept override;

    const char* message = kNoPortHandle;
    SystemError systemError;  // code 0 if none
    // The program that holds the device, where it can be seen: "process 12 (minicom)".
    std::string holder;
};
