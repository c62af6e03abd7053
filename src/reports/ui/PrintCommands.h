#pragma once

#include "db/tree/NodeRef.h"

#include <QVector>

class ProgressReporter;
class QWidget;
struct TreeContext;

// The print commands of the main window and the data panel: they collect the marked
// measurements, ask what the report needs and open its preview.
namespace PrintCommands {

// The data grid's quick level filter, which presets the FFT report's data format.
struct FftFilterPreset {
    bool active = false;
    int quantity = -1; // 0 A, 1 V, 2 S
    double threshold = 0;
};

// The print dispatch: the reports of the measurement types among the nodes (the user
// picks when there are several), in ascending type order. Nothing happens when no
// printable type is among them.
void printData(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes, ProgressReporter &progress,
               const FftFilterPreset &filter = FftFilterPreset());
// "Print general vibration level".
void printGeneralLevel(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes, ProgressReporter &progress);
// "Spectrum catalogue": the dialog, then the catalogue, as often as the user presses "Generate".
void printCatalogue(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes, ProgressReporter &progress);

// "Print FFT spectrum characteristic frequencies" and its short form.
void printDefectFrequencies(QWidget *parent, TreeContext &tree, const QVector<NodeRef> &nodes,
                            ProgressReporter &progress, bool shortForm);

} // namespace PrintCommands
