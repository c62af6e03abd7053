/*
 * Shows the alarm scan of the chosen subtrees in a sortable table and prints what it shows.
 * refresh runs AlarmScan with the check box and settings, replaces m_alarms and rebuilds every
 * row. It tags each cell with its index into m_alarms, so sorting can reorder rows while double
 * clicks and printing still find the right alarm. shownAlarms reads those indexes back in display
 * order, and print passes that list to the exception report preview.
 */
#include "reports/ui/AlarmsWindow.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "reports/ExceptionReport.h"
#include "reports/ui/ReportRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The row's index into the scan's list.
constexpr int AlarmIndexRole = Qt::UserRole + 1;
// Holds the number a NumberItem sorts by, apart from the text it displays.
constexpr int SortRole = Qt::UserRole + 2;

// Shows its text and sorts by its number (the excess keeps its one decimal).
class NumberItem : public QTableWidgetItem
{
public:
    NumberItem(const QString &text, double number) : QTableWidgetItem(text) { setData(SortRole, number); }
    bool operator<(const QTableWidgetItem &other) const override
    {
        return data(SortRole).toDouble() < other.data(SortRole).toDouble();
    }
};

} // namespace

AlarmsWindow::AlarmsWindow(TreeContext &tree, const QVector<NodeRef> &nodes, const QString &scopeText, QWidget *parent)
    : QDialog(parent), m_tree(tree), m_nodes(nodes)
{
    setObjectName(QStringLiteral("AlarmsWindow"));
    setWindowTitle(tr("Alarms") + (scopeText.isEmpty() ? QString() : QStringLiteral(" - ") + scopeText));
    m_summary = new QLabel(this);
    m_all = new QCheckBox(tr("&All measurements"), this);
    m_all->setObjectName(QStringLiteral("cbAll"));
    m_all->setToolTip(tr("Every spectrum in alarm, not only the latest of each kind at its point"));
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tbAlarms"));
    m_table->setHorizontalHeaderLabels(
        {tr("Path"), tr("Date"), tr("Parameter"), tr("State"), tr("Excess, %"), tr("Severity, mm/s")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    // The path tells the rows apart: it is shown whole, and the table scrolls sideways
    // when the window is narrower than the longest path.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setSortingEnabled(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *printButton = buttons->addButton(tr("&Print..."), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("btPrint"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_all);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(1000, 420);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &AlarmsWindow::print);
    connect(m_all, &QCheckBox::toggled, this, &AlarmsWindow::refresh);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The index is read from the path cell because a row's number changes when the table is
        // sorted.
        const int i = m_table->item(row, PathColumn)->data(AlarmIndexRole).toInt();
        if (i >= 0 && i < m_alarms.size())
            Q_EMIT measurementActivated(m_alarms.at(i).measurement);
    });
    // The first scan runs here, so the table is filled before the dialog is shown.
    refresh();
}

void AlarmsWindow::refresh()
{
    AlarmScan::Options options;
    options.nodes = m_nodes;
    options.latestOnly = !m_all->isChecked();
    options.noiseReduction = settings().NoiseReduction;
    options.limits = VibrationSeverity::limitsOfSettings(settings().SeverityLimits);
    AlarmScan::Result scan;
    // A failed scan shows its error, and the table is then rebuilt from the default-constructed
    // result.
    try {
        scan = AlarmScan::run(m_tree, options);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    m_alarms = scan.alarms;
    // Sorting is off while filling because QTableWidget re-sorts as items are set, which would
    // move rows under r. Turning it back on re-sorts by the current sort column.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(int(m_alarms.size()));
    for (int r = 0; r < m_alarms.size(); ++r) {
        const AlarmScan::Alarm &a = m_alarms.at(r);
        const QStringList cells = ExceptionReport::cells(a);
        for (int c = 0; c < ColumnCount; ++c) {
            // Numbers sort as numbers; the date's text sorts as its time.
            QTableWidgetItem *item = c == StateColumn    ? new NumberItem(cells.at(c), a.worstState())
                                     : c == ExcessColumn ? new NumberItem(cells.at(c), a.excess)
                                                         : new QTableWidgetItem(cells.at(c));
            if (c == StateColumn || c == ExcessColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A worst state of 3 or more makes every cell of the row bold.
            if (a.worstState() >= 3) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            item->setData(AlarmIndexRole, r);
            m_table->setItem(r, c, item);
        }
    }
    m_table->setSortingEnabled(true);
    // Reads for example "4 of 120 spectra in alarm", with the second number taken from the scan's
    // spectra count.
    m_summary->setText(tr("%1 of %2 spectra in alarm").arg(m_alarms.size()).arg(scan.spectra));
}

QVector<AlarmScan::Alarm> AlarmsWindow::shownAlarms() const
{
    QVector<AlarmScan::Alarm> shown;
    // Walks the rows in visual order, which after sorting differs from the order of m_alarms.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const int i = m_table->item(r, PathColumn)->data(AlarmIndexRole).toInt();
        if (i >= 0 && i < m_alarms.size())
            shown.append(m_alarms.at(i));
    }
    return shown;
}

void AlarmsWindow::print()
{
    ExceptionReport report(shownAlarms());
    // The preview runs with a NullProgress, so no progress is shown.
    NullProgress progress;
    ReportRunner::preview(this, report, progress);
}
