#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DrawingEstimate.h"
#include "PortList.h"

// The questions and messages of the file commands and the window, behind one
// interface that each front end answers in its own dialogs, and tests from a
// script. Texts are UTF-8.
class Prompts {
public:
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~Prompts() = default;

    // Whether to save the changed picture called `title` first.
    virtual SaveChoice AskToSave(const std::string& title) = 0;
    // The picture file to open; none when the user cancels.
    virtual std::optional<std::filesystem::path> AskOpenPath() = 0;
    // The file to save into, offering `suggested`; none when the user cancels.
    virtual std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& suggested) = 0;
    // A failure: `text` says what failed, `detail` (possibly empty) why.
    virtual void ShowError(const std::string& text, const std::string& detail) = 0;
    // Something went only partly well.
    virtual void ShowWarning(const std::string& text, const std::string& detail) = 0;
    // Whether to cancel the transfer under way so that a command can go on.
    virtual bool AskToCancelTransfer() = 0;
    // Whether to open `device`, which the kernel writes its console to.
    virtual bool AskToOpenConsole(const std::string& device) = 0;
    // The serial port to remember, from `ports` or typed in, offering
    // `current`; `note` (possibly empty) says more. Empty when the user
    // cancels; otherwise `motion`, the device's pace, is as the user set it.
    virtual std::string AskPort(const std::vector<PortInfo>& ports, const std::string& current, const std::string& note,
                                DeviceMotion& motion) = 0;
    // A plain notice with one OK button and no icon, as the device's errors have always been shown.
    virtual void ShowNotice(const std::string& text, const std::string& detail) = 0;
};
