#pragma once

#include "base/Settings.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// The data-format frame of the report options and the export window: "in decibels",
// "filter" with its quantity (an empty item for the measurement's own) and the decibels
// below the maximum. Reads and writes the four data-format fields of ReportOptions.
class DataFormatFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit DataFormatFrame(const ReportOptions &options, QWidget *parent = nullptr);
    // Sets InDecibels, DecibelFilter, FilterUnit and FilterValue; leaves the rest.
    void apply(ReportOptions &options) const;

private:
    void updateEnabling();

    QCheckBox *m_inDecibels;
    QCheckBox *m_filter;
    QComboBox *m_filterUnit;
    QDoubleSpinBox *m_filterValue;
};
