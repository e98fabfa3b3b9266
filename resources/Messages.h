#pragma once

#include <span>
#include <string>
#include <string_view>

#include "StringTable.h"

// The texts that the program shows besides its string table: the transfer's
// status texts, the serial port's errors, the file commands' messages and
// questions. Every front end takes them from here. "%1" and "%2" stand for
// what Fill puts in. A text added here needs its row in MessageCatalogue.cpp.
namespace message {

// The transfer, in the status bar or on the headless send's output.
inline constexpr const char* kAttempt = "Attempting Handshake";
inline constexpr const char* kExportTimeout = "Export timeout: cannot find device!";
inline constexpr const char* kFileEmpty = "File is Empty!";
inline constexpr const char* kHandshakeFailed = "Handshake failed!";
inline constexpr const char* kSent = "Sending Completed";
inline constexpr const char* kSending = "Sending the picture";
inline constexpr const char* kWaiting = "Waiting for the device to take data";
inline constexpr const char* kStalled = "The device stopped taking data: the picture was not sent in full.";
inline constexpr const char* kCancelled = "Transfer cancelled";
inline constexpr const char* kLost = "The connection to the device was lost";

// The serial port's errors: the step that failed.
inline constexpr const char* kNoPortHandle = "Could not get Port Handle";
inline constexpr const char* kTimeoutsRefused = "SetCommTimeouts failed";
inline constexpr const char* kStateRefused = "SetCommState failed";
inline constexpr const char* kNoThread = "CreateThread failed";
inline constexpr const char* kNoEvent = "CreateEvent failed";
inline constexpr const char* kWriteFailed = "WriteFile failed";
inline constexpr const char* kReadFailed = "ReadFile failed";
inline constexpr const char* kWaitFailed = "GetOverlappedResult failed";

// The file commands.
inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kCannotOpen = "Cannot open the file %1.";
inline constexpr const char* kCannotSave = "Cannot save the file %1.";
inline constexpr const char* kTooManyPoints = "The file %1 holds more points than a picture can.";
inline constexpr const char* kPointsDropped = "Its first %1 points were opened; the other %2 were dropped.";
inline constexpr const char* kNotStarted = "The picture could not be started.";
inline constexpr const char* kSaveChanges = "Save changes to %1?";

// Closing, New or Open while a transfer runs.
inline constexpr const char* kStillSending = "The picture is still being sent to the device.";
inline constexpr const char* kCancelToGoOn = "Cancel the transfer to go on? The device keeps what it has received.";
inline constexpr const char* kCancelTransfer = "Cancel the Transfer";
inline constexpr const char* kKeepSending = "Keep Sending";

// `text` with "%1" replaced by `first` and "%2" by `second`.
inline std::string Fill(std::string_view text, std::string_view first, std::string_view second = {})
{
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            filled += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace message

// Every text above with its number in the Windows string table, clear of the
// numbers of StringTable(), in increasing order of number.
std::span<const StringResource> MessageCatalogue();
