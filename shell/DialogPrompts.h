#pragma once

#include "Prompts.h"

class QWidget;

// The prompts as the user sees them: message boxes and file dialogs over `parent`.
class DialogPrompts : public Prompts {
public:
    explicit DialogPrompts(QWidget* parent) : owner(parent) {}

    SaveChoice AskToSave(const QString& title) override;
    QString AskOpenPath() override;
    QString AskSavePath(const QString& suggested) override;
    void ShowError(const QString& text, const QString& detail) override;
    void ShowWarning(const QString& text, const QString& detail) override;
    void ShowNotice(const QString& text, const QString& detail) override;
    bool AskToCancelTransfer() override;
    QString AskPort(const std::vector<PortInfo>& ports, const QString& current, const QString& note) override;

private:
    QWidget* owner = nullptr;
};
