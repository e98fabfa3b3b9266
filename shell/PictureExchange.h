#pragma once

#include <functional>
#include <optional>

#include <QSizeF>
#include <QString>

#include "PathSimplify.h"

class COrvindelDoc;
class Prompts;
class QWidget;

// The questions of Import and Export, so that tests can answer them without a dialog.
class ExchangePrompts {
public:
    virtual ~ExchangePrompts() = default;
    // The SVG file to import; empty when the user cancels.
    virtual QString AskImportPath() = 0;
    // The file to export to, .svg or .bin; empty when the user cancels.
    virtual QString AskExportPath(const QString& suggested) = 0;
    // The scale of the drawing of `size` user units; none when the user cancels.
    virtual std::optional<double> AskImportScale(QSizeF size, const std::function<FittedLine(double)>& fit) = 0;
};

// The dialogs over `owner`.
class DialogExchangePrompts : public ExchangePrompts {
public:
    explicit DialogExchangePrompts(QWidget* parent) : owner(parent) {}
    QString AskImportPath() override;
    QString AskExportPath(const QString& suggested) override;
    std::optional<double> AskImportScale(QSizeF size, const std::function<FittedLine(double)>& fit) override;

private:
    QWidget* owner;
};

// File > Import... and File > Export...: SVG drawings in, SVG and the device's byte stream out.
class PictureExchange {
public:
    PictureExchange(COrvindelDoc& doc, Prompts& messages, ExchangePrompts& asker)
        : document(doc), prompts(messages), questions(asker)
    {
    }

    // Makes the file's first shape the picture, as one step that Undo takes back;
    // false, with the picture as it was, when it cannot or the user cancels.
    bool Import();
    bool ImportFile(const QString& path);
    // Writes the picture to a file whose name ends in .bin as the device's byte
    // stream, else as an SVG drawing.
    bool Export(const QString& suggested);
    bool ExportFile(const QString& path);

private:
    COrvindelDoc& document;
    Prompts& prompts;
    ExchangePrompts& questions;
};
