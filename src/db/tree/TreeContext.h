#pragma once

#include "db/tree/TreeObserver.h"
#include "db/tree/TreeScope.h"

class ActionChooser;
class FolderChooser;
class ProgressReporter;
class TdmData;
class UserPrompt;

// Everything a node operation works with besides its arguments: the database module
// (its tables must be open), who is told about changes, who answers questions, and which
// rows count as tree nodes. The window keeps one per tree; the command line and the
// tests make one per run. Every pointer may be null: no observer hears nothing, no prompt
// answers every question No, no chooser skips every conflict, no folder chooser accepts
// the proposed folder, no progress reports nothing.
struct TreeContext {
    explicit TreeContext(TdmData &m) : module(m) {}

    TdmData &module;
    TreeObserver *observer = nullptr;
    UserPrompt *prompt = nullptr;
    ActionChooser *chooser = nullptr;
    FolderChooser *folders = nullptr;
    ProgressReporter *progress = nullptr;
    TreeScope scope;

    // The observer, or one that ignores everything.
    TreeObserver &notify() const
    {
        static TreeObserver none;
        return observer ? *observer : none;
    }
};
