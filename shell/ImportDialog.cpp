/*
 * Lets the user set an imported drawing's width and recomputes the height and the fitted line at
 * each change. The width box holds the only input: Scale derives the factor from it, and
 * ShowOutcome passes that to the fit callback, fills the labels and enables or disables OK. The
 * caller reads Scale after acceptance.
 */
#include "ImportDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "MessageText.h"
#include "Points.h"

// `fitAt` must be callable: it runs once before the constructor returns and again on every change
// of width, so its cost is felt while typing.
CImportDialog::CImportDialog(QSizeF drawingSize, std::function<FittedLine(double)> fitAt, QWidget* parent)
    : QDialog(parent), size(drawingSize), fit(std::move(fitAt))
{
    setWindowTitle(MessageText(message::kImportTitle));
    auto* form = new QFormLayout;
    width = new QDoubleSpinBox(this);
    width->setObjectName(QStringLiteral("width"));
    width->setDecimals(1);
    // A drawing of no width pins the box at 0, as no width could give a scale.
    width->setRange(size.width() > 0 ? 0.1 : 0, size.width() > 0 ? 2e9 : 0);
    width->setValue(size.width());
    width->setSuffix(MessageText(message::kUnitsSuffix));
    height = new QLabel(this);
    outcome = new QLabel(this);
    outcome->setObjectName(QStringLiteral("outcome"));
    form->addRow(new QLabel(MessageText(message::kDrawingSize).arg(size.width()).arg(size.height()), this));
    form->addRow(MessageText(message::kWidthLabel), width);
    form->addRow(MessageText(message::kHeightLabel), height);
    form->addRow(outcome);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Connected after the initial setValue and once the labels and OK exist, since ShowOutcome
    // uses them all. The direct call below shows the starting state.
    connect(width, &QDoubleSpinBox::valueChanged, this, &CImportDialog::ShowOutcome);
    ShowOutcome();
}

double CImportDialog::Scale() const
{
    // A drawing of no width keeps its user units.
    return size.width() > 0 ? width->value() / size.width() : 1.0;
}

void CImportDialog::SetWidth(double value)
{
    // The spin box clamps and rounds the value to one decimal, and its signal refreshes the
    // outcome if the value changed.
    width->setValue(value);
}

QString CImportDialog::Outcome() const
{
    return outcome->text();
}

void CImportDialog::ShowOutcome()
{
    height->setText(MessageText(message::kUnits).arg(size.height() * Scale(), 0, 'f', 1));
    const FittedLine fitted = fit(Scale());
    // OK stays disabled while the line doesn't fit, so such a scale can't be accepted with it.
    ok->setEnabled(fitted.fits);
    if (!fitted.fits) {
        outcome->setText(MessageText(message::kTooFineForPoints)
                             .arg(Points::kCapacity));
        return;
    }
    outcome->setText(MessageText(message::kFittedLine)
                         .arg(PointsAfterSplit(fitted.points))
                         .arg(fitted.deviation, 0, 'f', 1));
}
