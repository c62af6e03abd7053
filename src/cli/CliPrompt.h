#pragma once

#include "base/UserPrompt.h"
#include "cli/CliCommand.h"

// Answers questions from the command line: every text goes to stderr; --yes accepts a
// question, otherwise the operation stops. A message with only OK needs no confirmation.
class CliPrompt : public UserPrompt
{
public:
    CliPrompt(CliContext &ctx, bool yes) : m_ctx(ctx), m_yes(yes) {}

    Button ask(Kind, const QString &text, int buttons) override
    {
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        m_ctx.err << shown << '\n';
        if (buttons == Ok)
            return Ok;
        if (m_yes && (buttons & Ok))
            return Ok;
        if (m_yes && (buttons & Yes))
            return Yes;
        if (buttons & (Ok | Yes))
            m_ctx.err << "(not confirmed; repeat with --yes)\n";
        return (buttons & No) ? No : Cancel;
    }

private:
    CliContext &m_ctx;
    bool m_yes;
};
