#pragma once

#include "base/ProgressReporter.h"
#include "cli/CliCommand.h"

// Progress as one line per tenth on the error stream.
class CliProgress : public ProgressReporter
{
public:
    explicit CliProgress(CliContext &ctx) : m_ctx(ctx) {}
    void setText(const QString &text) override { m_ctx.err << text << '\n' << Qt::flush; }
    void setMaximum(int maximum) override { m_max = maximum; }
    // A line when the position reaches or passes a tenth (operations that report every
    // few hundred rows pass them), and at the end.
    void setPosition(int p) override
    {
        const int tenth = qMax(1, m_max / 10);
        if (m_max > 0 && p > 0 && (p == m_max || p / tenth > m_pos / tenth))
            m_ctx.err << QStringLiteral("%1/%2\n").arg(p).arg(m_max) << Qt::flush;
        m_pos = p;
    }
    int position() const override { return m_pos; }
    bool isCancelled() const override { return false; }

private:
    CliContext &m_ctx;
    int m_max = 0, m_pos = 0;
};
