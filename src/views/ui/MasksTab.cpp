/*
 * Shows the masks linked to one point and acts on the highlighted one. setPoint stores the
 * database and point, reload reads the links into m_masks, relist rebuilds the list from m_masks,
 * and showFields describes the highlighted spectrum mask. List row r stands for m_masks[r], with
 * one placeholder row when there are none. Show, Name, Detach and Delete work on that row; after a
 * change they reload at the same row and emit masksChanged. A spectrum mask is shown by emitting
 * spectrumMaskShown, and Defects opens the defect list of the same database.
 */
#include "views/ui/MasksTab.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/InputBox.h"
#include "base/ui/MessageBox.h"
#include "views/ui/LevelTypeList.h"
#include "views/ui/LinearMaskEditor.h"
#include "views/ui/MaskListTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The line count of a spectrum mask: shows what the mask holds; its up-down steps through
// 400, 800 and 1600 lines and typing changes nothing.
class LineCountBox : public QSpinBox
{
public:
    explicit LineCountBox(QWidget *parent) : QSpinBox(parent)
    {
        // The range reaches past 1600, so a stored count outside the steps still shows as it is.
        setRange(0, 6400);
        setReadOnly(true);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    void stepBy(int steps) override
    {
        // Worked example: from 600, i stops at 1 (800); up gives 800 because steps drops to 0, and
        // down gives 400. From 800, up gives 1600 and down 400.
        const int n = int(std::size(Counts)), v = value();
        int i = 0; // the first step not below the value, else the last
        while (i + 1 < n && Counts[i] < v)
            ++i;
        // A count between two steps (or beyond them) goes to the nearest step that way.
        if ((Counts[i] > v && steps > 0) || (Counts[i] < v && steps < 0))
            steps += Counts[i] > v ? -1 : 1;
        setValue(Counts[std::clamp(i + steps, 0, n - 1)]);
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // Down needs a value above 400 and up one below 1600; a disabled box has neither.
        if (!isEnabled())
            return StepNone;
        StepEnabled e = StepNone;
        if (value() > Counts[0])
            e |= StepDownEnabled;
        if (value() < Counts[std::size(Counts) - 1])
            e |= StepUpEnabled;
        return e;
    }

private:
    static constexpr int Counts[3] = {400, 800, 1600};
};

// Codes outside 0 to 2 are clamped first, so 5 gives the letter of code 2.
QString parameterLetter(int p) { return Quantities::letterText(Quantities::fromCode(qBound(0, p, 2))); }

} // namespace

MasksTab::MasksTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MasksTab"));
    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    layout->addWidget(m_caption);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbMasks"));
    layout->addWidget(m_list, 1);
    m_fields = new QLabel(this);
    m_fields->setObjectName(QStringLiteral("lblMaskFields"));
    m_fields->setWordWrap(true);
    layout->addWidget(m_fields);
    auto *linesRow = new QHBoxLayout;
    m_linesCaption = new QLabel(this);
    linesRow->addWidget(m_linesCaption);
    m_lines = new LineCountBox(this);
    m_lines->setObjectName(QStringLiteral("seMaskLines"));
    linesRow->addWidget(m_lines);
    linesRow->addStretch();
    layout->addLayout(linesRow);
    auto *row = new QHBoxLayout;
    const auto button = [&](const QString &name) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };
    m_show = button(QStringLiteral("btnShowMask"));
    m_rename = button(QStringLiteral("btnRenameMask"));
    m_detach = button(QStringLiteral("btnDetachMask"));
    m_delete = button(QStringLiteral("btnDeleteMask"));
    row->addStretch();
    // Defects shares the line count's row: the tab stays as narrow as its four mask buttons.
    m_defects = new QPushButton(this);
    m_defects->setObjectName(QStringLiteral("btnDefects"));
    linesRow->addWidget(m_defects);
    layout->addLayout(row);
    connect(m_show, &QPushButton::clicked, this, &MasksTab::showMask);
    connect(m_rename, &QPushButton::clicked, this, [this] {
        const int r = m_list->currentRow();
        // The bounds check also covers the placeholder row shown when the point has no masks.
        if (r < 0 || r >= m_masks.size())
            return;
        QString name = m_masks[r].name;
        // The box starts with the current name, and renaming happens only when ask returns true.
        if (InputBox::ask(this, tr("Rename mask"), tr("Enter new name:"), name))
            renameMask(name);
    });
    connect(m_detach, &QPushButton::clicked, this, &MasksTab::detachMask);
    connect(m_delete, &QPushButton::clicked, this, &MasksTab::deleteMask);
    connect(m_defects, &QPushButton::clicked, this, [this] {
        // Needs a database; relist also disables the button without one.
        if (m_db)
            LevelTypeList::browse(this, *m_db, LevelTypeList::Kind::Defects);
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &MasksTab::showFields);
    setTexts();
    // Starts with no database or point, which shows the placeholder row and disables the buttons.
    setPoint(nullptr, 0);
}

void MasksTab::setTexts()
{
    m_caption->setText(tr("Mask attached to point"));
    m_linesCaption->setText(tr("Lines"));
    m_show->setText(tr("Show mask"));
    m_rename->setText(tr("Name"));
    m_rename->setToolTip(tr("Rename Mask"));
    m_detach->setText(tr("Detach"));
    m_delete->setText(tr("Delete"));
    m_defects->setText(tr("Defects"));
}

void MasksTab::retranslateUi()
{
    setTexts();
    // The list's entries and the fields are texts too: listed again, on the same row (from
    // the masks read before: the database may be closed while the language changes).
    relist(m_list->currentRow());
}

QString MasksTab::entryText(const MaskInfo &mask)
{
    // E.g. a linear mask reads "Linear - name", and a spectrum one shows its data type, the
    // parameter letter in brackets and then the name.
    const QString kind = mask.type == MaskStore::Linear ? tr("Linear")
                                                        : MeasurementTypes::name(mask.dataType) + QStringLiteral(" [")
                                                              + parameterLetter(mask.parameter) + QLatin1Char(']');
    return kind + QStringLiteral(" - ") + mask.name;
}

void MasksTab::setPoint(TdmData *db, int pointId)
{
    m_db = db;
    m_point = pointId;
    reload(0);
}

void MasksTab::reload(int keepRow)
{
    // Cleared first, so no point, no database or a failed read all list the placeholder.
    m_masks.clear();
    if (m_db && m_point) {
        try {
            m_masks = MaskStore(*m_db).linkedMasks(m_point);
        } catch (const OrvantaError &e) {
            ErrorReport::show(e.message());
        }
    }
    relist(keepRow);
}

void MasksTab::relist(int keepRow)
{
    // Blocked so that refilling fires no currentRowChanged per item; showFields runs once at the
    // end.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const MaskInfo &m : std::as_const(m_masks))
        m_list->addItem(entryText(m));
    const bool any = !m_masks.isEmpty();
    if (!any)
        m_list->addItem(tr("(masks not defined)"));
    for (QWidget *w : std::initializer_list<QWidget *> {m_list, m_show, m_rename, m_detach, m_delete})
        w->setEnabled(any);
    // Defects needs only a database, not a linked mask.
    m_defects->setEnabled(m_db != nullptr);
    if (any)
        m_list->setCurrentRow(qBound(0, keepRow, int(m_masks.size()) - 1));
    showFields();
}

int MasksTab::currentId() const
{
    const int r = m_list->currentRow();
    return r >= 0 && r < m_masks.size() ? m_masks[r].id : 0;
}

void MasksTab::showFields()
{
    const int r = m_list->currentRow();
    const bool spectrum = r >= 0 && r < m_masks.size() && m_masks[r].type == MaskStore::Spectrum;
    // The line count steps only for DFT (Fft) spectrum masks.
    m_lines->setEnabled(spectrum && m_masks[r].dataType == MeasurementType::Fft);
    // Linear masks and the placeholder clear the description and show 0 lines.
    if (!spectrum) {
        m_fields->clear();
        m_lines->setValue(0);
        return;
    }
    const MaskInfo &m = m_masks[r];
    m_lines->setValue(m.lineCount);
    const QString type = m.dataType == MeasurementType::ThirdOctave ? tr("1/3 octave filter") : tr("DFT spectrum");
    m_fields->setText(tr("%1, parameter %2, %3 lines, %4 ... %5 Hz")
                          .arg(type, parameterLetter(m.parameter))
                          .arg(m.lineCount)
                          .arg(m.minFrequency)
                          .arg(m.maxFrequency));
}

void MasksTab::showMask()
{
    const int r = m_list->currentRow();
    if (!m_db || r < 0 || r >= m_masks.size())
        return;
    if (m_masks[r].type != MaskStore::Linear) {
        MaskInfo shown = m_masks[r];
        // A DFT mask is shown with the line count picked by the arrows, changed on a copy only;
        // m_masks and the store keep theirs.
        if (shown.dataType == MeasurementType::Fft && m_lines->value() > 0)
            shown.lineCount = m_lines->value();
        Q_EMIT spectrumMaskShown(shown);
        return;
    }
    // Linear masks open in the editor, and the list reloads only when it is accepted.
    LinearMaskEditor editor(*m_db, m_masks[r].id, this);
    if (editor.exec() == QDialog::Accepted) {
        reload(r);
        Q_EMIT masksChanged();
    }
}

bool MasksTab::renameMask(const QString &name)
{
    const int r = m_list->currentRow();
    if (!m_db || r < 0 || r >= m_masks.size())
        return false;
    try {
        // A false from rename changes nothing here: no reload and no signal.
        if (!MaskStore(*m_db).rename(m_masks[r].id, name))
            return false;
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    reload(r);
    Q_EMIT masksChanged();
    return true;
}

bool MasksTab::detachMask()
{
    const int r = m_list->currentRow();
    if (!m_db || r < 0 || r >= m_masks.size())
        return false;
    if (!MessageBox::confirm(this, tr("Unlink mask \"%1\" from the point?").arg(m_masks[r].name)))
        return false;
    try {
        // Relinks the point with 0 in place of this mask's id, which the prompt above calls
        // unlinking.
        MaskStore(*m_db).relink(m_point, m_masks[r].id, 0);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    // Reloading at r lands on the following mask, or on the last one when r was the last row.
    reload(r);
    Q_EMIT masksChanged();
    return true;
}

bool MasksTab::deleteMask()
{
    const int r = m_list->currentRow();
    // deleteAfterAsking returns false on No or on a store error, which it shows itself.
    if (!m_db || r < 0 || r >= m_masks.size()
        || !MaskListTable::deleteAfterAsking(this, *m_db, m_masks[r].id, m_masks[r].name))
        return false;
    reload(r);
    Q_EMIT masksChanged();
    return true;
}
