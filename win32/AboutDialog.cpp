/*
 * Runs a dialog template from the program's resources modally and ends it with the id of the
 * button that closed it.
 */
#include "AboutDialog.h"

#include "DialogTable.h"

void CAboutDialog::DoModal(HWND owner)
{
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(AboutDialog().id), owner, &CAboutDialog::DialogProc,
        0);
}

INT_PTR CALLBACK CAboutDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Esc and the title bar's close box arrive as IDCANCEL.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}
