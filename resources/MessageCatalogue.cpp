/*
 * Ties the texts that the message namespace declares to fixed numbers and hands them out as one
 * table. The numbers matter only to the Windows string table: the resource script is written from
 * this table, while C++ code can use the constants by name. Nothing is computed or changed at run
 * time.
 */
#include "Messages.h"

namespace {

using namespace message;

// Rows stand in increasing order of number, as the header promises, and each hundred holds one
// subject: 1100 the serial port's errors, 1500 import and export. A new text goes at the end of
// its hundred. The range 1000 to 1603 lies in the gap that StringTable() leaves between 302 and
// 32771, and must stay there.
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
    {1211, kSaveButton},
    {1212, kDiscardButton},
    {1213, kOpenTitle},
    {1214, kSaveAsTitle},
    {1215, kConsolePort},
    {1216, kConsoleWouldGetPicture},
    {1217, kOpenIt},

    {1300, kPortPaneTip},
    {1301, kClickPointsFirst},
    {1302, kTimeToDraw},
    {1303, kCancelButton},
    {1304, kCancelTip},
    {1305, kDrawingTip},
    {1306, kDrawingDone},
    {1307, kDrawingLeft},
    {1308, kSendingTo},
    {1309, kProgressBytes},

    {1400, kPortTitle},
    {1401, kPortsPresent},
    {1402, kNoPorts},
    {1403, kSystemConsoleMark},
    {1404, kDeviceLabel},
    {1405, kDeviceExample},
    {1406, kRunUsesOption},
    {1407, kRunUsesVariable},
    {1408, kDeviceSettings},
    {1409, kPenSpeedLabel},
    {1410, kPenSpeedTip},
    {1411, kReturnToStart},
    {1412, kTestButton},
    {1413, kTestTip},
    {1414, kRefreshButton},
    {1415, kTestOnConsole},
    {1416, kTesting},
    {1417, kDeviceAnswered},

    {1500, kImportTitle},
    {1501, kExportTitle},
    {1502, kImportFilter},
    {1503, kExportFilter},
    {1504, kDrawingSize},
    {1505, kWidthLabel},
    {1506, kHeightLabel},
    {1507, kUnitsSuffix},
    {1508, kUnits},
    {1509, kTooFineForPoints},
    {1510, kFittedLine},
    {1511, kCannotImport},
    {1512, kCannotExport},
    {1513, kTooFineForPicture},
    {1514, kNotSvg},
    {1515, kNoPath},

    {1600, kSettingsNotSaved},
    {1601, kRegistryRefused},
    {1602, kSettingsReason},
    {1603, kNotWritten},
};

}  // namespace

// The span covers an array with static storage, so it stays valid for the whole run and callers
// need no copy.
std::span<const StringResource> MessageCatalogue()
{
    return kMessages;
}
