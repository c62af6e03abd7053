#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

// The quick level filter above the value grid of an FFT: a threshold in dB, the quantity
// it applies to (A, V or S) and the toggle that sets or clears the filter.
class FftFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit FftFilterBar(QWidget *parent = nullptr);

    bool isActive() const;
    double threshold() const;
    // 0 A, 1 V, 2 S; -1 when none is chosen.
    int quantity() const;
    // Releases the toggle (without announcing it).
    void release();

    QSpinBox *valueField() const { return m_value; }
    QComboBox *quantityChoice() const { return m_quantity; }
    QToolButton *toggle() const { return m_toggle; }
    void retranslateUi();

Q_SIGNALS:
    void filterChanged();

private:
    void updateState();

    QLabel *m_valueLabel;
    QSpinBox *m_value;
    QLabel *m_quantityLabel;
    QComboBox *m_quantity;
    QToolButton *m_toggle;
};
