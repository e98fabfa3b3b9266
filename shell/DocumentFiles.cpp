/*
 * Moves the document between its states of empty, opened and saved, and keeps pathName in step
 * with the file that the picture belongs to. New and Open first pass through SaveModified, which
 * may itself run Save and, without a file, Save As. The path changes only through SetPathName,
 * which announces it with pathChanged. A failed load or save is both shown through the prompts and
 * kept in lastError.
 */
#include "DocumentFiles.h"

#include <QDir>
#include <QFileInfo>

#include "FileNames.h"
#include "OrvindelDoc.h"
#include "PictureFile.h"
#include "Prompts.h"
#include "StringTable.h"

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

DocumentFiles::DocumentFiles(COrvindelDoc& doc, Prompts& asker) : document(doc), prompts(asker) {}

QString DocumentFiles::Title() const
{
    return pathName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(pathName).fileName();
}

bool DocumentFiles::SaveModified()
{
    if (!document.IsModified())
        return true;
    switch (prompts.AskToSave(Title())) {
    case Prompts::SaveChoice::Save:
        // A failed save or a dismissed Save As gives false here, which stops the New or Open that
        // asked, so the changed picture is kept.
        return Save();
    case Prompts::SaveChoice::Discard:
        return true;
    case Prompts::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool DocumentFiles::NewDocument()
{
    return SaveModified() && StartEmpty();
}

bool DocumentFiles::StartEmpty()
{
    if (!document.OnNewDocument())
        return false;
    // Reached only once the document has accepted the reset; until then the old path stays.
    SetPathName({});
    document.UpdateAllViews();
    return true;
}

DocumentFiles::OpenResult DocumentFiles::OpenDocument(const QString& path)
{
    if (!SaveModified())
        return OpenResult::Cancelled;
    const QString file = AbsoluteFileName(path);
    const FileResult result = LoadPicture(document, file);
    if (!result.Ok()) {
        // Some of a file's points under its name would let Save overwrite the file with them.
        StartEmpty();
        const QString text = QStringLiteral("Cannot open the file %1.").arg(Shown(file));
        lastError = text + " " + result.reason;
        prompts.ShowError(text, result.reason);
        return OpenResult::Failed;
    }
    // The flag is cleared before SetPathName emits pathChanged, so that a directly connected slot
    // already finds the picture unmodified.
    document.SetModifiedFlag(false);
    SetPathName(file);
    // Dropped points don't make the open fail: the picture keeps the file's path and the result is
    // Opened. With room for 100 points, a file of 105 would report 100 opened and 5 dropped.
    if (const auto dropped = document.DroppedOnLoad(); dropped > 0) {
        prompts.ShowWarning(QStringLiteral("The file %1 holds more points than a picture can.").arg(Shown(file)),
            QStringLiteral("Its first %1 points were opened; the other %2 were dropped.")
                .arg(document.points->Capacity())
                .arg(dropped));
    }
    return OpenResult::Opened;
}

bool DocumentFiles::Save()
{
    return pathName.isEmpty() ? SaveAs() : DoSave(pathName);
}

bool DocumentFiles::SaveAs()
{
    const QString extension = QString::fromUtf8(DocumentTemplateField(4));
    // A picture without a file is offered as "Untitled" plus the extension, any other under its
    // present path.
    const QString suggested = pathName.isEmpty() ? Title() + extension : pathName;
    const QString path = prompts.AskSavePath(suggested);
    return !path.isEmpty() && DoSave(AbsoluteFileName(path));
}

bool DocumentFiles::DoSave(const QString& path)
{
    const FileResult result = SavePicture(document, path);
    // On failure pathName and the modified state are left alone, so the picture still belongs to
    // its former file and will still be asked about.
    if (!result.Ok()) {
        const QString text = QStringLiteral("Cannot save the file %1.").arg(Shown(path));
        lastError = text + " " + result.reason;
        prompts.ShowError(text, result.reason);
        return false;
    }
    document.MarkSaved();
    SetPathName(path);
    return true;
}

void DocumentFiles::SetPathName(const QString& path)
{
    pathName = path;
    emit pathChanged(pathName);
}
