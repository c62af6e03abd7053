/*
 * A strip with a threshold spin box, a three-entry quantity combo and a checkable button that
 * switches the filter on and off. updateState keeps the three consistent: while the button is down
 * the inputs are locked, and the button can be pressed only once the threshold is above zero and a
 * quantity is chosen. Only a toggle of the button emits filterChanged; release unchecks it
 * silently.
 */
#include "views/ui/FftFilterBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

FftFilterBar::FftFilterBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlFftFilter"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_valueLabel = new QLabel(this);
    m_value = new QSpinBox(this);
    m_value->setObjectName(QStringLiteral("edFilterValue"));
    m_value->setRange(0, 9999);
    m_quantityLabel = new QLabel(this);
    m_quantity = new QComboBox(this);
    m_quantity->setObjectName(QStringLiteral("cbFilterBy"));
    m_quantity->addItems({QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("S")});
    // Starts with no quantity chosen, so the button stays disabled until one is picked.
    m_quantity->setCurrentIndex(-1);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("btnFilter"));
    m_toggle->setCheckable(true);
    m_valueLabel->setBuddy(m_value);
    m_quantityLabel->setBuddy(m_quantity);
    h->addWidget(m_valueLabel);
    h->addWidget(m_value);
    h->addWidget(m_quantityLabel);
    h->addWidget(m_quantity);
    h->addWidget(m_toggle);
    h->addStretch(1);
    connect(m_value, &QSpinBox::valueChanged, this, &FftFilterBar::updateState);
    connect(m_quantity, &QComboBox::currentIndexChanged, this, &FftFilterBar::updateState);
    connect(m_toggle, &QToolButton::toggled, this, [this] {
        updateState();
        Q_EMIT filterChanged();
    });
    retranslateUi();
    updateState();
}

void FftFilterBar::retranslateUi()
{
    m_valueLabel->setText(tr("dB"));
    m_quantityLabel->setText(tr("Filter by"));
    m_toggle->setText(tr("Filter"));
    updateState();
}

bool FftFilterBar::isActive() const { return m_toggle->isChecked(); }
double FftFilterBar::threshold() const { return m_value->value(); }
// Index 0, 1 or 2 for A, V or S; -1 while nothing is chosen.
int FftFilterBar::quantity() const { return m_quantity->currentIndex(); }

void FftFilterBar::release()
{
    // Blocking the button's signals keeps filterChanged from being emitted, so the caller clearing
    // the filter is not called back.
    const QSignalBlocker block(m_toggle);
    m_toggle->setChecked(false);
    updateState();
}

void FftFilterBar::updateState()
{
    const bool down = m_toggle->isChecked();
    // A pressed button stays enabled so it can always be released; with threshold 0 or no
    // quantity, an unpressed button is disabled.
    m_toggle->setEnabled(down || (m_value->value() > 0 && m_quantity->currentIndex() >= 0));
    m_toggle->setToolTip(down ? tr("Clear filter") : tr("Set filter"));
    m_value->setEnabled(!down);
    m_quantity->setEnabled(!down);
}
