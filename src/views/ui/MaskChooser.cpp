/*
 * Lists the spectrum masks that match a Filter fixed at construction and lets the user pick one,
 * with an optional preview callback. reload passes all six filter fields to
 * MaskStore::spectrumMasks, and MaskListTable::fill writes seven columns per mask. Highlight
 * changes and the Preview box go to previewCurrent. Delete removes the highlighted mask after
 * asking and reloads, and choose runs the dialog modally at the top right and returns the id.
 */
#include "views/ui/MaskChooser.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "db/tree/MaskStore.h"
#include "views/ui/IncrementalSearch.h"
#include "views/ui/MaskListTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

MaskChooser::MaskChooser(TdmData &db, const Filter &filter, std::function<void(int)> preview, QWidget *parent)
    : QDialog(parent), m_db(db), m_filter(filter), m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("MaskChooser"));
    setWindowTitle(tr("Mask select"));
    auto *layout = new QVBoxLayout(this);
    m_search = new QLabel(this);
    layout->addWidget(m_search);
    m_table = MaskListTable::create(this, {tr("Date"), tr("Name"), tr("Type"), tr("Subtype"), tr("Min frequency"),
                                           tr("Max frequency"), tr("Lines")});
    layout->addWidget(m_table, 1);
    // Searches the Name column (1) and echoes into m_search; the object is kept in m_incremental.
    m_incremental = new IncrementalSearch(m_table, 1, m_search);
    auto *buttons = new QHBoxLayout;
    m_previewOn = new QCheckBox(tr("Preview"), this);
    m_previewOn->setChecked(true);
    buttons->addWidget(m_previewOn);
    auto *remove = new QPushButton(tr("Delete"), this);
    remove->setObjectName(QStringLiteral("btnDelete"));
    // Not auto-default, so Enter after a click on Delete still triggers Select, the default
    // button.
    remove->setAutoDefault(false);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *select = new QPushButton(tr("Select"), this);
    select->setObjectName(QStringLiteral("btnSelect"));
    select->setToolTip(tr("Link selected mask to the point"));
    select->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setToolTip(tr("Exit without changes"));
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(select, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &MaskChooser::deleteCurrent);
    // A double click picks the row just as Select does.
    connect(m_table, &QTableWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_table, &QTableWidget::currentCellChanged, this, &MaskChooser::previewCurrent);
    connect(m_previewOn, &QCheckBox::toggled, this, &MaskChooser::previewCurrent);
    resize(640, 360);
    // Runs last, so the grid, the box and the connections exist before the first fill and preview.
    reload();
}

void MaskChooser::reload()
{
    QVector<MaskInfo> masks;
    try {
        masks = MaskStore(m_db).spectrumMasks(m_filter.dataType, m_filter.parameter, m_filter.minFrequency,
                                              m_filter.maxFrequency, m_filter.upperLines, m_filter.envelope);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
    }
    // No keepId is passed: the highlighted id is kept while it is still listed, else the first row
    // is highlighted, as after a delete.
    MaskListTable::fill(m_table, masks, [](const MaskInfo &m) {
        return QStringList {m.date.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                            m.name,
                            MeasurementTypes::name(m.dataType),
                            Texts::modeUnit(m.parameter),
                            QString::number(m.minFrequency),
                            QString::number(m.maxFrequency),
                            QString::number(m.lineCount)};
    });
    // fill blocks the grid's signals, so this sends the preview for the row it chose.
    previewCurrent();
}

int MaskChooser::currentId() const { return MaskListTable::currentId(m_table); }

void MaskChooser::previewCurrent()
{
    // Sends 0 while Preview is unchecked or the grid has no current row.
    if (m_preview)
        m_preview(m_previewOn->isChecked() ? currentId() : 0);
}

bool MaskChooser::deleteCurrent()
{
    const int id = currentId();
    if (!id || !MaskListTable::deleteAfterAsking(this, m_db, id, m_table->item(m_table->currentRow(), 1)->text()))
        return false;
    // The deleted id is gone, so fill falls back to the first row.
    reload();
    return true;
}

int MaskChooser::choose(QWidget *parent, TdmData &db, const Filter &filter, std::function<void(int)> preview)
{
    MaskChooser chooser(db, filter, std::move(preview), parent);
    MaskListTable::placeTopRight(&chooser);
    // Gives 0 on Cancel, and also when accepted with an empty grid.
    const int id = chooser.exec() == QDialog::Accepted ? chooser.currentId() : 0;
    return id;
}
