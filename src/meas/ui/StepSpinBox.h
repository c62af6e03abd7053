#pragma once

#include <QSpinBox>

#include <functional>

// A number box changed only by its arrow buttons (and the arrow keys), each step going to
// the value a rule gives: "Fmax(LPF)" and "N" of the channel form.
class StepSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using Rule = std::function<int(int value, bool up)>;
    StepSpinBox(Rule rule, QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    Rule m_rule;
};
