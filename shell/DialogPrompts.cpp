#include "DialogPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "PortDialog.h"
#include "StringTable.h"

namespace {

QString Caption()
{
    return QString::fromUtf8(ResourceString(text::kAppName));
}

QString Filter()
{
    return QString::fromUtf8(DocumentTemplateField(3));
}

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& text, const QString& detail)
{
    QMessageBox box(icon, Caption(), text, QMessageBox::Ok, owner);
    box.setInformativeText(detail);
    box.exec();
}

}  // namespace

Prompts::SaveChoice DialogPrompts::AskToSave(const QString& title)
{
    QMessageBox box(QMessageBox::Warning, Caption(), QStringLiteral("Save changes to %1?").arg(title),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

QString DialogPrompts::AskOpenPath()
{
    QFileDialog dialog(owner, QStringLiteral("Open"), QString(), Filter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString DialogPrompts::AskSavePath(const QString& suggested)
{
    QFileDialog dialog(owner, QStringLiteral("Save As"), suggested, Filter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromUtf8(DocumentTemplateField(4)).remove(0, 1));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void DialogPrompts::ShowError(const QString& text, const QString& detail)
{
    ShowBox(owner, QMessageBox::Critical, text, detail);
}

void DialogPrompts::ShowWarning(const QString& text, const QString& detail)
{
    ShowBox(owner, QMessageBox::Warning, text, detail);
}

void DialogPrompts::ShowNotice(const QString& text, const QString& detail)
{
    ShowBox(owner, QMessageBox::NoIcon, text, detail);
}

bool DialogPrompts::AskToCancelTransfer()
{
    QMessageBox box(QMessageBox::Question, Caption(), QStringLiteral("The picture is still being sent to the device."),
        QMessageBox::NoButton, owner);
    box.setInformativeText(QStringLiteral("Cancel the transfer to go on? The device keeps what it has received."));
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel the Transfer"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep Sending"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == cancel;
}

QString DialogPrompts::AskPort(const std::vector<PortInfo>& ports, const QString& current, const QString& note)
{
    CPortDialog dialog(ports, current, note, owner);
    return dialog.exec() == QDialog::Accepted ? dialog.Choice() : QString();
}
