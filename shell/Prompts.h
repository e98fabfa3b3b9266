#pragma once

#include <vector>

#include <QString>

#include "PortList.h"

// The questions and messages of the file commands and the window, behind one
// interface so that tests can answer them without a modal dialog.
class Prompts {
public:
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~Prompts() = default;

    // Whether to save the changed picture called `title` first.
    virtual SaveChoice AskToSave(const QString& title) = 0;
    // The picture file to open; empty when the user cancels.
    virtual QString AskOpenPath() = 0;
    // The file to save into, offering `suggested`; empty when the user cancels.
    virtual QString AskSavePath(const QString& suggested) = 0;
    // A failure: `text` says what failed, `detail` (possibly empty) why.
    virtual void ShowError(const QString& text, const QString& detail) = 0;
    // Something went only partly well.
    virtual void ShowWarning(const QString& text, const QString& detail) = 0;
    // Whether to cancel the transfer under way so that a command can go on.
    virtual bool AskToCancelTransfer() = 0;
    // The serial port to remember, from `ports` or typed in, offering
    // `current`; `note` (possibly empty) says more. Empty when the user cancels.
    virtual QString AskPort(const std::vector<PortInfo>& ports, const QString& current, const QString& note) = 0;
    // A plain notice with one OK button and no icon, as the device's errors have always been shown.
    virtual void ShowNotice(const QString& text, const QString& detail) = 0;
};
