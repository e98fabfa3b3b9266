/*
 * Each question or report of the Prompts interface becomes one modal Qt dialog, and the user's
 * answer goes back to the caller as a plain value. A method builds its dialog on the stack, runs
 * it with exec, which blocks the caller while a nested event loop serves the dialog, and reads the
 * result before the dialog is destroyed. The only state between calls is the owner window. A
 * dialog left without a choice gives the answer that commits to nothing: Cancel, nullopt, false or
 * an empty string.
 */
#include "DialogPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "FileNames.h"
#include "MessageText.h"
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

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The three Show methods share this box and differ only in the icon. It has a single OK button, so
// the result of exec carries no information.
void ShowBox(QWidget* owner, QMessageBox::Icon icon, const std::string& text, const std::string& detail)
{
    QMessageBox box(icon, Caption(), Text(text), QMessageBox::Ok, owner);
    box.setInformativeText(Text(detail));
    box.exec();
}

}  // namespace

Prompts::SaveChoice DialogPrompts::AskToSave(const std::string& title)
{
    QMessageBox box(QMessageBox::Warning, Caption(), Text(message::Fill(message::kSaveChanges, title)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    // Enter saves, so a hasty key press doesn't lose the changes.
    box.setDefaultButton(QMessageBox::Save);
    // Not every platform gives these buttons a mnemonic, and Alt+D must press Discard.
    box.button(QMessageBox::Save)->setText(MessageText(message::kSaveButton));
    box.button(QMessageBox::Discard)->setText(MessageText(message::kDiscardButton));
    // Esc and the title bar's close button also come out as Cancel, since the box has that button,
    // so the default case covers every way of leaving without a decision.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

std::optional<std::filesystem::path> DialogPrompts::AskOpenPath()
{
    QFileDialog dialog(owner, MessageText(message::kOpenTitle), QString(), Filter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // value(0) gives an empty string when the list is empty, so an accepted dialog without a file
    // counts as cancelled instead of reading past the end.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return std::nullopt;
    return FileSystemPath(dialog.selectedFiles().value(0));
}

std::optional<std::filesystem::path> DialogPrompts::AskSavePath(const std::filesystem::path& suggested)
{
    QFileDialog dialog(owner, MessageText(message::kSaveAsTitle), FileNameOf(suggested), Filter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The first character of the field, its dot, is dropped: ".abc" would give "abc". Qt adds the
    // suffix to a name typed without one.
    dialog.setDefaultSuffix(QString::fromUtf8(DocumentTemplateField(4)).remove(0, 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return std::nullopt;
    return FileSystemPath(dialog.selectedFiles().value(0));
}

void DialogPrompts::ShowError(const std::string& text, const std::string& detail)
{
    ShowBox(owner, QMessageBox::Critical, text, detail);
}

void DialogPrompts::ShowWarning(const std::string& text, const std::string& detail)
{
    ShowBox(owner, QMessageBox::Warning, text, detail);
}

void DialogPrompts::ShowNotice(const std::string& text, const std::string& detail)
{
    ShowBox(owner, QMessageBox::NoIcon, text, detail);
}

bool DialogPrompts::AskToCancelTransfer()
{
    QMessageBox box(QMessageBox::Question, Caption(), MessageText(message::kStillSending),
        QMessageBox::NoButton, owner);
    box.setInformativeText(MessageText(message::kCancelToGoOn));
    QPushButton* cancel = box.addButton(MessageText(message::kCancelTransfer), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(MessageText(message::kKeepSending), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    // Enter and Esc both keep sending; the transfer is cancelled only by pressing its own button.
    box.setEscapeButton(keep);
    box.exec();
    // The buttons belong to the box, so their pointers can be compared only while it exists.
    return box.clickedButton() == cancel;
}

bool DialogPrompts::AskToOpenConsole(const std::string& device)
{
    QMessageBox box(QMessageBox::Warning, Caption(),
        MessageText(message::kConsolePort).arg(Text(device)), QMessageBox::NoButton, owner);
    box.setInformativeText(MessageText(message::kConsoleWouldGetPicture));
    QPushButton* open = box.addButton(MessageText(message::kOpenIt), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QMessageBox::Cancel);
    // As with cancelling a transfer, the default and escape button is the one that changes
    // nothing.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == open;
}

std::string DialogPrompts::AskPort(const std::vector<PortInfo>& ports, const std::string& current, const std::string& note,
                                  DeviceMotion& motion)
{
    CPortDialog dialog(ports, Text(current), Text(note), motion, owner, [] { return ListPorts(); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Assigned only after acceptance. The empty string returned above tells the caller that no
    // port was chosen.
    motion = dialog.Motion();
    return dialog.Choice().toStdString();
}
