/*
 * Builds the Properties page: an optional machine-class combo box above a vertical splitter that
 * holds a read-only two-column parameter table and a read-only remarks text. setInput fills the
 * table from nodeProperties and keeps the input and its owner, so retranslateUi can rebuild the
 * table in another language. setMachineClassNode chooses the module and node for the box, and
 * fillMachineClass reads their classes through MachineClassStore. When the user picks an entry,
 * storeMachineClass writes it, refills the box and emits machineClassChanged only if a new class
 * was stored. The value column is refitted after every refill and resize.
 */
#include "db/tree/ui/NodePropertiesFrame.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/TreeReader.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

NodePropertiesFrame::NodePropertiesFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNodeProperties"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *classRow = new QHBoxLayout;
    m_classLabel = new QLabel(this);
    m_classBox = new QComboBox(this);
    m_classBox->setObjectName(QStringLiteral("cbMachineClass"));
    m_classLabel->setBuddy(m_classBox);
    classRow->addWidget(m_classLabel);
    classRow->addWidget(m_classBox, 1);
    layout->addLayout(classRow);
    m_classLabel->hide();
    m_classBox->hide();
    // activated is emitted only on a user's choice, not by setCurrentIndex in fillMachineClass, so
    // refilling the box never writes a class back.
    connect(m_classBox, &QComboBox::activated, this, &NodePropertiesFrame::storeMachineClass);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_grid = new QTableWidget(0, 2, split);
    m_grid->setObjectName(QStringLiteral("gridProperties"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    // The value column takes what the name column leaves, whatever the frame's host.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The name column starts at sixteen widths of 'W' in the frame's font; fitValueColumn
    // subtracts this width from the viewport.
    m_grid->setColumnWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
    m_remarks = new QPlainTextEdit(split);
    m_remarks->setObjectName(QStringLiteral("memoRemark"));
    // The remarks are edited in the list of the picture page, which stores them.
    m_remarks->setReadOnly(true);
    // The table gets three parts of the splitter's height for each one part given to the remarks.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    // At construction m_input is default and m_module is null, so this builds the table from an
    // empty input and leaves the class box empty.
    retranslateUi();
}

void NodePropertiesFrame::retranslateUi()
{
    m_grid->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    m_classLabel->setText(tr("Machine &class"));
    m_classBox->setToolTip(tr("The vibration severity class of the machines below this node"));
    // Rebuilds the rows from the stored input so the parameter names appear in the new language;
    // passing m_owner back keeps the measurement alive.
    setInput(m_input, m_owner);
    fillMachineClass();
}

void NodePropertiesFrame::setMachineClassNode(TdmData *module, const NodeRef &node, bool editable)
{
    m_module = module;
    m_classNode = node;
    // The box appears only for nodes at Point level or above it; measurements and a missing module
    // hide it.
    const bool shown = module && node.isValid() && node.level <= NodeLevel::Point;
    m_classLabel->setVisible(shown);
    m_classBox->setVisible(shown);
    // When editable is false the box stays visible but disabled, so the class can be read and not
    // changed.
    m_classBox->setEnabled(editable);
    fillMachineClass();
}

void NodePropertiesFrame::fillMachineClass()
{
    // Clearing first means a hidden or measurement node leaves no stale entries behind.
    m_classBox->clear();
    if (!m_module || !m_classNode.isValid() || m_classNode.level > NodeLevel::Point)
        return;
    int own = 0, inherited = 0;
    try {
        MachineClassStore store(*m_module);
        own = store.ownClass(m_classNode);
        // inherited is the parent's effective class; for example own 0 and inherited 3 give "not
        // set (III from above)" with index 0 selected.
        inherited = store.effectiveClass(TreeReader(*m_module).parentOf(m_classNode));
    } catch (const OrvantaError &) {
        // Shown as not set; the page stays usable.
    }
    // If the store threw, own and inherited both stay 0, so the box shows plain "not set"
    // selected.
    const QStringList names = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV")};
    m_classBox->addItem(inherited ? tr("not set (%1 from above)").arg(names[inherited - 1]) : tr("not set"));
    for (const QString &n : names)
        m_classBox->addItem(n);
    m_classBox->setCurrentIndex(own);
}

void NodePropertiesFrame::storeMachineClass(int index)
{
    if (!m_module || !m_classNode.isValid())
        return;
    bool stored = false;
    try {
        // Picking the class already stored skips setClass through the && short-circuit, leaves
        // stored false and emits nothing.
        stored = MachineClassStore(*m_module).ownClass(m_classNode) != index
                 && MachineClassStore(*m_module).setClass(m_classNode, index);
    } catch (const OrvantaError &e) {
        // After an error the refill below resets the box to what the store still holds.
        ErrorReport::show(e.message());
    }
    // The box is refilled in every case, so its selection and the inherited label match the store.
    fillMachineClass();
    if (stored)
        Q_EMIT machineClassChanged(m_classNode);
}

void NodePropertiesFrame::setInput(const NodePropertiesInput &input, std::shared_ptr<const DecodedMeasurement> owner)
{
    m_input = input;
    m_owner = std::move(owner);
    // A measurement pointer that does not belong to the given owner is dropped, so the kept input
    // never points into memory the frame does not hold.
    if (m_input.measurement != m_owner.get())
        m_input.measurement = nullptr;
    const QVector<NodePropertyRow> rows = nodeProperties(input);
    // setRowCount drops surplus rows from the previous node, and setItem replaces the remaining
    // cells.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(rows[r].parameter));
        m_grid->setItem(r, 1, new QTableWidgetItem(rows[r].value));
    }
    fitValueColumn();
}

void NodePropertiesFrame::setRemarks(const QString &text) { m_remarks->setPlainText(text); }

void NodePropertiesFrame::fitValueColumn()
{
    // The value column gets the viewport width minus the name column minus 25 pixels, with a floor
    // of 50; for example a viewport of 400 and a name column of 160 give 215, and a viewport of
    // 200 gives 50.
    m_grid->setColumnWidth(1, qMax(50, m_grid->viewport()->width() - m_grid->columnWidth(0) - 25));
}

void NodePropertiesFrame::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the viewport already has its new width when the column is
    // fitted.
    QWidget::resizeEvent(event);
    fitValueColumn();
}
