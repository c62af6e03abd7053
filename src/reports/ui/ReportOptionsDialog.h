#pragma once

#include "base/Settings.h"

#include <QDialog>

class DataFormatFrame;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

// The options of the FFT, 1/3-octave and APFC reports: the page layout, data format
// (DataFormatFrame) and average frames, each shown only when the report has it.
class ReportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    enum Frame { PageLayout = 1, DataFormat = 2, Average = 4 };

    ReportOptionsDialog(const QString &title, int frames, const ReportOptions &options, QWidget *parent = nullptr);
    ReportOptions options() const;

private:
    void updateEnabling();

    ReportOptions m_options;
    QRadioButton *m_album = nullptr;
    QRadioButton *m_book = nullptr;
    QSpinBox *m_columns = nullptr;
    DataFormatFrame *m_dataFormat = nullptr;
    QCheckBox *m_showAverage = nullptr;
    QComboBox *m_method = nullptr;
    QCheckBox *m_averageOnly = nullptr;
};
