/*
 * Holds texts as constants together with the function that puts values into them. A caller passes
 * a constant to Fill with the values in the order of their numbers and gets a new std::string
 * back; a text without marks can be used as it stands. The constants are inline, so all source
 * files that include the header share one definition of each. There is no state here, so calls
 * need no order. MessageCatalogue is the way to reach texts by number instead of by name, as the
 * resource script does.
 */
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "StringTable.h"

// Every text that the program shows besides its string table, menus and
// dialog layouts: the windows' boxes, dialogs and status texts, the transfer's
// reports, the command line's help and errors. Every front end and the core
// take them from here. "%1" to "%9" stand for what Fill puts in. A text added
// here needs its row in MessageCatalogue.cpp, which numbers it for the Windows
// string table.
namespace message {

// The transfer, in the status bar or on the headless send's output.
inline constexpr const char* kAttempt = "Attempting Handshake";
inline constexpr const char* kExportTimeout = "Export timeout: cannot find device!";
inline constexpr const char* kFileEmpty = "File is Empty!";
inline constexpr const char* kHandshakeFailed = "Handshake failed!";
inline constexpr const char* kSent = "Sending Completed";
inline constexpr const char* kSending = "Sending the picture";
// Ends without a full stop because it also goes in front of the count: Fill(kWaitingCount,
// {kWaiting, "16", "80"}) gives "Waiting for the device to take data (16 of 80 bytes sent)".
inline constexpr const char* kWaiting = "Waiting for the device to take data";
inline constexpr const char* kStalled = "The device stopped taking data: the picture was not sent in full.";
inline constexpr const char* kCancelled = "Transfer cancelled";
inline constexpr const char* kLost = "The connection to the device was lost";
// kWaiting with the bytes sent so far.
inline constexpr const char* kWaitingCount = "%1 (%2 of %3 bytes sent)";

// The detail of a port error box.
inline constexpr const char* kDeviceDetail = "Device: %1";
// The group is named twice but passed once, since Fill replaces each "%1" it meets. "$USER" is
// left for the user's shell; Fill looks only at "%".
inline constexpr const char* kJoinGroup =
    "Your user must be a member of the group that owns the device (%1): sudo adduser $USER %1, then log in again.";
// Takes owner, group and mode in this order, with the owner used twice. kRootOnly takes the same
// three values in the same order, so a caller can choose between the two texts without rearranging
// them.
inline constexpr const char* kOwnerOnly = "Only its owner, %1, may open the device (owner %1, group %2, mode %3).";
inline constexpr const char* kRootOnly =
    "The device's permissions let no one but root open it (owner %1, group %2, mode %3).";
inline constexpr const char* kInUse = "Another program is using the device.";
// Needs a name: filled with an empty value it would end in "device: .". kInUse says the same for
// when no name is known.
inline constexpr const char* kInUseBy = "Another program is using the device: %1.";

// How long the drawing takes, rounded as its size asks.
inline constexpr const char* kAboutSeconds = "about %1 s";
inline constexpr const char* kAboutMinutes = "about %1 min";
// The duration texts are phrases without a full stop, so that they fit into others. With "2" and
// "30" this one gives "about 2 min 30 s", and kTimeToDraw makes "about 2 min 30 s to draw" of
// that. kFinishIn and kDrawingLeft have room for such a phrase too.
inline constexpr const char* kAboutMinutesSeconds = "about %1 min %2 s";
inline constexpr const char* kAboutHours = "about %1 h";
inline constexpr const char* kAboutHoursMinutes = "about %1 h %2 min";

// The headless send's own lines; the errors follow "orvindel: ".
inline constexpr const char* kFinishIn = "The device should finish drawing in %1";
inline constexpr const char* kOutputLost = "cannot write the status to standard output";
inline constexpr const char* kCannotOpenNamed = "cannot open %1: %2";
// Takes the file, the number of points kept and the number left out. For a limit of 1000 and a
// file of 1024 points the last two are "1000" and "24", not the file's total.
inline constexpr const char* kPointsLeftOut = "%1 holds more than %2 points; the last %3 are left out.";

// The serial port's errors: the step that failed.
inline constexpr const char* kNoPortHandle = "Could not get Port Handle";
// From here to kWaitFailed each text names the Win32 function that failed. They hold no marks and
// can be shown without Fill.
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
// Carries the counts alone, kept first and dropped second, because kTooManyPoints has already
// named the file.
inline constexpr const char* kPointsDropped = "Its first %1 points were opened; the other %2 were dropped.";
inline constexpr const char* kNotStarted = "The picture could not be started.";
inline constexpr const char* kSaveChanges = "Save changes to %1?";
// In button and label texts "&" marks the letter that works with the Alt key, in Qt as in Win32.
// It is not shown, and a visible ampersand has to be written "&&".
inline constexpr const char* kSaveButton = "&Save";
inline constexpr const char* kDiscardButton = "&Discard";
inline constexpr const char* kOpenTitle = "Open";
inline constexpr const char* kSaveAsTitle = "Save As";

// Why a picture could not be read, written or sent.
inline constexpr const char* kEndOfFile = "The file ends in the middle of a point.";
// A point takes 8 bytes, so a file of 20 bytes would hold two points and 4 bytes of a third. The
// value is the file's whole length, not the remainder.
inline constexpr const char* kOddLength = "Its length, %1 bytes, is not a multiple of 8.";
inline constexpr const char* kNotWrittenPicture = "The picture could not be written.";
inline constexpr const char* kUnknownArchiveError = "Unknown archive error.";
inline constexpr const char* kTooManySteps = "The picture has too many steps to send to the device.";
// The kOpened texts answer a failed open and the kSaved texts below a failed save, one for each
// kind of file. The kSaved ones also promise that nothing was written, so they fit only where the
// target was turned down before the first byte.
inline constexpr const char* kOpenedDirectory = "It is a directory, not a picture file.";
inline constexpr const char* kOpenedDevice = "It is a device, not a picture file.";
inline constexpr const char* kOpenedPipe = "It is a pipe, not a picture file.";
inline constexpr const char* kOpenedSocket = "It is a socket, not a picture file.";
inline constexpr const char* kOpenedOther = "It is not a regular file, so not a picture file.";
inline constexpr const char* kSavedDirectory = "It is a directory, not a picture file; nothing was written to it.";
inline constexpr const char* kSavedDevice = "It is a device, not a picture file; nothing was written to it.";
inline constexpr const char* kSavedPipe = "It is a pipe, not a picture file; nothing was written to it.";
inline constexpr const char* kSavedSocket = "It is a socket, not a picture file; nothing was written to it.";
inline constexpr const char* kSavedOther = "It is not a regular file, not a picture file; nothing was written to it.";
// Two separate failures are reported: "%1" is why the temporary file could not be made, "%2" why
// the file itself could not be written. Swapping the values would blame the wrong step.
// kNoTemporaryNorRoom takes them in the same order.
inline constexpr const char* kNoTemporaryNorFile =
    "Its folder does not take a temporary file (%1), and the file itself cannot be written: %2.";
inline constexpr const char* kNoTemporaryNorRoom =
    "Its folder does not take a temporary file (%1), and there is no room to write the file in place: %2.";
// The full stop after "%1" belongs to this text, so the reason put in must come without one.
inline constexpr const char* kInPlaceIncomplete = "%1. The file was being written in place and may now be incomplete.";
// Fill takes only strings, so the code has to be turned into digits by the caller first.
inline constexpr const char* kSystemErrorCode = "Error %1";

// Closing, New or Open while a transfer runs.
inline constexpr const char* kStillSending = "The picture is still being sent to the device.";
inline constexpr const char* kCancelToGoOn = "Cancel the transfer to go on? The device keeps what it has received.";
// This button and kKeepSending name what they do. A plain "Cancel" under the question in
// kCancelToGoOn could mean either ending the transfer or dropping the question.
inline constexpr const char* kCancelTransfer = "Cancel the Transfer";
inline constexpr const char* kKeepSending = "Keep Sending";

// Program ATMEL with the system console as its port.
inline constexpr const char* kConsolePort = "%1 is the system console.";
// Has no mark of its own; the device's name goes into kConsolePort.
inline constexpr const char* kConsoleWouldGetPicture =
    "Program ATMEL would write its handshake and the picture onto the machine's console, not to a device. Open it all "
    "the same?";
inline constexpr const char* kOpenIt = "Open It";

// The window's status bar and the transfer's controls in it.
inline constexpr const char* kPortPaneTip = "The serial port that Program ATMEL opens";
inline constexpr const char* kClickPointsFirst = "Click points first";
// "%1" is a whole phrase such as "about 5 min", not a bare number, which would leave the unit out.
inline constexpr const char* kTimeToDraw = "%1 to draw";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kCancelTip = "Stop sending the picture (Esc)";
inline constexpr const char* kDrawingTip =
    "Worked out from the picture, the line's pace and the pen speed of File > Serial Port...; the device itself says "
    "nothing";
// Says "estimated" because the end of the drawing is worked out, not reported: as kDrawingTip
// tells the user, the device itself says nothing.
inline constexpr const char* kDrawingDone = "Drawing done (estimated)";
inline constexpr const char* kDrawingLeft = "Drawing: %1 left";
inline constexpr const char* kSendingTo = "Sending the picture to %1";
// Qt's progress bar puts the bytes sent for "%v" and all of them for "%m".
inline constexpr const char* kProgressBytes = "%v of %m bytes";

// File > Serial Port... and the device's settings.
inline constexpr const char* kPortTitle = "Serial Port";
inline constexpr const char* kPortsPresent = "Serial devices present:";
inline constexpr const char* kNoPorts = "No serial devices found.";
inline constexpr const char* kSystemConsole = "system console";
inline constexpr const char* kDeviceLabel = "&Device:";
inline constexpr const char* kDeviceExample = "/dev/ttyUSB0";
// This text and kRunUsesVariable promise different things. An option ends with its run, so the
// chosen port counts from the next start; a variable may still be set then, so the chosen port
// counts only once it is gone.
inline constexpr const char* kRunUsesOption =
    "This run uses %1, named with --port; the port chosen here is used from the next start.";
inline constexpr const char* kRunUsesVariable =
    "This run uses %1, named in ORVINDEL_PORT; the port chosen here is used once that is unset.";
inline constexpr const char* kDeviceSettings = "Device settings";
// The Alt letters of this group are D, P, B, T and R, each used once; hence "&back" in the middle
// of kReturnToStart. A new label or button beside them needs a letter that is still free.
inline constexpr const char* kPenSpeedLabel = "&Pen speed, steps per second:";
inline constexpr const char* kPenSpeedTip = "The firmware's ORV_MAX_PULSE_RATE; its default is %1";
inline constexpr const char* kReturnToStart = "The pen goes &back to its start after each picture";
inline constexpr const char* kTestButton = "&Test";
inline constexpr const char* kTestTip =
    "Runs the handshake once with the device in the field, and closes the port again";
inline constexpr const char* kRefreshButton = "&Refresh";
inline constexpr const char* kTestOnConsole = "%1 is the system console: Test writes nothing there.";
inline constexpr const char* kTesting = "Testing %1...";
inline constexpr const char* kDeviceAnswered = "The device answered.";

// Import and Export.
inline constexpr const char* kImportTitle = "Import";
inline constexpr const char* kExportTitle = "Export";
inline constexpr const char* kImportFilter = "SVG drawing (*.svg)";
// Qt's file dialogs split a filter list at ";;" and take the patterns from the brackets, so both
// must survive any rewording or translation.
inline constexpr const char* kExportFilter = "SVG drawing (*.svg);;Device byte stream (*.bin)";
inline constexpr const char* kDrawingSize = "The drawing is %1 x %2 units in its file.";
inline constexpr const char* kWidthLabel = "&Width:";
inline constexpr const char* kHeightLabel = "Height:";
// The leading space is part of the text, as a suffix is put straight behind its number. kUnits is
// the form for Fill: with "120" it gives "120 units".
inline constexpr const char* kUnitsSuffix = " units";
inline constexpr const char* kUnits = "%1 units";
inline constexpr const char* kTooFineForPoints = "At this size even a straight line needs more than %1 points.";
// The second value is the largest distance that the line moves, in the drawing's units, not an
// average.
inline constexpr const char* kFittedLine = "%1 points; the line moves by at most %2 units.";
inline constexpr const char* kCannotImport = "Cannot import the file %1.";
inline constexpr const char* kCannotExport = "Cannot export the file %1.";
inline constexpr const char* kTooFineForPicture =
    "At this size even a straight line needs more points than a picture holds.";
inline constexpr const char* kNotSvg = "It is not an SVG drawing that can be read.";
inline constexpr const char* kNoPath = "It holds no path or polyline.";

// The settings file or key.
inline constexpr const char* kSettingsNotSaved =
    "The settings could not be saved: the port chosen and the recent files are kept only until Orvindel ends.";
inline constexpr const char* kRegistryRefused = "The registry refused them.";
// The colon and the full stop are supplied here, so "%2" is a fragment: kNotWritten starts with a
// small letter and has no full stop. With it, the text ends in ": it could not be written."
// kRegistryRefused is a whole sentence and stands alone.
inline constexpr const char* kSettingsReason = "%1: %2.";
inline constexpr const char* kNotWritten = "it could not be written";

// The command line's help and mistakes.
inline constexpr const char* kWindowUsage =
    "Usage: orvindel [OPTION]... [FILE]\n"
    "Draw a picture by clicking, and program the drawing device with it.\n"
    "FILE is a picture (.orv) to open at start-up.\n\n";
// Like kWindowUsage it ends in an empty line, so that the list of options can follow directly.
inline constexpr const char* kConsoleUsage =
    "Usage: orvindel-cli [OPTION]...\n"
    "Program the drawing device with a picture, or list the serial devices.\n\n";
inline constexpr const char* kPortHelp = "the serial device of the drawing device";
inline constexpr const char* kProgramHelp = "send the picture FILE to the device without a window, then exit";
// Holds a line break, so whatever prints the options in columns has to indent the second line
// itself.
inline constexpr const char* kTimeoutHelp =
    "with --program: fail once the device has taken nothing for SECONDS\n"
    "(by default it may hold the line for as long as it likes)";
inline constexpr const char* kListPortsHelp = "list the serial devices present and exit";
inline constexpr const char* kHelpHelp = "show this help and exit";
inline constexpr const char* kVersionHelp = "show the version and exit";
// The newline in front sets this paragraph off from what is printed before it. Only "%1" is a
// mark; the "n" in COMn is meant to be read as it is.
inline constexpr const char* kUsagePort =
    "\nThe device is COM1 (%1) unless --port or the environment variable\n"
    "ORVINDEL_PORT names another; COMn names the n-th serial port.\n";
inline constexpr const char* kUsageQtOptions =
    "Qt's own options, such as -platform offscreen, are taken too, but not with --program.\n";
inline constexpr const char* kVersionFact = "%1: %2";
inline constexpr const char* kVersionTranslation = "Translation: %1, %2";
inline constexpr const char* kUnknownOption = "unknown option '%1'";
inline constexpr const char* kTakesNoValue = "option '%1' takes no value";
// "%2" is the kind of value that is missing. It follows "a", so it must be a noun that takes that
// article: "option '--port' needs a DEVICE".
inline constexpr const char* kNeedsValue = "option '%1' needs a %2";
// Three texts deal with one file too many: this one for two files given to --program, kTwoFiles
// for two files to open, and kProgramAndFile for a file given besides --program.
inline constexpr const char* kTwoPrograms = "option '--program' sends one FILE, but '%1' and '%2' were given";
inline constexpr const char* kBadTimeout = "option '--timeout' takes a number of seconds above 0, not '%1'";
inline constexpr const char* kTwoFiles = "only one FILE can be opened, but '%1' and '%2' were given";
inline constexpr const char* kProgramAndFile = "--program sends one FILE; '%1' is one more";
inline constexpr const char* kTimeoutAlone = "option '--timeout' goes with '--program'";
inline constexpr const char* kTakenByQt = "option '%1' was taken as the value of an option of Qt";
inline constexpr const char* kTryHelp = "Try '%1 --help' for more information.";
inline constexpr const char* kNoWindow = "this program has no window: send a picture with --program FILE";

// What to change when the device named is not there, or is the system console.
inline constexpr const char* kWindowNamedWithOption =
    "The device was named with --port, which wins over File > Serial Port...: start Orvindel with the right --port, "
    "or without it.";
inline constexpr const char* kWindowNamedInVariable =
    "The device was named in ORVINDEL_PORT, which wins over File > Serial Port...: set ORVINDEL_PORT to the right "
    "device, or unset it.";
inline constexpr const char* kWindowTriedDefault =
    "No port has been chosen, so COM1's device was tried: choose the device with File > Serial Port...";
inline constexpr const char* kChoosePort = "Choose the device with File > Serial Port...";
// From here to kNameAnotherPort the texts end without a full stop, because kListPortsHint begins
// with a semicolon and closes the sentence. The kWindow texts above and kChoosePort end in their
// own punctuation, so the hint does not fit behind them.
inline constexpr const char* kNamedWithOption =
    "The device was named with --port: name another device with --port DEVICE";
inline constexpr const char* kNamedInVariable =
    "The device was named in ORVINDEL_PORT: set it to the right device, or name one with --port DEVICE";
inline constexpr const char* kTriedDefault =
    "No port was named, so COM1's device was tried: name the device with --port DEVICE or ORVINDEL_PORT";
inline constexpr const char* kNamedInWindow =
    "The device is the one chosen in the window's File > Serial Port...: choose another there, or name one with "
    "--port DEVICE or ORVINDEL_PORT";
inline constexpr const char* kNameAnotherPort = "Name another device with --port DEVICE or ORVINDEL_PORT";
inline constexpr const char* kListPortsHint = "; orvindel --list-ports lists them.";
// The device stands in the text twice, the second time inside a --port option that the user can
// copy, so it should be passed in a form that the option accepts.
inline constexpr const char* kConsoleRefused =
    "%1 is the system console, not a device; name it with --port %1 to send there all the same.";

// `text` with "%1" to "%9" replaced by the values in their order; a value
// is put in as it is, never filled in turn.
inline std::string Fill(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string filled;
    // Goes through the text once and never looks at what it has appended, so a file named "%2"
    // comes out as "%2" and is not taken for a mark.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" not followed by the number of a value stands for itself.
        const bool mark = i + 1 < text.size() && text[i] == '%';
        // The digit becomes an index counted from 0: "%1" gives 0. A character below '1', such as
        // the "0" of "%0", gives a negative number that turns into a huge std::size_t, and so
        // fails the test below together with the letters. Without a mark the index is
        // values.size(), which fails it too.
        const std::size_t index = mark ? std::size_t(text[i + 1] - '1') : values.size();
        // One comparison covers each case that is not a replacement. With two values "%3" stays in
        // the text, as does "%v", whose index is 69. Only one digit is read, so "%10" is the first
        // value followed by "0".
        if (index < values.size()) {
            filled += values.begin()[index];
            // Skips the digit; the loop's own step skips the "%".
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

// Spares callers the braces for one or two values. It passes on two in either case, so a "%2" in
// the text vanishes when `second` is left out, whereas the overload above, given one value, would
// keep it.
inline std::string Fill(std::string_view text, std::string_view first, std::string_view second = {})
{
    // The braces pick the initializer_list overload, so this does not call itself.
    return Fill(text, {first, second});
}

}  // namespace message

// Every text above with its number in the Windows string table, clear of the
// numbers of StringTable(), in increasing order of number.
std::span<const StringResource> MessageCatalogue();
