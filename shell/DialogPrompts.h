/*
 * Declares the Prompts implementation that asks through Qt dialogs; the window they open over is
 * its only state.
 */
#pragma once

#include "Prompts.h"

class QWidget;

// The prompts as the user sees them: message boxes and file dialogs over `parent`.
class DialogPrompts : public Prompts {
public:
    // The window is borrowed, not owned, and must outlive this object. With a null parent the
    // dialogs are top-level windows of their own.
    explicit DialogPrompts(QWidget* parent) : owner(parent) {}

    SaveChoice AskToSave(const std::string& title) override;
    std::optional<std::filesystem::path> AskOpenPath() override;
    std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& suggested) override;
    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowWarning(const std::string& text, const std::string& detail) override;
    void ShowNotice(const std::string& text, const std::string& detail) override;
    bool AskToCancelTransfer() override;
    bool AskToOpenConsole(const std::string& device) override;
    // `motion` goes both ways: it is handed to the dialog and receives the user's choice on
    // acceptance.
    std::string AskPort(const std::vector<PortInfo>& ports, const std::string& current, const std::string& note,
                        DeviceMotion& motion) override;

private:
    QWidget* owner = nullptr;
};
