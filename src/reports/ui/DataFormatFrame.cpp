/*
 * A group box that edits the data-format fields of ReportOptions. The constructor fills it from an
 * options value, and apply writes the four fields back. The unit and value controls are enabled
 * only while "filter" is checked.
 */
#include "reports/ui/DataFormatFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

#include <algorithm>

DataFormatFrame::DataFormatFrame(const ReportOptions &o, QWidget *parent) : QGroupBox(tr("Data format"), parent)
{
    setObjectName(QStringLiteral("DataFormatFrame"));
    auto *form = new QFormLayout(this);
    m_inDecibels = new QCheckBox(tr("in decibels"), this);
    m_inDecibels->setObjectName(QStringLiteral("cbInDecibels"));
    m_inDecibels->setChecked(o.InDecibels);
    form->addRow(m_inDecibels);
    m_filter = new QCheckBox(tr("filter"), this);
    m_filter->setObjectName(QStringLiteral("cbFilter"));
    m_filter->setToolTip(tr("filter measurements by parameter value"));
    m_filter->setChecked(o.DecibelFilter);
    form->addRow(m_filter);
    m_filterUnit = new QComboBox(this);
    m_filterUnit->setObjectName(QStringLiteral("cbFilterUnit"));
    m_filterUnit->setToolTip(tr("measurement mode"));
    // Item 0 is the empty item, so FilterUnit 0 means none chosen and 1 to 3 mean acceleration,
    // velocity and displacement in that order.
    m_filterUnit->addItem(QString());
    m_filterUnit->addItems({tr("Acceleration"), tr("Velocity"), tr("Displacement")});
    // A negative stored unit falls back to the empty item.
    m_filterUnit->setCurrentIndex(std::max(0, o.FilterUnit));
    form->addRow(tr("Unit"), m_filterUnit);
    m_filterValue = new QDoubleSpinBox(this);
    m_filterValue->setObjectName(QStringLiteral("seFilterValue"));
    // The range is 0 to 1000 dB in 0.1 dB steps, and a stored value outside it is clamped by the
    // spin box.
    m_filterValue->setRange(0, 1000);
    m_filterValue->setDecimals(1);
    m_filterValue->setSuffix(QStringLiteral(" dB"));
    m_filterValue->setValue(o.FilterValue);
    m_filterValue->setToolTip(tr("deviation from maximum"));
    form->addRow(tr("deviation from maximum"), m_filterValue);
    connect(m_filter, &QCheckBox::toggled, this, &DataFormatFrame::updateEnabling);
    // Runs once so the controls start out matching the stored filter state.
    updateEnabling();
}

void DataFormatFrame::updateEnabling()
{
    m_filterUnit->setEnabled(m_filter->isChecked());
    m_filterValue->setEnabled(m_filter->isChecked());
}

void DataFormatFrame::apply(ReportOptions &o) const
{
    o.InDecibels = m_inDecibels->isChecked();
    o.DecibelFilter = m_filter->isChecked();
    o.FilterUnit = m_filterUnit->currentIndex();
    // The unit and value are written even when the filter is off, so they are kept for the next
    // time it is turned on.
    o.FilterValue = m_filterValue->value();
}
