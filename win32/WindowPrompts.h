#pragma once

#include <windows.h>

#include "Prompts.h"

// The questions and messages of the window, as Windows shows them: message
// boxes owned by the frame, the common file dialogs and Serial Port....
class WindowPrompts : public Prompts {
public:
    void SetOwner(HWND window) { owner = window; }

    SaveChoice AskToSave(const std::string& title) override;
    std::optional<std::filesystem::path> AskOpenPath() override;
    std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& suggested) override;
    void ShowError(const std::string& text, const std::string& detail) override;
    void ShowWarning(const std::string& text, const std::string& detail) override;
    bool AskToCancelTransfer() override;
    bool AskToOpenConsole(const std::string& device) override;
    std::string AskPort(const std::vector<PortInfo>& ports, const std::string& current, const std::string& note,
                        DeviceMotion& motion) override;
    void ShowNotice(const std::string& text, const std::string& detail) override;

private:
    int Box(const std::string& text, const std::string& detail, UINT type) const;

    HWND owner = nullptr;
};
