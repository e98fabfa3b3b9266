#pragma once

#include <QObject>
#include <QString>

class COrvindelDoc;
class Prompts;

// The file side of the one document: its file and title, New, Open, Save and
// Save As, and the prompt to save a changed picture.
class DocumentFiles : public QObject {
    Q_OBJECT

public:
    enum class OpenResult { Opened, Cancelled, Failed };

    DocumentFiles(COrvindelDoc& document, Prompts& prompts);

    // The picture's file, absolute; empty while it has none.
    const QString& PathName() const { return pathName; }
    // The file's name, or "Untitled".
    QString Title() const;
    // What the last failed open or save said, for a report outside the window.
    const QString& LastError() const { return lastError; }

    // Offers to save a changed picture; false when the user cancels or the save fails.
    bool SaveModified();
    // Starts an empty picture without a file, once SaveModified allows it.
    bool NewDocument();
    // Reads the file into the picture once SaveModified allows it. A failed
    // read leaves a new, empty picture: never part of a file under its name.
    OpenResult OpenDocument(const QString& path);
    // Saves to the picture's file, asking for one when it has none.
    bool Save();
    bool SaveAs();

signals:
    // The picture got a file, lost it, or was saved to it again.
    void pathChanged(const QString& path);

private:
    bool DoSave(const QString& path);
    bool StartEmpty();
    void SetPathName(const QString& path);

    COrvindelDoc& document;
    Prompts& prompts;
    QString pathName;
    QString lastError;
};
