#pragma once

#include <string>

#include <windows.h>

// The questions and messages of the window, as Windows shows them: message
// boxes owned by the frame and the common file dialogs. Texts and names are UTF-8.
class WindowPrompts {
public:
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~WindowPrompts() = default;

    void SetOwner(HWND window) { owner = window; }

    // Whether to save the changed picture called `title` first.
    virtual SaveChoice AskToSave(const std::string& title) const;
    // The picture file to open; empty when the user cancels.
    virtual std::string AskOpenPath() const;
    // The file to save into, offering `suggested`; empty when the user cancels.
    virtual std::string AskSavePath(const std::string& suggested) const;
    // A failure: `text` says what failed, `detail` (possibly empty) why.
    virtual void ShowError(const std::string& text, const std::string& detail) const;
    virtual void ShowWarning(const std::string& text, const std::string& detail) const;
    // A plain notice with one OK button and no icon, as the device's errors have always been shown.
    virtual void ShowNotice(const std::string& text, const std::string& detail) const;
    // Whether to cancel the transfer under way so that a command can go on.
    virtual bool AskToCancelTransfer() const;

private:
    int Box(const std::string& text, const std::string& detail, UINT type) const;

    HWND owner = nullptr;
};
