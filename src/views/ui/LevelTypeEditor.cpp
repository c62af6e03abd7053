/*
 * Edits a copy of one level type held in m_type. The dialog shows a name field and threshold pages
 * of spin boxes with recommendation texts, plus a formula-line table for defect types. The
 * constructor fills the widgets from the type. save calls collect to copy the widgets back into
 * m_type, validates the result, and writes it through LevelTypeStore. The dialog closes as
 * accepted only when that succeeds. Bearing types fill both m_dbm and m_dbc from two tabs. Defect
 * types fill only m_dbm, and collect skips m_dbc for them.
 */
#include "views/ui/LevelTypeEditor.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "views/DefectFormula.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

LevelTypeEditor::LevelTypeEditor(TdmData &db, const LevelType &type, QWidget *parent)
    : QDialog(parent), m_db(db), m_type(type)
{
    // The layout is chosen from the type's kind here, and collect asks isDefect() again. The
    // dialog never changes the kind, so the two always agree.
    const bool defect = type.isDefect();
    setObjectName(defect ? QStringLiteral("DefectTypeEditor") : QStringLiteral("BearingTypeEditor"));
    setWindowTitle(defect ? tr("Defect") : tr("Bearing"));
    auto *layout = new QVBoxLayout(this);
    auto *nameRow = new QFormLayout;
    m_name = new QLineEdit(type.name, this);
    m_name->setObjectName(QStringLiteral("edName"));
    m_name->setMaxLength(50);
    nameRow->addRow(defect ? tr("Name") : tr("Node name"), m_name);
    layout->addLayout(nameRow);
    if (defect) {
        // An empty unit gives no spin-box suffix and no page margin. It also gives object names
        // without a unit, such as "seThreshold1".
        layout->addWidget(thresholdsPage(m_dbm, type.dbm, type.dbmText, QString()));
        m_lines = new QTableWidget(0, 3, this);
        m_lines->setObjectName(QStringLiteral("tblLines"));
        m_lines->setHorizontalHeaderLabels({tr("Line"), tr("Frequency"), tr("Harmonic")});
        m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        m_lines->setColumnWidth(0, 180);
        // Each stored formula line becomes a row. The harmonic count is shown as text, and collect
        // and save parse it back.
        for (const DefectFormulaLine &l : type.lines) {
            const int r = m_lines->rowCount();
            m_lines->insertRow(r);
            m_lines->setItem(r, 0, new QTableWidgetItem(l.name));
            m_lines->setItem(r, 1, new QTableWidgetItem(l.formula));
            m_lines->setItem(r, 2, new QTableWidgetItem(QString::number(l.harmonics)));
        }
        layout->addWidget(m_lines, 1);
        auto *row = new QHBoxLayout;
        // The lambda creates a row button and wires it to a member slot. setAutoDefault(false)
        // keeps Enter in a table cell from pressing it.
        const auto button = [&](const QString &text, const QString &name, void (LevelTypeEditor::*slot)()) {
            auto *b = new QPushButton(text, this);
            b->setObjectName(name);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, slot);
            row->addWidget(b);
        };
        button(tr("Add line"), QStringLiteral("btnAddLine"), &LevelTypeEditor::addLine);
        button(tr("Delete line"), QStringLiteral("btnDeleteLine"), &LevelTypeEditor::removeLine);
        button(tr("Help"), QStringLiteral("btnHelp"), &LevelTypeEditor::showHelp);
        row->addStretch();
        layout->addLayout(row);
    } else {
        auto *tabs = new QTabWidget(this);
        tabs->addTab(thresholdsPage(m_dbm, type.dbm, type.dbmText, QStringLiteral(" dBm")), tr("Bearing(dBm)"));
        tabs->addTab(thresholdsPage(m_dbc, type.dbc, type.dbcText, QStringLiteral(" dBc")), tr("Lubricant(dBc)"));
        layout->addWidget(tabs, 1);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("btnSave"));
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    // The box's accepted signal is not connected to the dialog. Save therefore closes the dialog
    // only through this lambda, and only after save succeeds; otherwise the dialog stays open
    // behind the warning.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(defect ? 640 : 520, defect ? 640 : 480);
}

// The grid interleaves widgets so that row 1 reads "Below [T1] < Ampl < [T2] < Ampl < [T3] Above".
// Threshold captions sit above the spin boxes in columns 1, 3 and 5, and the range labels sit in
// columns 0, 2, 4 and 6. Rows 2 to 5 hold one recommendation each: a caption in column 0 and the
// text spanning columns 1 to 6.
QWidget *LevelTypeEditor::thresholdsPage(Thresholds &t, const double limits[3], const QString texts[4],
                                         const QString &unit)
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // On the bearing tabs a margin keeps the labels off the tab's frame.
    const int margin = unit.isEmpty() ? 0 : 6;
    grid->setContentsMargins(margin, margin, margin, margin);
    const QString names[3] = {tr("Threshold 1"), tr("Threshold 2"), tr("Threshold 3")};
    for (int i = 0; i < 3; ++i) {
        t.limit[i] = new QDoubleSpinBox(page);
        // The unit is trimmed into the name. For example, the second spin box on the " dBm" tab is
        // named "seThresholddBm2".
        t.limit[i]->setObjectName(QStringLiteral("seThreshold%1%2").arg(unit.trimmed()).arg(i + 1));
        // Stored values outside -1000 to 100000 are clamped by the spin box when set, and are
        // shown to one decimal.
        t.limit[i]->setRange(-1000, 100000);
        t.limit[i]->setDecimals(1);
        t.limit[i]->setSuffix(unit);
        t.limit[i]->setValue(limits[i]);
        grid->addWidget(new QLabel(names[i], page), 0, i * 2 + 1);
        grid->addWidget(t.limit[i], 1, i * 2 + 1);
    }
    // The four ranges the thresholds make, each with its recommendation below.
    const QString ranges[4] = {tr("Below"), tr("< Ampl <"), tr("< Ampl <"), tr("Above")};
    const QString memoHints[4] = {tr("Below threshold 1"), tr("Thresholds 1 to 2"), tr("Thresholds 2 to 3"),
                                  tr("Above threshold 3")};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(ranges[i], page), 1, i * 2, Qt::AlignCenter);
        t.text[i] = new QPlainTextEdit(texts[i], page);
        t.text[i]->setObjectName(QStringLiteral("mmRecommend%1%2").arg(unit.trimmed()).arg(i + 1));
        t.text[i]->setMinimumHeight(50);
        t.text[i]->setMaximumHeight(80); // the formula lines below get the rest
        t.text[i]->setToolTip(memoHints[i]);
        grid->addWidget(new QLabel(memoHints[i], page), 2 + i, 0, Qt::AlignTop);
        grid->addWidget(t.text[i], 2 + i, 1, 1, 6);
    }
    return page;
}

void LevelTypeEditor::addLine()
{
    // The new row starts with an empty name and formula and a harmonic count of "0", so the
    // numeric check in save passes until it is edited. The row becomes current so typing can start
    // at once.
    const int r = m_lines->rowCount();
    m_lines->insertRow(r);
    m_lines->setItem(r, 0, new QTableWidgetItem);
    m_lines->setItem(r, 1, new QTableWidgetItem);
    m_lines->setItem(r, 2, new QTableWidgetItem(QStringLiteral("0")));
    m_lines->setCurrentCell(r, 0);
}

void LevelTypeEditor::removeLine()
{
    // currentRow is -1 when no cell is current, and then nothing is removed.
    if (m_lines->currentRow() >= 0)
        m_lines->removeRow(m_lines->currentRow());
}

// The formula help is shown one item per line.
void LevelTypeEditor::showHelp() { MessageBox::information(this, DefectFormula::helpLines().join(QLatin1Char('\n'))); }

// collect copies every widget into m_type before any validation. After a failed save, m_type
// therefore already holds the edited values.
void LevelTypeEditor::collect()
{
    m_type.name = m_name->text().trimmed();
    const bool defect = m_type.isDefect();
    for (int i = 0; i < 3; ++i) {
        m_type.dbm[i] = m_dbm.limit[i]->value();
        if (!defect)
            m_type.dbc[i] = m_dbc.limit[i]->value();
    }
    for (int i = 0; i < 4; ++i) {
        m_type.dbmText[i] = m_dbm.text[i]->toPlainText();
        if (!defect)
            m_type.dbcText[i] = m_dbc.text[i]->toPlainText();
    }
    // Bearing types have no line table, so their lines stay as loaded.
    if (!m_lines)
        return;
    m_type.lines.clear();
    const auto text = [this](int r, int c) {
        return m_lines->item(r, c) ? m_lines->item(r, c)->text().trimmed() : QString();
    };
    for (int r = 0; r < m_lines->rowCount(); ++r)
        m_type.lines.append({text(r, 0).left(255), text(r, 1).left(255), text(r, 2).toInt()});
}

bool LevelTypeEditor::save()
{
    collect();
    if (m_type.name.isEmpty()) {
        MessageBox::warning(this, tr("Enter a name."));
        m_name->setFocus();
        return false;
    }
    // m_type.lines matches the table row for row, because collect has just rebuilt it from the
    // table.
    for (int r = 0; r < m_type.lines.size(); ++r) {
        const DefectFormulaLine &l = m_type.lines[r];
        bool numeric = false;
        // Re-reading the cell separates a real "0" from text that toInt turned into 0. For
        // example, "abc" fails as non-numeric, and "70000" is above 0xffff (65535).
        const int h = m_lines->item(r, 2) ? m_lines->item(r, 2)->text().trimmed().toInt(&numeric) : 0;
        if (!numeric || h < 0 || h > 0xffff) {
            MessageBox::warning(this,
                                tr("Line %1: the harmonic count must be a whole number from 0 to 65535.").arg(r + 1));
            m_lines->setCurrentCell(r, 2);
            return false;
        }
        try {
            // Building a DefectFormula serves as the check: a formula that cannot be parsed throws
            // FormatError, and the object is thrown away.
            DefectFormula check(l.formula);
        } catch (const FormatError &e) {
            MessageBox::warning(this, tr("Line %1 \"%2\": the formula \"%3\" cannot be evaluated: %4")
                                          .arg(r + 1)
                                          .arg(l.name, l.formula, e.message()));
            // The offending formula cell becomes current so the user lands on it.
            m_lines->setCurrentCell(r, 1);
            return false;
        }
    }
    try {
        // Store failures go to ErrorReport instead of a warning box. save then returns false and
        // the dialog stays open.
        LevelTypeStore(m_db).store(m_type);
        return true;
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    return false;
}
