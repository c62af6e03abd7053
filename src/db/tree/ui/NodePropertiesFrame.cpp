#include "db/tree/ui/NodePropertiesFrame.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

NodePropertiesFrame::NodePropertiesFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNodeProperties"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_grid = new QTableWidget(0, 2, split);
    m_grid->setObjectName(QStringLiteral("gridProperties"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    // The value column takes what the name column leaves, whatever the frame's host.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
    m_remarks = new QPlainTextEdit(split);
    m_remarks->setObjectName(QStringLiteral("memoRemark"));
    // The remarks are edited in the list of the picture page, which stores them.
    m_remarks->setReadOnly(true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    retranslateUi();
}

void NodePropertiesFrame::retranslateUi()
{
    m_grid->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    setInput(m_input, m_owner);
}

void NodePropertiesFrame::setInput(const NodePropertiesInput &input, std::shared_ptr<const DecodedMeasurement> owner)
{
    m_input = input;
    m_owner = std::move(owner);
    if (m_input.measurement != m_owner.get())
        m_input.measurement = nullptr;
    const QVector<NodePropertyRow> rows = nodeProperties(input);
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
    m_grid->setColumnWidth(1, qMax(50, m_grid->viewport()->width() - m_grid->columnWidth(0) - 25));
}

void NodePropertiesFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitValueColumn();
}
