/*
 * Runs the modal dialog that picks a serial port and returns the chosen name. DialogProc finds its
 * object through DWLP_USER. The text field is the one source of the answer: choosing a row copies
 * the port's device name into it, a change of its text enables or disables OK, and OK reads it
 * back, trimmed, into choice for DoModal.
 */
#include "PortDialog.h"

#include <vector>

#include "DialogTable.h"
#include "Utf.h"

namespace {

std::string FieldText(HWND dialog)
{
    const HWND field = GetDlgItem(dialog, port_dialog::kDevice);
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
    std::string shown = Narrow(text.data());
    const auto first = shown.find_first_not_of(" \t");
    const auto last = shown.find_last_not_of(" \t");
    // "  COM3 " has first 2 and last 5, so 4 characters from 2 on are kept; a blank field has no
    // first and gives an empty text.
    return first == std::string::npos ? std::string() : shown.substr(first, last - first + 1);
}

}  // namespace

CPortDialog::CPortDialog(std::vector<PortInfo> present, std::string inUse, std::string why)
    : ports(std::move(present)), current(std::move(inUse)), note(std::move(why))
{
}

std::string CPortDialog::DoModal(HWND owner)
{
    choice.clear();
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(PortDialog().id), owner,
        &CPortDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // Any other result, including the 0 or -1 of a dialog that could not be made, counts as a
    // cancel.
    return result == IDOK ? choice : std::string();
}

void CPortDialog::OnInitDialog(HWND dialog)
{
    const HWND list = GetDlgItem(dialog, port_dialog::kPorts);
    for (const PortInfo& port : ports) {
        const std::wstring text = Widen(port.device + "  " + port.description);
        const auto index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (port.device == current)
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    if (ports.empty()) {
        // This row is only a notice: OnPortChosen does not take it for a port, as its index 0 is
        // not below a size of 0.
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(port_dialog::kNoPorts).c_str()));
        EnableWindow(list, FALSE);
    }
    SetDlgItemTextW(dialog, port_dialog::kDevice, Widen(current).c_str());
    SetDlgItemTextW(dialog, port_dialog::kNote, Widen(note).c_str());
    EnableWindow(GetDlgItem(dialog, IDOK), !current.empty());
}

void CPortDialog::OnPortChosen(HWND dialog)
{
    const auto index = SendDlgItemMessageW(dialog, port_dialog::kPorts, LB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < ports.size())
        SetDlgItemTextW(dialog, port_dialog::kDevice, Widen(ports[static_cast<std::size_t>(index)].device).c_str());
}

INT_PTR CALLBACK CPortDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Stored before OnInitDialog, because setting the field's text there can send EN_CHANGE
        // back into this procedure.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<CPortDialog*>(lParam)->OnInitDialog(dialog);
        // The field keeps the focus: a list that took it would mark its first port.
        SetFocus(GetDlgItem(dialog, port_dialog::kDevice));
        // FALSE tells the dialog manager to leave the focus where it was just set.
        return FALSE;
    }
    auto* self = reinterpret_cast<CPortDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case port_dialog::kPorts:
        if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK)
            self->OnPortChosen(dialog);
        // Posted, not sent, so this notification finishes first; IDOK then reads the field that
        // OnPortChosen has filled.
        if (HIWORD(wParam) == LBN_DBLCLK)
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case port_dialog::kDevice:
        if (HIWORD(wParam) == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), !FieldText(dialog).empty());
        return TRUE;
    case IDOK:
        self->choice = FieldText(dialog);
        // Blank text keeps the dialog open, since an empty choice would look like a cancel to
        // DoModal's caller.
        if (!self->choice.empty())
            EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

std::string PortName(const std::string& device)
{
    // Four characters once the escapes are read; a name that does not start with them is returned
    // unchanged.
    const std::string prefix = "\\\\.\\";
    return device.starts_with(prefix) ? device.substr(prefix.size()) : device;
}
