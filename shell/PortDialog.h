#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "PortList.h"

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

// "Serial Port...": the serial devices present, and a field for any other
// path. `current` is filled in; `note`, when not empty, says why the choice
// does not take effect at once.
class CPortDialog : public QDialog {
    Q_OBJECT

public:
    CPortDialog(const std::vector<PortInfo>& ports, const QString& current, const QString& note,
        QWidget* parent = nullptr);

    // The device to remember: the field's text.
    QString Choice() const;

    QListWidget* DeviceList() const { return list; }
    QLineEdit* DeviceField() const { return field; }

private:
    QListWidget* list = nullptr;
    QLineEdit* field = nullptr;
    QDialogButtonBox* buttons = nullptr;
};
