/*
 * Edits the report frequency settings of a set of measurement points: a table of points (name,
 * speed, rotation frequency, bearing), one tab of frequency rows per list for the current point,
 * and a bearing page with a print flag. m_data holds every gathered point and m_current picks the
 * one whose lists are shown; each edit is written into m_data first and the cell is then redrawn
 * from it, so rejected text reverts. m_loading and m_editing make the cellChanged handlers ignore
 * changes the code makes itself. checkFrequencies has to pass before the point changes, before
 * saving and before printing, and m_modified drives the save prompt in reject.
 */
#include "views/ui/FrequencySettingsWindow.h"

#include "base/Log.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/InputBox.h"
#include "base/ui/MessageBox.h"
#include "db/tree/MaskStore.h"
#include "db/tree/TreeContext.h"
#include "meas/DecodedMeasurement.h"
#include "meas/MeasTexts.h"
#include "reports/ui/ReportRunner.h"
#include "views/ui/LinearMaskList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

QString yesText() { return FrequencySettingsWindow::tr("yes"); }
QString noText() { return FrequencySettingsWindow::tr("no"); }
QString noneText() { return FrequencySettingsWindow::tr("none"); }

// Rounds to three decimals and strips trailing zeros with any dangling dot: 2.5 gives "2.500" then
// "2.5", 100 gives "100.000" then "100".
QString number(double v)
{
    return QString::number(roundTo3(v), 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Zero shows as the translated "none", which countOf reads back as 0.
QString countText(int n) { return n == 0 ? noneText() : QString::number(n); }

// A count as typed: "none" and anything that is no number count 0.
int countOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A comma is accepted as the decimal separator, infinities and NaN are refused; *v is written even
// when false is returned.
bool numberOf(const QString &text, double *v)
{
    bool ok = false;
    *v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(*v);
}

} // namespace

FrequencySettingsWindow::FrequencySettingsWindow(TreeContext &tree, FrequencyPointList points, QWidget *parent)
    : QDialog(parent), m_tree(tree), m_data(std::move(points))
{
    setWindowTitle(tr("Report settings"));
    setObjectName(QStringLiteral("frmFrequencies"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // autoDefault is off so Enter pressed in a table cell does not click a button.
    auto button = [&](const char *name, const QString &text, auto fn) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b);
    };
    button("btnSave", tr("Save the changes"), [this] { save(); });
    button("btnPrint", tr("Print a report"), [this] { printReport(); });
    button("btnInsert", tr("Insert frequencies from bearing parameters"), [this] { insertBearingRows(false); });
    button("btnInsertAll", tr("Insert frequencies from bearing parameters for all measurement types"),
           [this] { insertBearingRows(true); });
    buttons->addStretch();
    // Exit goes through reject, which asks about unsaved changes.
    button("btnExit", tr("Exit"), [this] { reject(); });
    layout->addLayout(buttons);

    m_points = new QTableWidget(0, 4, this);
    m_points->setObjectName(QStringLiteral("grdPoints"));
    m_points->setHorizontalHeaderLabels({tr("Point"), tr("Rot/Min"), tr("Frequency, Hz"), tr("Bearing type")});
    m_points->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_points->horizontalHeader()->setSectionResizeMode(PointName, QHeaderView::Stretch);
    m_points->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_points->setSelectionMode(QAbstractItemView::SingleSelection);
    m_points->verticalHeader()->hide();
    layout->addWidget(m_points, 2);
    auto *bearingRow = new QHBoxLayout;
    bearingRow->addStretch();
    auto *choose = new QToolButton(this);
    choose->setObjectName(QStringLiteral("btnBearing"));
    choose->setText(QStringLiteral("..."));
    choose->setToolTip(tr("Bearing type"));
    connect(choose, &QToolButton::clicked, this, &FrequencySettingsWindow::chooseBearing);
    auto *clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("btnClearBearing"));
    clear->setText(tr("Clear the bearing"));
    connect(clear, &QToolButton::clicked, this, &FrequencySettingsWindow::clearBearing);
    bearingRow->addWidget(new QLabel(tr("Bearing type"), this));
    bearingRow->addWidget(choose);
    bearingRow->addWidget(clear);
    layout->addLayout(bearingRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcLists"));
    // captions is indexed by list: A, V, S, then the envelope integrator's name.
    const QStringList captions {QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("S"),
                                Integrator(Integrator::Envelope).name()};
    const QStringList headings {tr("Description"),       tr("Frequency, Hz"), tr("On"),
                                tr("Harmonics"),         tr("Subharmonics"),  tr("Modulations"),
                                tr("Mod. frequency, Hz")};
    for (int list = 0; list < FrequencySettings::ListCount; ++list) {
        auto *page = new QWidget(m_tabs);
        auto *v = new QVBoxLayout(page);
        // The first three pages are labelled with their quantity's unit, the others with their
        // caption.
        v->addWidget(new QLabel(list < 3 ? Quantities::unit(Quantities::fromCode(list)) : captions[list], page));
        auto *t = new QTableWidget(0, ColumnCount, page);
        t->setObjectName(QStringLiteral("grdList%1").arg(list));
        t->setHorizontalHeaderLabels(headings);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        t->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
        t->horizontalHeader()->setSectionsClickable(true);
        connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this, &FrequencySettingsWindow::columnClicked);
        // The list index is captured, so each table's edits reach listEdited with the right list.
        connect(t, &QTableWidget::cellChanged, this, [this, list](int r, int c) { listEdited(list, r, c); });
        v->addWidget(t);
        auto *rows = new QHBoxLayout;
        auto *add = new QPushButton(tr("Add a row"), page);
        add->setObjectName(QStringLiteral("btnAdd%1").arg(list));
        connect(add, &QPushButton::clicked, this, &FrequencySettingsWindow::addRow);
        auto *del = new QPushButton(tr("Delete the row"), page);
        del->setObjectName(QStringLiteral("btnDelete%1").arg(list));
        connect(del, &QPushButton::clicked, this, &FrequencySettingsWindow::deleteRow);
        rows->addWidget(add);
        rows->addWidget(del);
        rows->addStretch();
        v->addLayout(rows);
        // m_lists and the first tabs share their index, which activeList relies on; the bearing
        // page is added after them, so activeList returns -1 for it.
        m_lists[list] = t;
        m_tabs->addTab(page, captions[list]);
    }
    auto *bearingPage = new QWidget(m_tabs);
    auto *bv = new QVBoxLayout(bearingPage);
    const QString bearing = MeasurementTypes::name(MeasurementType::Bearing);
    bv->addWidget(new QLabel(bearing, bearingPage));
    m_print = new QCheckBox(tr("print"), bearingPage);
    m_print->setObjectName(QStringLiteral("cbPrint"));
    // Changes made by loadPoint (m_loading set) are ignored; user clicks go straight to the
    // current point.
    connect(m_print, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading || !current())
            return;
        current()->settings.printBearing = on;
        modified();
    });
    bv->addWidget(m_print);
    bv->addStretch();
    m_tabs->addTab(bearingPage, bearing);
    layout->addWidget(m_tabs, 3);

    for (int i = 0; i < m_data.points.size(); ++i) {
        m_points->insertRow(i);
        showPointRow(i);
    }
    // Connected after the rows are filled; showPointRow also blocks the table's signals.
    connect(m_points, &QTableWidget::cellChanged, this, &FrequencySettingsWindow::pointEdited);
    // Changing the point first checks every row of every point; on failure the selection goes back
    // under a signal blocker so this handler does not run again.
    connect(m_points, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row == previous || m_loading)
            return;
        if (!checkFrequencies()) {
            const QSignalBlocker block(m_points);
            m_points->setCurrentCell(previous, 0);
            return;
        }
        loadPoint(row);
    });
    if (!m_data.points.isEmpty())
        m_points->setCurrentCell(0, PointName);
    // With no points, loadPoint(-1) hides every tab and empties every list.
    loadPoint(m_data.points.isEmpty() ? -1 : 0);
    resize(1100, 700);
}

void FrequencySettingsWindow::open(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes)
{
    FrequencyPointList points;
    try {
        // A failure while gathering is reported and no dialog opens; nor does one for an empty set
        // of points.
        points = FrequencyPointList::gather(tree, nodes);
    } catch (...) {
        ErrorReport::showCurrentException();
        return;
    }
    if (points.points.isEmpty())
        return;
    // Each incomplete point is logged and warned about once, before the dialog opens.
    for (const FrequencyPointList::Point &p : points.points)
        if (p.incomplete) {
            const QString text = tr("The report settings of point \"%1\" end before their last row; the rows "
                                    "that are complete are shown.")
                                     .arg(p.name);
            Log::append(text);
            MessageBox::warning(parent, text);
        }
    FrequencySettingsWindow w(tree, std::move(points), parent);
    w.exec();
}

FrequencyPointList::Point *FrequencySettingsWindow::current()
{
    // Null while no point is loaded (m_current is -1) or the index is out of range.
    return m_current >= 0 && m_current < m_data.points.size() ? &m_data.points[m_current] : nullptr;
}

int FrequencySettingsWindow::activeList() const
{
    const int tab = m_tabs->currentIndex();
    return tab >= 0 && tab < FrequencySettings::ListCount ? tab : -1;
}

void FrequencySettingsWindow::showPointRow(int i)
{
    const FrequencyPointList::Point &p = m_data.points[i];
    // Signals are blocked so filling the row does not reach pointEdited; name and bearing stay
    // read-only, speed and frequency are editable.
    const QSignalBlocker block(m_points);
    auto item = [&](int column, const QString &text, bool editable) {
        auto *it = new QTableWidgetItem(text);
        if (!editable)
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        m_points->setItem(i, column, it);
    };
    item(PointName, p.name, false);
    item(Rpm, number(p.settings.rpm), true);
    item(RotationHz, number(FrequencySettings::frequencyOfRpm(p.settings.rpm)), true);
    item(BearingName, p.bearingName, false);
}

void FrequencySettingsWindow::loadPoint(int index)
{
    m_current = index;
    FrequencyPointList::Point *p = current();
    // m_loading is set before the checkbox changes, so its toggled handler does not mark the
    // dialog modified.
    m_loading = true;
    if (p) {
        // The rotation row is refreshed from the point's speed each time the point is loaded.
        p->settings.applyRotation(FrequencySettings::frequencyOfRpm(p->settings.rpm),
                                  FrequencyPointList::rotationText());
        m_print->setChecked(p->settings.printBearing);
    }
    showLists();
    bool activeHidden = true;
    // Tabs the point does not use are hidden; if the selected tab ends up hidden, the first
    // visible one is selected, and with none visible the selection stays.
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        const bool used = p && FrequencyPointList::tabUsed(*p, tab);
        m_tabs->setTabVisible(tab, used);
        if (used && tab == m_tabs->currentIndex())
            activeHidden = false;
    }
    for (int tab = 0; activeHidden && tab < m_tabs->count(); ++tab)
        if (m_tabs->isTabVisible(tab)) {
            m_tabs->setCurrentIndex(tab);
            activeHidden = false;
        }
    m_loading = false;
}

void FrequencySettingsWindow::showLists()
{
    const FrequencyPointList::Point *p = current();
    for (int list = 0; list < FrequencySettings::ListCount; ++list) {
        const QSignalBlocker block(m_lists[list]);
        // Each table is resized to its list and every row rewritten with signals blocked; with no
        // current point they are emptied.
        m_lists[list]->setRowCount(p ? int(p->settings.lists[list].size()) : 0);
        for (int row = 0; p && row < p->settings.lists[list].size(); ++row)
            showListRow(list, row);
    }
}

void FrequencySettingsWindow::showListRow(int list, int row)
{
    // Requires a current point.
    const FrequencyRow &r = current()->settings.lists[list][row];
    QTableWidget *t = m_lists[list];
    const QSignalBlocker block(t);
    // A zero frequency shows as an empty cell and counts of zero as "none".
    const QStringList cells {r.description,
                             r.frequency == 0 ? QString() : number(r.frequency),
                             r.active ? yesText() : noText(),
                             countText(r.harmonics),
                             countText(r.subharmonics),
                             countText(r.sidebands),
                             number(r.sidebandSpacing)};
    for (int c = 0; c < ColumnCount; ++c) {
        auto *it = new QTableWidgetItem(cells[c]);
        // The rotation row's frequency follows the point's.
        if (r.origin == FrequencyRow::Rotation && (c == Frequency || c == Description))
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        t->setItem(row, c, it);
    }
}

void FrequencySettingsWindow::modified() { m_modified = true; }

void FrequencySettingsWindow::pointEdited(int row, int column)
{
    // Only the current point's row is handled; m_editing stops the loadPoint below from
    // re-entering through the table's signals.
    if (m_loading || m_editing || row != m_current || !current())
        return;
    m_editing = true;
    FrequencySettings &s = current()->settings;
    double v = 0;
    // Text that is not a number or is negative is discarded, and the row is redrawn with the old
    // values.
    if (numberOf(m_points->item(row, column)->text(), &v) && v >= 0) {
        // Speed and frequency stay consistent whichever is typed.
        s.rpm = column == Rpm ? v : FrequencySettings::rpmOfFrequency(roundTo3(v));
        modified();
    }
    showPointRow(row);
    // Reloading the point pushes the new speed into its rotation row.
    loadPoint(row);
    m_editing = false;
}

void FrequencySettingsWindow::listEdited(int list, int row, int column)
{
    // Rows past the end of the list, and changes made while loading or editing, are ignored.
    if (m_loading || m_editing || !current())
        return;
    QVector<FrequencyRow> &rows = current()->settings.lists[list];
    if (row >= rows.size())
        return;
    m_editing = true;
    FrequencyRow &r = rows[row];
    const QString text = m_lists[list]->item(row, column)->text();
    double v = 0;
    switch (column) {
    case Description:
        r.description = text.left(FrequencySettings::DescriptionMax);
        break;
    case Frequency:
        // A positive frequency is stored and switches the row on; zero, a negative number or an
        // empty cell warns and returns to the cell; other text is dropped silently. Each case ends
        // with the row redrawn from the model.
        if (numberOf(text, &v) && v > 0) {
            r.frequency = roundTo3(v);
            r.active = true; // a frequency typed is meant to be printed
        } else if (numberOf(text, &v) || text.trimmed().isEmpty()) {
            MessageBox::warning(this, tr("Frequency value must be defined!"));
            m_lists[list]->setCurrentCell(row, Frequency);
        }
        break;
    case Active:
        // Only the translated "yes" or "no", in any case, changes the flag; other text keeps it.
        if (text.trimmed().compare(yesText(), Qt::CaseInsensitive) == 0)
            r.active = true;
        else if (text.trimmed().compare(noText(), Qt::CaseInsensitive) == 0)
            r.active = false;
        break;
    case Harmonics:
        // Counts: anything that is not a whole number becomes 0.
        r.harmonics = countOf(text);
        break;
    case Subharmonics:
        r.subharmonics = countOf(text);
        break;
    case Sidebands:
        r.sidebands = countOf(text);
        break;
    case Spacing:
        // A negative or unreadable spacing keeps the old value.
        if (numberOf(text, &v) && v >= 0)
            r.sidebandSpacing = roundTo3(v);
        break;
    default:
        break;
    }
    // The redrawn cells show the row as normalise left it, not as typed.
    r.normalise();
    showListRow(list, row);
    // Marked modified even when the text was rejected.
    modified();
    m_editing = false;
}

void FrequencySettingsWindow::columnClicked(int column)
{
    // Description and Frequency are not filled this way; nor is anything when the bearing page is
    // selected.
    if (column == Description || column == Frequency || activeList() < 0)
        return;
    const QString title = m_lists[activeList()]->horizontalHeaderItem(column)->text();
    QString value;
    if (InputBox::ask(this, tr("Input value for whole column"), tr("Value for column '%1'").arg(title), value))
        fillColumn(column, value);
}

void FrequencySettingsWindow::fillColumn(int column, const QString &value)
{
    const int list = activeList();
    if (list < 0 || !current())
        return;
    // Each cell goes through listEdited, so the value is parsed exactly as a typed one.
    for (int row = 0; row < m_lists[list]->rowCount(); ++row) {
        m_lists[list]->item(row, column)->setText(value);
        listEdited(list, row, column);
    }
}

bool FrequencySettingsWindow::checkFrequencies()
{
    // Scans points, then lists, then rows in order and stops at the first row that is not
    // storable.
    for (int i = 0; i < m_data.points.size(); ++i)
        for (int list = 0; list < FrequencySettings::ListCount; ++list) {
            const QVector<FrequencyRow> &rows = m_data.points[i].settings.lists[list];
            for (int row = 0; row < rows.size(); ++row) {
                if (rows[row].storable())
                    continue;
                // The other point is loaded with the point table's signals blocked, so its
                // currentCellChanged handler does not check again.
                if (i != m_current) {
                    const QSignalBlocker block(m_points);
                    m_points->setCurrentCell(i, PointName);
                    loadPoint(i);
                }
                // The tab is shown even when the point does not use it, so the faulty row can be
                // reached.
                m_tabs->setTabVisible(list, true);
                m_tabs->setCurrentIndex(list);
                m_lists[list]->setCurrentCell(row, Frequency);
                m_lists[list]->setFocus();
                MessageBox::warning(this, tr("Frequency value must be defined!"));
                return false;
            }
        }
    return true;
}

bool FrequencySettingsWindow::save()
{
    if (!checkFrequencies())
        return false;
    // m_loading keeps handlers quiet while saving; after an exception the error is shown and
    // m_modified stays set, so false is returned.
    m_loading = true;
    try {
        m_data.save(m_tree.module);
        m_modified = false;
    } catch (...) {
        ErrorReport::showCurrentException();
    }
    m_loading = false;
    return !m_modified;
}

void FrequencySettingsWindow::printReport()
{
    if (!checkFrequencies())
        return;
    // The report uses the current, possibly unsaved, data.
    FrequencySummaryReport report(m_data.reportData());
    NullProgress progress;
    ReportRunner::preview(this, report, progress);
}

void FrequencySettingsWindow::setBearingRows(int list)
{
    // Callers make sure there is a current point.
    FrequencyPointList::Point *p = current();
    std::optional<LinearMask> mask;
    try {
        // With no bearing (id 0), or when the lookup fails and is reported, no mask is passed and
        // the frequency is taken from the point's speed alone.
        if (p->settings.bearingId != 0)
            mask = MaskStore(m_tree.module).linearMask(p->settings.bearingId);
    } catch (...) {
        ErrorReport::showCurrentException();
    }
    p->settings.setBearingRows(list, mask ? &*mask : nullptr, FrequencySettings::frequencyOfRpm(p->settings.rpm));
}

void FrequencySettingsWindow::insertBearingRows(bool allLists)
{
    FrequencyPointList::Point *p = current();
    // Without allLists only the selected frequency list is filled, so nothing happens on the
    // bearing page.
    if (!p || (!allLists && activeList() < 0))
        return;
    if (p->bearingName.isEmpty()) {
        MessageBox::information(this, tr("The point has no bearing type: choose one first."));
        return;
    }
    // Confirmation is asked only when a target list already holds bearing rows.
    bool replaces = false;
    for (int list = 0; list < FrequencySettings::ListCount; ++list)
        if ((allLists || list == activeList()) && p->settings.hasBearingRows(list))
            replaces = true;
    if (replaces && !MessageBox::confirm(this, tr("Replace the frequencies taken from the bearing?")))
        return;
    for (int list = 0; list < FrequencySettings::ListCount; ++list)
        if (allLists || list == activeList())
            setBearingRows(list);
    showLists();
    modified();
}

void FrequencySettingsWindow::addRow()
{
    const int list = activeList();
    if (list < 0 || !current())
        return;
    // The model row is added first; the table row is inserted with signals blocked, then filled
    // and focused on its frequency.
    current()->settings.lists[list].append(FrequencyRow());
    const int row = m_lists[list]->rowCount();
    {
        const QSignalBlocker block(m_lists[list]);
        m_lists[list]->insertRow(row);
    }
    showListRow(list, row);
    m_lists[list]->setCurrentCell(row, Frequency);
    modified();
}

void FrequencySettingsWindow::deleteRow()
{
    const int list = activeList();
    const int row = list < 0 ? -1 : m_lists[list]->currentRow();
    // Needs a selected row inside the current point's list; the row's description goes into the
    // confirmation.
    if (row < 0 || !current() || row >= current()->settings.lists[list].size())
        return;
    if (!MessageBox::confirm(this, tr("Delete the row \"%1\"?").arg(current()->settings.lists[list][row].description)))
        return;
    current()->settings.lists[list].remove(row);
    showLists();
    modified();
}

void FrequencySettingsWindow::chooseBearing()
{
    FrequencyPointList::Point *p = current();
    if (!p)
        return;
    const int id = LinearMaskList::chooseBearing(this, m_tree.module, p->settings.bearingId);
    // 0 means nothing was chosen.
    if (id == 0)
        return;
    p->settings.bearingId = id;
    p->bearingName = FrequencyPointList::bearingName(m_tree.module, id);
    // Only lists that already hold bearing rows are rebuilt for the new bearing; the others stay
    // as they are.
    for (int list = 0; list < FrequencySettings::ListCount; ++list)
        if (p->settings.hasBearingRows(list))
            setBearingRows(list);
    showPointRow(m_current);
    showLists();
    modified();
}

void FrequencySettingsWindow::clearBearing()
{
    FrequencyPointList::Point *p = current();
    if (!p || p->settings.bearingId == 0)
        return;
    p->settings.bearingId = 0;
    p->bearingName.clear();
    // Lists with bearing rows are rebuilt without a mask.
    for (int list = 0; list < FrequencySettings::ListCount; ++list)
        if (p->settings.hasBearingRows(list))
            setBearingRows(list);
    showPointRow(m_current);
    showLists();
    modified();
}

void FrequencySettingsWindow::reject()
{
    if (m_modified) {
        const UserPrompt::Button b =
            MessageBox::show(this, UserPrompt::Kind::Confirmation, tr("Do you want to save changes before close!"),
                             UserPrompt::Yes | UserPrompt::No | UserPrompt::Cancel);
        // Yes saves and stays open if saving fails; No closes and discards the changes; Cancel
        // stays open.
        if (b == UserPrompt::Cancel || (b == UserPrompt::Yes && !save()))
            return;
    }
    QDialog::reject();
}
