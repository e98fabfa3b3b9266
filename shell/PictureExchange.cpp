/*
 * Brings an SVG shape in as the picture and writes the picture out as SVG or as device bytes.
 * Import and Export ask for a path and hand it to ImportFile and ExportFile, which do the work and
 * report errors. Importing reads the shape, asks for a scale, fits the line to the picture's
 * capacity and splits long steps; the document changes only at the very end, so a failure before
 * that leaves it alone. Exporting builds the whole content in memory before the file is touched.
 * Cancelling returns false without a message.
 */
#include "PictureExchange.h"

#include <exception>
#include <filesystem>
#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ImportDialog.h"
#include "MessageText.h"
#include "OrvindelDoc.h"
#include "Prompts.h"
#include "SaveFile.h"
#include "SegmentSplit.h"
#include "SvgExport.h"
#include "SvgImport.h"

namespace {

std::string Shown(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

// Walks the list by its own reading position, so it has to rewind first and must not be called in
// the middle of another walk.
std::vector<Point> PointsOf(COrvindelDoc& document)
{
    std::vector<Point> points;
    document.points->Rewind();
    for (std::int32_t i = 0; i < document.points->Count(); ++i)
        points.push_back(document.points->Next());
    return points;
}

}  // namespace

QString DialogExchangePrompts::AskImportPath()
{
    return QFileDialog::getOpenFileName(owner, MessageText(message::kImportTitle), QString(),
        MessageText(message::kImportFilter));
}

QString DialogExchangePrompts::AskExportPath(const QString& suggested)
{
    QFileDialog dialog(owner, MessageText(message::kExportTitle), suggested,
        MessageText(message::kExportFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("svg"));
    // Keeps the suffix in step with the chosen filter, because ExportFile decides the format by
    // the suffix alone. With the .bin filter, a typed "star" becomes "star.bin"; without this it
    // would be saved as SVG.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral(".bin")) ? QStringLiteral("bin") : QStringLiteral("svg"));
    });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // With an empty list, value(0) gives an empty string, which Export takes as cancelled.
    return dialog.selectedFiles().value(0);
}

std::optional<double> DialogExchangePrompts::AskImportScale(QSizeF size, const std::function<FittedLine(double)>& fit)
{
    CImportDialog dialog(size, fit, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Scale();
}

bool PictureExchange::Import()
{
    const QString path = questions.AskImportPath();
    return !path.isEmpty() && ImportFile(path);
}

bool PictureExchange::ImportFile(const QString& path)
{
    const std::string failed = message::Fill(message::kCannotImport, Shown(path));
    QString error;
    const std::optional<QPainterPath> shape = ReadSvgShape(path, error);
    if (!shape) {
        prompts.ShowError(failed, error.toStdString());
        return false;
    }
    // Used by the dialog to try out scales and again below for the chosen one, so both follow the
    // same calculation. It refers to the local `shape` and must not be kept beyond this call.
    const auto fit = [&shape](double scale) { return FitToCapacity(FlattenShape(*shape, scale), Points::kCapacity); };
    const QRectF bounds = shape->boundingRect();
    const std::optional<double> scale = questions.AskImportScale(bounds.size(), fit);
    if (!scale)
        return false;
    FittedLine fitted = fit(*scale);
    if (!fitted.fits) {
        prompts.ShowError(failed, message::kTooFineForPicture);
        return false;
    }
    // The click rule's own splitting, so that every step fits the device's byte.
    std::vector<Point> picture{fitted.points.front()};
    // The first point is already in the picture, so the loop begins with the segment from point 0
    // to point 1; three points make two segments.
    for (std::size_t i = 1; i < fitted.points.size(); ++i) {
        for (const Point p : SplitSegment(fitted.points[i - 1], fitted.points[i]))
            picture.push_back(p);
    }
    document.ReplacePicture(std::move(picture));
    return true;
}

bool PictureExchange::Export(const QString& suggested)
{
    const QString path = questions.AskExportPath(suggested);
    return !path.isEmpty() && ExportFile(path);
}

bool PictureExchange::ExportFile(const QString& path)
{
    std::string bytes;
    // Only the last suffix counts, in either case: "a.BIN" becomes device bytes, while "a.bin.svg"
    // and a name without a suffix become SVG.
    if (QFileInfo(path).suffix().compare(QStringLiteral("bin"), Qt::CaseInsensitive) == 0) {
        // An encoding failure arrives as an exception and is turned into a message here, before
        // any file is written.
        try {
            const DeviceStream stream = document.EncodeForDevice();
            bytes.assign(stream.bytes.begin(), stream.bytes.end());
        } catch (const std::exception& e) {
            prompts.ShowError(message::Fill(message::kCannotExport, Shown(path)), e.what());
            return false;
        }
    } else {
        bytes = PictureSvg(PointsOf(document));
    }
    const std::string error = SaveFileContents(std::filesystem::path(path.toStdString()), bytes);
    if (!error.empty()) {
        prompts.ShowError(message::Fill(message::kCannotExport, Shown(path)), error);
        return false;
    }
    return true;
}
