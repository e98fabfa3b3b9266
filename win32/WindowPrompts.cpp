/*
 * Puts the program's questions and messages to the user in modal Windows dialogs. Messages and
 * yes-or-no questions go through Box, which adds the application's name as title. Both path
 * questions fill a FileDialog, whose OPENFILENAMEW points into strings that the calling method
 * keeps alive until the dialog closes; dismissing it gives an empty optional.
 */
#include "WindowPrompts.h"

#include <commdlg.h>

#include <vector>

#include "Messages.h"
#include "PortDialog.h"
#include "StringTable.h"
#include "Utf.h"

namespace {

// Long enough for any path Windows takes.
constexpr DWORD kPathRoom = 32768;

// "Orvindel File(*.orv)" and its pattern, as the file dialogs take a filter.
std::wstring Filter()
{
    const std::wstring name = Widen(DocumentTemplateField(3));
    // The dialog reads pairs of strings up to an empty one. With ".orv" in field 4 the pattern is
    // "*.orv"; one null ends it and the next ends the list. The nulls are added as single
    // characters, since a string literal would stop at them.
    std::wstring filter = name + L'\0' + L'*' + Widen(DocumentTemplateField(4)) + L'\0';
    return filter + L'\0';
}

struct FileDialog {
    FileDialog(HWND owner, const std::wstring& filter, const std::wstring& start) : name(kPathRoom, L'\0')
    {
        // At most 32767 characters are copied, so the buffer keeps a closing null even for a start
        // that is too long.
        start.copy(name.data(), std::min<std::size_t>(start.size(), kPathRoom - 1));
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = filter.c_str();
        // Points into this object's own buffer, so a copy of a FileDialog would still write to the
        // first one's.
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = kPathRoom;
    }

    std::filesystem::path Chosen() const { return std::filesystem::path(std::wstring(name.data())); }

    std::vector<wchar_t> name;
    OPENFILENAMEW dialog{};
};

}  // namespace

int WindowPrompts::Box(const std::string& text, const std::string& detail, UINT type) const
{
    const std::string shown = detail.empty() ? text : text + "\n\n" + detail;
    return MessageBoxW(owner, Widen(shown).c_str(), Widen(ResourceString(text::kAppName)).c_str(), type);
}

Prompts::SaveChoice WindowPrompts::AskToSave(const std::string& title)
{
    switch (Box(message::Fill(message::kSaveChanges, title), {}, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return SaveChoice::Save;
    case IDNO:
        return SaveChoice::Discard;
    // Also reached when the box fails and returns 0, so nothing is discarded without a No.
    default:
        return SaveChoice::Cancel;
    }
}

std::optional<std::filesystem::path> WindowPrompts::AskOpenPath()
{
    const std::wstring filter = Filter();
    const std::wstring title = Widen(message::kOpenTitle);
    FileDialog file(owner, filter, {});
    file.dialog.lpstrTitle = title.c_str();
    file.dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    // False both when the user cancels and when the dialog fails.
    if (!GetOpenFileNameW(&file.dialog))
        return std::nullopt;
    return file.Chosen();
}

std::optional<std::filesystem::path> WindowPrompts::AskSavePath(const std::filesystem::path& suggested)
{
    const std::wstring filter = Filter();
    // lpstrDefExt is given without the dot: ".orv" becomes "orv". The field must not be empty, as
    // substr(1) would throw.
    const std::wstring extension = Widen(DocumentTemplateField(4).substr(1));
    const std::wstring title = Widen(message::kSaveAsTitle);
    FileDialog file(owner, filter, suggested.wstring());
    file.dialog.lpstrTitle = title.c_str();
    file.dialog.lpstrDefExt = extension.c_str();
    file.dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetSaveFileNameW(&file.dialog))
        return std::nullopt;
    return file.Chosen();
}

void WindowPrompts::ShowError(const std::string& text, const std::string& detail)
{
    Box(text, detail, MB_OK | MB_ICONERROR);
}

void WindowPrompts::ShowWarning(const std::string& text, const std::string& detail)
{
    Box(text, detail, MB_OK | MB_ICONWARNING);
}

void WindowPrompts::ShowNotice(const std::string& text, const std::string& detail)
{
    Box(text, detail, MB_OK);
}

bool WindowPrompts::AskToCancelTransfer()
{
    // No is the default button, so a stray Enter lets the transfer go on.
    return Box(message::kStillSending, message::kCancelToGoOn, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES;
}

bool WindowPrompts::AskToOpenConsole(const std::string& device)
{
    // Only a chosen Yes opens the console; Enter alone means No.
    return Box(message::Fill(message::kConsolePort, device), message::kConsoleWouldGetPicture,
               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDYES;
}

// This window's dialog has no Device settings yet: the pace stays as it is kept.
std::string WindowPrompts::AskPort(const std::vector<PortInfo>& ports, const std::string& current, const std::string& note,
                                   [[maybe_unused]] DeviceMotion& motion)
{
    CPortDialog dialog(ports, current, note);
    return dialog.DoModal(owner);
}
