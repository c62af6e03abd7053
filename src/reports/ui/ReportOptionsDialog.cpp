#include "reports/ui/ReportOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

ReportOptionsDialog::ReportOptionsDialog(const QString &title, int frames, const ReportOptions &o, QWidget *parent)
    : QDialog(parent), m_options(o)
{
    setObjectName(QStringLiteral("ReportOptionsDialog"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    if (frames & PageLayout) {
        auto *box = new QGroupBox(tr("Page layout"), this);
        auto *form = new QFormLayout(box);
        auto *orientation = new QHBoxLayout;
        m_album = new QRadioButton(tr("album"), box);
        m_album->setObjectName(QStringLiteral("rbAlbum"));
        m_book = new QRadioButton(tr("book"), box);
        m_book->setObjectName(QStringLiteral("rbBook"));
        (o.Orientation == 1 ? m_book : m_album)->setChecked(true);
        orientation->addWidget(m_album);
        orientation->addWidget(m_book);
        form->addRow(tr("Orientation"), orientation);
        m_columns = new QSpinBox(box);
        m_columns->setObjectName(QStringLiteral("seColumns"));
        m_columns->setRange(1, 5);
        m_columns->setValue(o.ColCount);
        form->addRow(tr("Columns"), m_columns);
        layout->addWidget(box);
    }
    if (frames & DataFormat) {
        auto *box = new QGroupBox(tr("Data format"), this);
        auto *form = new QFormLayout(box);
        m_inDecibels = new QCheckBox(tr("in decibels"), box);
        m_inDecibels->setObjectName(QStringLiteral("cbInDecibels"));
        m_inDecibels->setChecked(o.InDecibels);
        form->addRow(m_inDecibels);
        m_filter = new QCheckBox(tr("filter"), box);
        m_filter->setObjectName(QStringLiteral("cbFilter"));
        m_filter->setChecked(o.DecibelFilter);
        form->addRow(m_filter);
        m_filterUnit = new QComboBox(box);
        m_filterUnit->setObjectName(QStringLiteral("cbFilterUnit"));
        m_filterUnit->addItem(QString());
        m_filterUnit->addItems({tr("Acceleration"), tr("Velocity"), tr("Displacement")});
        m_filterUnit->setCurrentIndex(std::max(0, o.FilterUnit));
        form->addRow(tr("Unit"), m_filterUnit);
        m_filterValue = new QDoubleSpinBox(box);
        m_filterValue->setObjectName(QStringLiteral("seFilterValue"));
        m_filterValue->setRange(0, 1000);
        m_filterValue->setDecimals(1);
        m_filterValue->setSuffix(QStringLiteral(" dB"));
        m_filterValue->setValue(o.FilterValue);
        m_filterValue->setToolTip(tr("deviation from maximum"));
        form->addRow(tr("deviation from maximum"), m_filterValue);
        connect(m_filter, &QCheckBox::toggled, this, &ReportOptionsDialog::updateEnabling);
        layout->addWidget(box);
    }
    if (frames & Average) {
        auto *box = new QGroupBox(tr("Average"), this);
        auto *form = new QFormLayout(box);
        m_showAverage = new QCheckBox(tr("show average data"), box);
        m_showAverage->setObjectName(QStringLiteral("cbShowAverage"));
        m_showAverage->setChecked(o.ShowAverage);
        form->addRow(m_showAverage);
        m_method = new QComboBox(box);
        m_method->setObjectName(QStringLiteral("cbAverageMethod"));
        m_method->addItems({tr("arithmetic mean"), tr("mean square value")});
        m_method->setCurrentIndex(o.AverageMethod);
        form->addRow(tr("Method"), m_method);
        m_averageOnly = new QCheckBox(tr("show average data only"), box);
        m_averageOnly->setObjectName(QStringLiteral("cbAverageOnly"));
        m_averageOnly->setChecked(o.ShowAverageOnly);
        form->addRow(m_averageOnly);
        connect(m_showAverage, &QCheckBox::toggled, this, &ReportOptionsDialog::updateEnabling);
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    updateEnabling();
}

void ReportOptionsDialog::updateEnabling()
{
    if (m_filter) {
        m_filterUnit->setEnabled(m_filter->isChecked());
        m_filterValue->setEnabled(m_filter->isChecked());
    }
    if (m_showAverage) {
        m_method->setEnabled(m_showAverage->isChecked());
        m_averageOnly->setEnabled(m_showAverage->isChecked());
    }
}

ReportOptions ReportOptionsDialog::options() const
{
    ReportOptions o = m_options;
    if (m_album) {
        o.Orientation = m_book->isChecked() ? 1 : 0;
        o.ColCount = m_columns->value();
    }
    if (m_inDecibels) {
        o.InDecibels = m_inDecibels->isChecked();
        o.DecibelFilter = m_filter->isChecked();
        o.FilterUnit = m_filterUnit->currentIndex();
        o.FilterValue = m_filterValue->value();
    }
    if (m_showAverage) {
        o.ShowAverage = m_showAverage->isChecked();
        o.AverageMethod = m_method->currentIndex();
        o.ShowAverageOnly = m_averageOnly->isChecked();
    }
    return o;
}
