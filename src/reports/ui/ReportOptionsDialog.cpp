/*
 * Builds an options dialog from up to three frames chosen by the frames bit mask, and reads them
 * back into a ReportOptions. Each frame's widgets exist only when its bit is set, so the member
 * pointers also record which frames are shown. options() starts from the options passed in and
 * overwrites only the fields of the shown frames, leaving every other field as it came.
 */
#include "reports/ui/ReportOptionsDialog.h"

#include "reports/ui/DataFormatFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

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
        // Columns are limited to 1..5, and QSpinBox clamps a stored value outside that range.
        m_columns->setRange(1, 5);
        m_columns->setValue(o.ColCount);
        form->addRow(tr("Columns"), m_columns);
        layout->addWidget(box);
    }
    if (frames & DataFormat) {
        m_dataFormat = new DataFormatFrame(o, this);
        layout->addWidget(m_dataFormat);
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
        // AverageMethod is an index into these two entries: 0 arithmetic mean, 1 mean square
        // value.
        m_method->setCurrentIndex(o.AverageMethod);
        form->addRow(tr("Method"), m_method);
        m_averageOnly = new QCheckBox(tr("show average data only"), box);
        m_averageOnly->setObjectName(QStringLiteral("cbAverageOnly"));
        m_averageOnly->setChecked(o.ShowAverageOnly);
        form->addRow(m_averageOnly);
        // Method and "average only" count only when the average is shown, so their enabling
        // follows the check box.
        connect(m_showAverage, &QCheckBox::toggled, this, &ReportOptionsDialog::updateEnabling);
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Called once here so the first enabling matches the stored ShowAverage before any toggle.
    updateEnabling();
}

void ReportOptionsDialog::updateEnabling()
{
    // m_showAverage is null when the Average frame is absent. When it exists, m_method and
    // m_averageOnly were created with it.
    if (m_showAverage) {
        m_method->setEnabled(m_showAverage->isChecked());
        m_averageOnly->setEnabled(m_showAverage->isChecked());
    }
}

ReportOptions ReportOptionsDialog::options() const
{
    ReportOptions o = m_options;
    // m_album stands for the whole page-layout frame, since m_book and m_columns are created
    // together with it.
    if (m_album) {
        o.Orientation = m_book->isChecked() ? 1 : 0;
        o.ColCount = m_columns->value();
    }
    if (m_dataFormat)
        m_dataFormat->apply(o);
    if (m_showAverage) {
        o.ShowAverage = m_showAverage->isChecked();
        o.AverageMethod = m_method->currentIndex();
        o.ShowAverageOnly = m_averageOnly->isChecked();
    }
    return o;
}
