#include "Messages.h"

namespace {

using namespace message;

constexpr StringResource kMessages[] = {
    {1000, kAttempt},
    {1001, kExportTimeout},
    {1002, kFileEmpty},
    {1003, kHandshakeFailed},
    {1004, kSent},
    {1005, kSending},
    {1006, kWaiting},
    {1007, kStalled},
    {1008, kCancelled},
    {1009, kLost},

    {1100, kNoPortHandle},
    {1101, kTimeoutsRefused},
    {1102, kStateRefused},
    {1103, kNoThread},
    {1104, kNoEvent},
    {1105, kWriteFailed},
    {1106, kReadFailed},
    {1107, kWaitFailed},

    {1200, kUntitled},
    {1201, kCannotOpen},
    {1202, kCannotSave},
    {1203, kTooManyPoints},
    {1204, kPointsDropped},
    {1205, kNotStarted},
    {1206, kSaveChanges},
    {1207, kStillSending},
    {1208, kCancelToGoOn},
    {1209, kCancelTransfer},
    {1210, kKeepSending},
};

}  // namespace

std::span<const StringResource> MessageCatalogue()
{
    return kMessages;
}
