#pragma once

#include <cstddef>
#include <string>

// How a transfer tells its user what happens: the window shows these in its
// status bar and message boxes, the headless send on its output streams.
class TransferReport {
public:
    virtual ~TransferReport() = default;

    // A text for the status bar's message pane.
    virtual void ShowStatus(const std::string& text) = 0;
    // How much of the stream has gone; called at least every 100 ms while it goes.
    virtual void ShowProgress(std::size_t sentBytes, std::size_t totalBytes) = 0;
    virtual void EndProgress() = 0;
    // The device has taken nothing for a while; `sentBytes` of `totalBytes`
    // have gone. Where the progress shows the count, the text need not.
    virtual void ShowWaiting(std::size_t sentBytes, std::size_t totalBytes);
    // An error the user must acknowledge: `message` is the main text, `detail`
    // (possibly empty) says more.
    virtual void ShowError(const std::string& message, const std::string& detail) = 0;
    // A transfer that went wrong after the port opened: by default the error,
    // and the same text as the status, so that it does not go on saying what
    // was tried.
    virtual void ShowFailure(const std::string& message, const std::string& detail);
};
