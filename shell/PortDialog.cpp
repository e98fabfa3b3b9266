#include "PortDialog.h"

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

namespace {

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

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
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
