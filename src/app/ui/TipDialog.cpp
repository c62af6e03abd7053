/*
 * Shows day tips, one at a time, read from a translation file in the working directory. Prior and
 * next wrap around the ends. storeSettings saves the tip to continue from and the start-up check
 * box. setCurrent maps any index into 1..count before the label is updated.
 */
#include "app/ui/TipDialog.h"

#include "base/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

TipDialog::TipDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(tr("Day tip"));
    // The translator is local. The tips are copied out as strings, so they remain after it is
    // destroyed at the end of the constructor.
    QTranslator tips;
    if (tips.load(QDir::current().filePath(QStringLiteral("TIPS.SIL")))) {
        // toInt() gives 0 for a missing or non-numeric count, so no tips are loaded.
        const int n = tips.translate("Tips", "TIPCOUNT").toInt();
        for (int i = 1; i <= n; ++i)
            m_tips << tips.translate("Tips", QStringLiteral("TIP_%1").arg(i).toLatin1().constData());
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Do you now, that..."), this));
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setMinimumSize(360, 120);
    layout->addWidget(m_text, 1);
    m_showBox = new QCheckBox(tr("show at startup"), this);
    layout->addWidget(m_showBox);
    auto *row = new QHBoxLayout;
    auto *prior = new QPushButton(tr("<&Prior"), this);
    auto *next = new QPushButton(tr("&Next>"), this);
    auto *close = new QPushButton(tr("&Close"), this);
    row->addWidget(prior);
    row->addWidget(next);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    connect(prior, &QPushButton::clicked, this, &TipDialog::prior);
    connect(next, &QPushButton::clicked, this, &TipDialog::next);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_showBox->setChecked(SettingsKeys::showTipAtStartup());
    // This must come after m_text is created, because setCurrent sets the label.
    setCurrent(SettingsKeys::currentTip());
}

TipDialog::~TipDialog() = default;

void TipDialog::setCurrent(int tip)
{
    const int n = count();
    if (n == 0)
        m_current = tip;
    else
        m_current = tip < 1 ? n : (tip > n ? 1 : tip);
    m_text->setText(tipText());
}

void TipDialog::next() { setCurrent(m_current + 1); }
void TipDialog::prior() { setCurrent(m_current - 1); }

QString TipDialog::tipText() const
{
    // Any index outside 1..count, as when there are no tips, gives an empty text.
    return (m_current >= 1 && m_current <= count()) ? m_tips.at(m_current - 1) : QString();
}

void TipDialog::storeSettings()
{
    if (count() > 0)
        SettingsKeys::setCurrentTip(m_current >= count() ? 1 : m_current + 1);
    else
        SettingsKeys::setCurrentTip(m_current);
    SettingsKeys::setShowTipAtStartup(m_showBox->isChecked());
}

void TipDialog::showAtStartup(QWidget *parent)
{
    TipDialog tip(parent);
    // The window opens only when there are tips, but the settings are stored either way.
    if (tip.count() > 0)
        tip.exec();
    tip.storeSettings();
}
