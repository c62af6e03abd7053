#pragma once

#include <QString>

// The answers of the "Choose action" dialog that placing asks when a measurement of the
// same name already exists under a point. An "all" answer (an even code n) means: act as
// n - 1 for this and every later conflict of the run.
namespace ChooseAction {
enum Result { Replace = 1, ReplaceAll = 2, Create = 3, CreateAll = 4, Skip = 5, SkipAll = 6, Cancel = 100 };
inline bool isAll(int result) { return result == ReplaceAll || result == CreateAll || result == SkipAll; }
// The single form of an answer ("Replace all" -> "Replace").
inline int single(int result) { return isAll(result) ? result - 1 : result; }
} // namespace ChooseAction

// Shows the choose-action dialog (the window), reads a flag (the command line) or follows
// a script (the tests). Without a chooser every conflict is skipped.
class ActionChooser
{
public:
    virtual ~ActionChooser() = default;
    // caption "Choose action"; text names the point and the measurement. Returns one of
    // ChooseAction::Result; closing the dialog without a button is Cancel.
    virtual int chooseAction(const QString &caption, const QString &text) = 0;
};
