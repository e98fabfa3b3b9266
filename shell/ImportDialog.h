#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QSizeF>

#include "PathSimplify.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Asks how large an imported drawing becomes, in the picture's units, and
// shows what that size costs: the points it takes and how far simplifying
// them moves the line.
class CImportDialog : public QDialog {
    Q_OBJECT

public:
    // `size` is the drawing's in its own user units; `fit` makes the picture at a scale.
    CImportDialog(QSizeF size, std::function<FittedLine(double scale)> fit, QWidget* parent = nullptr);

    double Scale() const;
    void SetWidth(double width);
    QString Outcome() const;

private:
    void ShowOutcome();

    QSizeF size;
    std::function<FittedLine(double)> fit;
    QDoubleSpinBox* width = nullptr;
    QLabel* height = nullptr;
    QLabel* outcome = nullptr;
    QPushButton* ok = nullptr;
};
