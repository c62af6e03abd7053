#pragma once

#include "db/tree/NodeRef.h"
#include "views/TrendStack.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

class ProgressReporter;
class UserPrompt;
struct TreeContext;

// Reading the spectra of a trend from a database.
namespace TrendSource {

struct Candidate {
    NodeRef ref;
    QDateTime date;
    // What the spectrum is a trend member of: its point and kind, as the user reads it
    // ("North plant/.../Motor DE horizontal: FFT V (Int1)").
    QString group;
};
// The nodes that are FFT spectra holding values (no templates), in the order given.
QVector<Candidate> candidates(TreeContext &ctx, const QVector<NodeRef> &nodes);
// A trend shows one kind of spectrum of one point: when the list holds several groups the
// user picks one (the groups in list order, with their counts); the others are dropped.
// False when the user cancelled.
bool chooseGroup(QVector<Candidate> &list, UserPrompt &prompt);
// Oldest first; equal dates keep their order.
void sortByDate(QVector<Candidate> &list);
// When the list is out of date order, asks whether to sort it (Yes sorts, No keeps the
// order); false when the user cancelled.
bool askOrder(QVector<Candidate> &list, UserPrompt &prompt);

struct Loaded {
    QVector<TrendStack::Member> members;
    QStringList descriptors; // the point's path and the measurement's name, per member
    bool stopped = false;    // Stop was pressed: nothing is kept
};
// Reads, decodes and calculates every spectrum, one progress step each ("Forming data [...]").
Loaded load(TreeContext &ctx, const QVector<Candidate> &list, ProgressReporter &progress, bool noiseReduction);

} // namespace TrendSource
