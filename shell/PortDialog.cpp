#include "PortDialog.h"

#include <memory>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DeviceTransfer.h"
#include "PortName.h"
#include "TransferReport.h"

namespace {

// What one test's handshake said: its last status, or its error.
struct TestReport : TransferReport {
    void ShowStatus(const std::string& text) override { status = text; }
    void ShowProgress(std::size_t, std::size_t) override {}
    void EndProgress() override {}
    void ShowError(const std::string& message, const std::string& more) override
    {
        error = message;
        detail = more;
    }

    std::string status;
    std::string error;
    std::string detail;
};

// The path to remember for a listed device: the by-id name where there is
// one, since the kernel's name may change when the adapter is plugged in again.
QString PathToKeep(const PortInfo& port)
{
    return QString::fromStdString(port.byId.empty() ? port.device : port.byId);
}

QString ItemText(const PortInfo& port)
{
    QString text = QString::fromStdString(port.device) + QStringLiteral("  ") + QString::fromStdString(port.description);
    // Handshake bytes sent there would land on the machine's console.
    if (port.systemConsole)
        text += QStringLiteral("  (system console)");
    if (!port.byId.empty())
        text += QLatin1Char('\n') + QString::fromStdString(port.byId);
    return text;
}

}  // namespace

CPortDialog::CPortDialog(const std::vector<PortInfo>& ports, const QString& current, const QString& note,
    const DeviceMotion& motion, QWidget* parent, std::function<std::vector<PortInfo>()> relist)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Serial Port"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Serial devices present:"), this));

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ports"));
    ShowPorts(ports, current);
    layout->addWidget(list);

    auto* form = new QFormLayout;
    field = new QLineEdit(current, this);
    field->setObjectName(QStringLiteral("device"));
    field->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    form->addRow(QStringLiteral("&Device:"), field);
    layout->addLayout(form);

    if (!note.isEmpty()) {
        auto* shown = new QLabel(note, this);
        shown->setObjectName(QStringLiteral("note"));
        shown->setWordWrap(true);
        layout->addWidget(shown);
    }

    auto* device = new QGroupBox(QStringLiteral("Device settings"), this);
    auto* deviceForm = new QFormLayout(device);
    penSpeed = new QSpinBox(device);
    penSpeed->setObjectName(QStringLiteral("penSpeed"));
    penSpeed->setRange(DeviceMotion::kLowestPenSpeed, DeviceMotion::kHighestPenSpeed);
    penSpeed->setValue(motion.penSpeed);
    penSpeed->setToolTip(QStringLiteral("The firmware's ORV_MAX_PULSE_RATE; its default is %1")
                             .arg(DeviceMotion::kDefaultPenSpeed));
    deviceForm->addRow(QStringLiteral("&Pen speed, steps per second:"), penSpeed);
    returnToStart = new QCheckBox(QStringLiteral("The pen goes &back to its start after each picture"), device);
    returnToStart->setObjectName(QStringLiteral("returnToStart"));
    returnToStart->setChecked(motion.returnToStart);
    deviceForm->addRow(returnToStart);
    layout->addWidget(device);

    testResult = new QLabel(this);
    testResult->setObjectName(QStringLiteral("testResult"));
    testResult->setWordWrap(true);
    layout->addWidget(testResult);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    test = buttons->addButton(QStringLiteral("&Test"), QDialogButtonBox::ActionRole);
    test->setToolTip(QStringLiteral("Runs the handshake once with the device in the field, and closes the port again"));
    connect(test, &QPushButton::clicked, this, &CPortDialog::StartTest);
    if (relist) {
        // An adapter plugged in or out while the dialog is open.
        refresh = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ResetRole);
        connect(refresh, &QPushButton::clicked, this, [this, relist] {
            const QSignalBlocker quiet(list);
            ShowPorts(relist(), Choice());
        });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr)
            field->setText(item->data(Qt::UserRole).toString());
    });
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        field->setText(item->data(Qt::UserRole).toString());
        accept();
    });
    const auto allowOk = [this] { buttons->button(QDialogButtonBox::Ok)->setEnabled(!Choice().isEmpty()); };
    connect(field, &QLineEdit::textChanged, this, allowOk);
    allowOk();
    // A list that takes the focus marks its first device, which would replace the path shown.
    field->setFocus();
    resize(520, sizeHint().height());
}

CPortDialog::~CPortDialog()
{
    EndTest();
}

void CPortDialog::StartTest()
{
    EndTest();
    const std::string device = ResolvePortName(Choice().toStdString());
    if (IsConsoleDevice(device, consoleList())) {
        testResult->setText(QStringLiteral("%1 is the system console: Test writes nothing there.")
                                .arg(QString::fromStdString(device)));
        return;
    }
    test->setEnabled(false);
    testResult->setText(QStringLiteral("Testing %1...").arg(QString::fromStdString(device)));
    auto report = std::make_shared<TestReport>();
    tester = std::make_unique<DeviceTransfer>(device, *report);
    testing = std::thread([this, report] {
        const DeviceTransfer::Outcome outcome = tester->Test();
        QMetaObject::invokeMethod(this, [this, report, outcome] {
            QString said;
            if (outcome == DeviceTransfer::Outcome::Sent)
                said = QStringLiteral("The device answered.");
            else if (!report->error.empty())
                said = QString::fromStdString(report->error + "\n" + report->detail);
            else
                said = QString::fromStdString(report->status);
            testResult->setText(said);
            test->setEnabled(true);
        }, Qt::QueuedConnection);
    });
}

void CPortDialog::EndTest()
{
    if (tester)
        tester->Cancel();
    if (testing.joinable())
        testing.join();
}

void CPortDialog::ShowPorts(const std::vector<PortInfo>& ports, const QString& current)
{
    list->clear();
    for (const PortInfo& port : ports) {
        auto* item = new QListWidgetItem(ItemText(port), list);
        item->setData(Qt::UserRole, PathToKeep(port));
        if (PathToKeep(port) == current || QString::fromStdString(port.device) == current)
            list->setCurrentItem(item);
    }
    if (ports.empty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No serial devices found."), list);
        none->setFlags(Qt::NoItemFlags);
    }
}

DeviceMotion CPortDialog::Motion() const
{
    return {penSpeed->value(), returnToStart->isChecked()};
}

QString CPortDialog::Choice() const
{
    return field->text().trimmed();
}
