#pragma once

#include "base/UserPrompt.h"
#include "db/FolderChooser.h"

#include <QStringList>

#include <deque>

// Answers questions from a script (No when the script is empty) and records every text.
class ScriptedPrompt : public UserPrompt
{
public:
    Button ask(Kind kind, const QString &text, int buttons) override
    {
        Q_UNUSED(buttons);
        texts << text;
        kinds << kind;
        if (answers.empty())
            return kind == Kind::Confirmation || kind == Kind::Warning ? No : Ok;
        const Button b = answers.front();
        answers.pop_front();
        return b;
    }
    std::deque<Button> answers;
    QStringList texts;
    QList<Kind> kinds;
};

// Returns a fixed folder (empty: cancel) and records the folders proposed.
class FixedFolderChooser : public FolderChooser
{
public:
    QString chooseFolder(const QString &, const QString &proposed) override
    {
        proposed_ << proposed;
        return useProposed ? proposed : answer;
    }
    bool useProposed = true;
    QString answer;
    QStringList proposed_;
};
