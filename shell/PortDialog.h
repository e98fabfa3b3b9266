#pragma once

#include <functional>
#include <vector>

#include <QDialog>
#include <QString>

#include "DrawingEstimate.h"
#include "PortList.h"

class QCheckBox;
class QDialogButtonBox;
class QSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Serial Port...": the serial devices present, and a field for any other
// path. `current` is filled in; `note`, when not empty, says why the choice
// does not take effect at once. Below, the device's pace, for the drawing
// time that the program works out.
class CPortDialog : public QDialog {
    Q_OBJECT

public:
    CPortDialog(const std::vector<PortInfo>& ports, const QString& current, const QString& note,
        const DeviceMotion& motion = {}, QWidget* parent = nullptr,
        std::function<std::vector<PortInfo>()> relist = {});

    // The device to remember: the field's text.
    QString Choice() const;

    // The Device settings as they are set.
    DeviceMotion Motion() const;

    QListWidget* DeviceList() const { return list; }
    // With a `relist`: lists the devices present again.
    QPushButton* RefreshButton() const { return refresh; }
    QSpinBox* PenSpeedField() const { return penSpeed; }
    QCheckBox* ReturnToStartBox() const { return returnToStart; }
    QLineEdit* DeviceField() const { return field; }

private:
    void ShowPorts(const std::vector<PortInfo>& ports, const QString& current);

    QListWidget* list = nullptr;
    QLineEdit* field = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QPushButton* refresh = nullptr;
    QSpinBox* penSpeed = nullptr;
    QCheckBox* returnToStart = nullptr;
};
