/*
 * Keeps the program's numbered strings and looks them up by id. ResourceString does the search;
 * CommandPrompt and DocumentTemplateField call it and cut one part out of the result, since
 * newlines divide many of the strings into fields. The results are views into string literals, so
 * they cost no copy and stay valid for the whole run.
 */
#include "StringTable.h"

#include <algorithm>
#include <array>

namespace {

// The rows must stay in increasing order of id, because ResourceString searches by halves and
// would miss a row out of place. The array's size has to change with the rows: too small does not
// compile, too large leaves default rows at the end that break the order.
constexpr std::array<StringResource, 65> kStrings{{
    {128, "Orvindel Control Program\n\nOrvindel File\nOrvindel File(*.orv)\n.orv\nOrvindelFile\nOrvindelFile"},
    {300, "%1 of %2 points"},
    {301, "The picture is full: %1 points"},
    {302, "%1, %2"},
    {32771, "Program the Microcontroller with this picture.\nProgram ATMEL"},
    {32772, "Choose the serial port that the Microcontroller is connected to\nSerial Port"},
    {32780, "Show the whole picture\nZoom to Fit"},
    {32781, "Show the picture at one unit to the pixel\nActual Size"},
    {32782, "Make the first path of an SVG drawing the picture\nImport"},
    {32783, "Write the picture as an SVG drawing or as the device's byte stream\nExport"},
    {57344, "Orvindel"},
    {57345, "Ready"},
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57602, "Close the active document\nClose"},
    {57603, "Save the active document\nSave"},
    {57604, "Save the active document with a new name\nSave As"},
    {57616, "Open this document"},
    {57617, "Open this document"},
    {57618, "Open this document"},
    {57619, "Open this document"},
    {57620, "Open this document"},
    {57621, "Open this document"},
    {57622, "Open this document"},
    {57623, "Open this document"},
    {57624, "Open this document"},
    {57625, "Open this document"},
    {57626, "Open this document"},
    {57627, "Open this document"},
    {57628, "Open this document"},
    {57629, "Open this document"},
    {57630, "Open this document"},
    {57631, "Open this document"},
    {57632, "Erase the selection\nErase"},
    {57633, "Erase everything\nErase All"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57636, "Find the specified text\nFind"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57640, "Repeat the last action\nRepeat"},
    {57641, "Replace specific text with different text\nReplace"},
    {57642, "Select the entire document\nSelect All"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {57653, "Split the active window into panes\nSplit"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},
    {61184, "Change the window size"},
    {61185, "Change the window position"},
    {61186, "Reduce the window to an icon"},
    {61187, "Enlarge the window to full size"},
    {61188, "Switch to the next document window"},
    {61189, "Switch to the previous document window"},
    {61190, "Close the active window and prompts to save the documents"},
    {61202, "Restore the window to normal size"},
    {61203, "Activate Task List"},
}};

}  // namespace

std::span<const StringResource> StringTable()
{
    return kStrings;
}

std::string_view ResourceString(int id)
{
    // Finds the first row whose id is not below the wanted one. For 303 that is the row of 32771,
    // so the id is compared again before its text is returned. An unknown id gives an empty view,
    // not an error.
    const auto found = std::lower_bound(kStrings.begin(), kStrings.end(), id,
        [](const StringResource& entry, int wanted) { return entry.id < wanted; });
    return found != kStrings.end() && found->id == id ? found->text : std::string_view();
}

std::string_view CommandPrompt(int id)
{
    const std::string_view full = ResourceString(id);
    // Keeps what stands before the first newline: 57601 gives "Open an existing document". Without
    // a newline find returns npos and substr takes the whole string, as for "Ready"; an unknown id
    // stays empty.
    return full.substr(0, full.find('\n'));
}

// Counts fields from 0 by dropping one field and its newline per step. In the string of row 128,
// index 4 gives ".orv" and index 1 an empty field, as two newlines meet there. An index past the
// last field also gives an empty view, so the caller cannot tell the two apart.
std::string_view DocumentTemplateField(int index)
{
    std::string_view rest = ResourceString(text::kDocumentTemplate);
    for (int i = 0; i < index; ++i) {
        const auto end = rest.find('\n');
        if (end == std::string_view::npos)
            return {};
        rest.remove_prefix(end + 1);
    }
    // The last field has no newline behind it; npos then makes substr take all that is left.
    return rest.substr(0, rest.find('\n'));
}
