/*
 * Builds one tab for each DeviceInformationPage. A page with no instrument numbers shows the
 * selection's path, point and record counts and its total size. Any other page shows serial number
 * and memory fields, plus battery, lithium battery and time when its numbers include 1. Those
 * fields are stacked with the page's not-detected text so that only one of the two shows, chosen
 * by found. Every value label gets an object name so it can be looked up.
 */
#include "device/ui/DeviceInfoWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Value labels can be selected with the mouse so their figures can be copied.
QLabel *value(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

DeviceInfoWindow::DeviceInfoWindow(const DeviceInformationFigures &figures, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceInfo"));
    setWindowTitle(tr("Information"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgInstruments"));
    layout->addWidget(m_pages, 1);
    for (const DeviceInformationPage &p : figures.pages) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(p.caption);
        // An empty list of numbers marks the selection page rather than an instrument page.
        if (p.numbers.isEmpty()) {
            // The selection.
            auto *form = new QFormLayout(page);
            form->addRow(new QLabel(tr("Selected"), page));
            form->addRow(tr("Paths"), value(QString::number(figures.paths), QStringLiteral("lblPaths"), page));
            form->addRow(tr("Points"), value(QString::number(figures.points), QStringLiteral("lblPoints"), page));
            form->addRow(tr("Records"), value(QString::number(figures.records), QStringLiteral("lblRecords"), page));
            form->addRow(tr("Total size"), value(figures.totalSize, QStringLiteral("lblTotalSize"), page));
        } else {
            // The "not detected" text covers the fields of an instrument that was not found.
            auto *stack = new QStackedLayout(page);
            auto *fields = new QWidget(page);
            auto *form = new QFormLayout(fields);
            form->addRow(tr("Serial number"), value(p.serialNumber, QStringLiteral("lblSerial"), fields));
            form->addRow(tr("Memory size"), value(p.memorySize, QStringLiteral("lblMemorySize"), fields));
            form->addRow(tr("Memory free"), value(p.memoryFree, QStringLiteral("lblMemoryFree"), fields));
            // The battery and time rows appear only on pages whose numbers contain instrument 1.
            if (p.numbers.contains(1)) {
                form->addRow(tr("Battery (V)"), value(p.battery, QStringLiteral("lblBattery"), fields));
                form->addRow(tr("Lithium battery (V)"),
                             value(p.lithiumBattery, QStringLiteral("lblLithiumBattery"), fields));
                form->addRow(tr("Time"), value(p.time, QStringLiteral("lblTime"), fields));
            }
            auto *absent = new QLabel(p.notDetectedText, page);
            absent->setObjectName(QStringLiteral("lblNotDetected"));
            absent->setAlignment(Qt::AlignCenter);
            stack->addWidget(fields);
            stack->addWidget(absent);
            // A found instrument shows its fields; otherwise the not-detected label takes the
            // page's place.
            stack->setCurrentWidget(p.found ? static_cast<QWidget *>(fields) : absent);
        }
        // Only the caption "Information" is translated; the page's object name keeps the caption
        // as given.
        m_pages->addTab(page, p.caption == QLatin1String("Information") ? tr("Information") : p.caption);
    }
    // activePage is a tab index counted in the order of figures.pages.
    m_pages->setCurrentIndex(figures.activePage);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(820, 320);
}
