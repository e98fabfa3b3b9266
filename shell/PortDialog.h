#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

#include "DrawingEstimate.h"
#include "PortList.h"
#include "SystemConsole.h"

class QCheckBox;
class QDialogButtonBox;
class QSpinBox;
class QLineEdit;
class DeviceTransfer;
class QLabel;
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
    // Runs the handshake once on the device in the field; TestResult says how it went.
    QPushButton* TestButton() const { return test; }
    QLabel* TestResult() const { return testResult; }
    // Where the kernel's consoles are found, which Test never writes to.
    void SetConsoleList(std::function<std::vector<std::string>()> consoles) { consoleList = std::move(consoles); }
    ~CPortDialog() override;
    QSpinBox* PenSpeedField() const { return penSpeed; }
    QCheckBox* ReturnToStartBox() const { return returnToStart; }
    QLineEdit* DeviceField() const { return field; }

private:
    void ShowPorts(const std::vector<PortInfo>& ports, const QString& current);
    void StartTest();
    void EndTest();

    QListWidget* list = nullptr;
    QLineEdit* field = nullptr;
    QDialogButtonBox* buttons = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* test = nullptr;
    QLabel* testResult = nullptr;
    std::unique_ptr<DeviceTransfer> tester;
    std::thread testing;
    std::function<std::vector<std::string>()> consoleList = [] { return SystemConsoles(); };
    QSpinBox* penSpeed = nullptr;
    QCheckBox* returnToStart = nullptr;
};
