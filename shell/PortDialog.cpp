/*
 * Lets the user pick or type a serial device, set the pen speed and return option, and try the
 * device before accepting it. The text field holds the answer: picking a list entry only copies
 * its path there, and OK, Refresh and the test all read it back through Choice(). The test runs on
 * its own thread, which hands its result to the dialog's thread through a queued call, so the
 * window stays responsive. One test exists at a time, and EndTest must cancel and join it before
 * another starts or the dialog goes.
 */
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
#include "MessageText.h"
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

// The kernel's name and the description share the first line; the by-id name, where there is one,
// goes on a second.
QString ItemText(const PortInfo& port)
{
    QString text = QString::fromStdString(port.device) + QStringLiteral("  ") + QString::fromStdString(port.description);
    // Handshake bytes sent there would land on the machine's console.
    if (port.systemConsole)
        text += QStringLiteral("  (%1)").arg(MessageText(message::kSystemConsole));
    if (!port.byId.empty())
        text += QLatin1Char('\n') + QString::fromStdString(port.byId);
    return text;
}

}  // namespace

// The list is filled before its signals are connected, so marking the entry for `current` cannot
// overwrite the field, which is created only afterwards. Without a `relist` there is no Refresh
// button and RefreshButton() stays null.
CPortDialog::CPortDialog(const std::vector<PortInfo>& ports, const QString& current, const QString& note,
    const DeviceMotion& motion, QWidget* parent, std::function<std::vector<PortInfo>()> relist)
    : QDialog(parent)
{
    setWindowTitle(MessageText(message::kPortTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(MessageText(message::kPortsPresent), this));

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ports"));
    ShowPorts(ports, current);
    layout->addWidget(list);

    auto* form = new QFormLayout;
    field = new QLineEdit(current, this);
    field->setObjectName(QStringLiteral("device"));
    field->setPlaceholderText(MessageText(message::kDeviceExample));
    form->addRow(MessageText(message::kDeviceLabel), field);
    layout->addLayout(form);

    if (!note.isEmpty()) {
        auto* shown = new QLabel(note, this);
        shown->setObjectName(QStringLiteral("note"));
        shown->setWordWrap(true);
        layout->addWidget(shown);
    }

    auto* device = new QGroupBox(MessageText(message::kDeviceSettings), this);
    auto* deviceForm = new QFormLayout(device);
    penSpeed = new QSpinBox(device);
    penSpeed->setObjectName(QStringLiteral("penSpeed"));
    // The range must come before the value: a spin box clamps to the range it has, 0 to 99 at
    // first. A speed outside the limits is clamped here, and Motion() returns the clamped one.
    penSpeed->setRange(DeviceMotion::kLowestPenSpeed, DeviceMotion::kHighestPenSpeed);
    penSpeed->setValue(motion.penSpeed);
    penSpeed->setToolTip(MessageText(message::kPenSpeedTip)
                             .arg(DeviceMotion::kDefaultPenSpeed));
    deviceForm->addRow(MessageText(message::kPenSpeedLabel), penSpeed);
    returnToStart = new QCheckBox(MessageText(message::kReturnToStart), device);
    returnToStart->setObjectName(QStringLiteral("returnToStart"));
    returnToStart->setChecked(motion.returnToStart);
    deviceForm->addRow(returnToStart);
    layout->addWidget(device);

    testResult = new QLabel(this);
    testResult->setObjectName(QStringLiteral("testResult"));
    testResult->setWordWrap(true);
    layout->addWidget(testResult);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // ActionRole, like ResetRole below, emits neither accepted nor rejected, so the dialog stays
    // open.
    test = buttons->addButton(MessageText(message::kTestButton), QDialogButtonBox::ActionRole);
    test->setToolTip(MessageText(message::kTestTip));
    connect(test, &QPushButton::clicked, this, &CPortDialog::StartTest);
    if (relist) {
        // An adapter plugged in or out while the dialog is open.
        refresh = buttons->addButton(MessageText(message::kRefreshButton), QDialogButtonBox::ResetRole);
        connect(refresh, &QPushButton::clicked, this, [this, relist] {
            // Clearing and refilling the list changes its current item; unblocked, that would
            // replace a path the user has typed. The typed path is instead passed as `current`, to
            // mark its entry if it is present.
            const QSignalBlocker quiet(list);
            ShowPorts(relist(), Choice());
        });
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // There is no current item once the list is emptied; the field then keeps its text.
        if (item != nullptr)
            field->setText(item->data(Qt::UserRole).toString());
    });
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Activating the entry that is already current emits no currentItemChanged, so the path is
        // copied again in case the field was edited since.
        field->setText(item->data(Qt::UserRole).toString());
        accept();
    });
    // Run once below for the starting text, then on each change, including those made by picking
    // from the list.
    const auto allowOk = [this] { buttons->button(QDialogButtonBox::Ok)->setEnabled(!Choice().isEmpty()); };
    connect(field, &QLineEdit::textChanged, this, allowOk);
    allowOk();
    // A list that takes the focus marks its first device, which would replace the path shown.
    field->setFocus();
    resize(520, sizeHint().height());
}

CPortDialog::~CPortDialog()
{
    // The thread uses this dialog and its tester, and destroying a std::thread that is still
    // joinable ends the program. A result still queued for the dialog is dropped with it.
    EndTest();
}

// A finished thread stays joinable until it is joined, and assigning over a joinable one ends the
// program, hence EndTest first even when the last test is long over.
void CPortDialog::StartTest()
{
    EndTest();
    // Resolved once, so that the console check and the transfer are given the same device.
    const std::string device = ResolvePortName(Choice().toStdString());
    if (IsConsoleDevice(device, consoleList())) {
        testResult->setText(MessageText(message::kTestOnConsole)
                                .arg(QString::fromStdString(device)));
        return;
    }
    test->setEnabled(false);
    testResult->setText(MessageText(message::kTesting).arg(QString::fromStdString(device)));
    // Shared by the thread and the queued call, so the texts outlive the thread's function until
    // they have been shown.
    auto report = std::make_shared<TestReport>();
    tester = std::make_unique<DeviceTransfer>(device, *report);
    testing = std::thread([this, report] {
        const DeviceTransfer::Outcome outcome = tester->Test();
        // Widgets may be touched only on the dialog's thread, so the outcome is posted there. The
        // Test button stays disabled until this runs.
        QMetaObject::invokeMethod(this, [this, report, outcome] {
            QString said;
            if (outcome == DeviceTransfer::Outcome::Sent)
                said = MessageText(message::kDeviceAnswered);
            else if (!report->error.empty())
                said = QString::fromStdString(report->error + "\n" + report->detail);
            else
                said = QString::fromStdString(report->status);
            testResult->setText(said);
            test->setEnabled(true);
        }, Qt::QueuedConnection);
    });
}

// Cancels before joining, since the join blocks the window until Test() returns. Does nothing when
// no test was started.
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
        // The remembered path may be either name: a `current` of /dev/ttyUSB0 still marks an entry
        // whose kept path is its by-id name.
        if (PathToKeep(port) == current || QString::fromStdString(port.device) == current)
            list->setCurrentItem(item);
    }
    if (ports.empty()) {
        auto* none = new QListWidgetItem(MessageText(message::kNoPorts), list);
        // Without flags the line cannot be picked, which matters because it carries no path.
        none->setFlags(Qt::NoItemFlags);
    }
}

DeviceMotion CPortDialog::Motion() const
{
    return {penSpeed->value(), returnToStart->isChecked()};
}

QString CPortDialog::Choice() const
{
    // Blanks around a pasted path are dropped, and a field of blanks alone counts as empty, which
    // disables OK.
    return field->text().trimmed();
}
