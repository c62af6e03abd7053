#pragma once

#include "base/ProgressReporter.h"

// Passes an inner operation's percentages and the Stop request through to a reporter that
// keeps showing the outer operation's own text ("Backuping...", "Restoring ...").
class PercentOnlyProgress : public ProgressReporter
{
public:
    explicit PercentOnlyProgress(ProgressReporter *outer) : m_outer(outer) {}

    void setText(const QString &) override {}
    void setMaximum(int maximum) override
    {
        if (m_outer)
            m_outer->setMaximum(maximum);
    }
    void setPosition(int position) override
    {
        m_position = position;
        if (m_outer)
            m_outer->setPosition(position);
    }
    int position() const override { return m_position; }
    bool isCancelled() const override { return m_outer && m_outer->isCancelled(); }

private:
    ProgressReporter *m_outer;
    int m_position = 0;
};
