/*
 * Each arrow moves the value only to where the rule sends it, and typing is blocked because the
 * text is read-only.
 */
#include "meas/ui/StepSpinBox.h"

#include <QLineEdit>

StepSpinBox::StepSpinBox(Rule rule, QWidget *parent) : QSpinBox(parent), m_rule(std::move(rule))
{
    lineEdit()->setReadOnly(true);
}

void StepSpinBox::stepBy(int steps)
{
    int v = value();
    // Applies the rule once per step: three steps up from v give rule(rule(rule(v, true), true),
    // true).
    for (int i = 0; i < qAbs(steps); ++i)
        v = m_rule(v, steps > 0);
    setValue(v);
}

QAbstractSpinBox::StepEnabled StepSpinBox::stepEnabled() const
{
    StepEnabled e = StepNone;
    // An arrow is enabled only when its rule would change the value, so a rule that returns its
    // input ends stepping.
    if (m_rule(value(), true) != value())
        e |= StepUpEnabled;
    if (m_rule(value(), false) != value())
        e |= StepDownEnabled;
    return e;
}
