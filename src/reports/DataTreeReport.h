#pragma once

#include "reports/Report.h"

#include <QByteArray>
#include <QSize>
#include <QVector>

// The tree menu's "Print": the nodes the tree shows (nothing under a collapsed node), with
// the tree's lines and "+" / "-" marks.
class DataTreeReport : public Report
{
public:
    struct Line {
        int level = 0; // depth, 0 for plants
        QString name;
        bool open = false;   // expanded
        bool isLast = false; // no next sibling
        bool hasChildren = false;
        QByteArray image; // the node's tree icon (PNG) drawn before the name; empty: none
        QSize imageSize;  // its pixels, for its proportions
    };

    explicit DataTreeReport(QVector<Line> lines) : m_lines(std::move(lines)) {}

    QString documentName() const override;
    bool generate(Paginator &paginator, ProgressReporter &progress) override;

private:
    QVector<Line> m_lines;
};
