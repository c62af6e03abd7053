#pragma once

#include "meas/NodeProperties.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QTableWidget;

// The Properties page: the read-only "Parameter"/"Value" list of the shown node and its
// remarks as text.
class NodePropertiesFrame : public QWidget
{
    Q_OBJECT
public:
    explicit NodePropertiesFrame(QWidget *parent = nullptr);

    // Rebuilds the list (an input without a node gives the "No data" row). The frame
    // keeps `owner` so that the list can be rebuilt in another language; input.measurement
    // must point into it (or be null).
    void setInput(const NodePropertiesInput &input, std::shared_ptr<const DecodedMeasurement> owner = {});
    void setRemarks(const QString &text);
    QTableWidget *grid() const { return m_grid; }
    QPlainTextEdit *remarks() const { return m_remarks; }
    void retranslateUi();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitValueColumn();

    QTableWidget *m_grid;
    QPlainTextEdit *m_remarks;
    NodePropertiesInput m_input;
    std::shared_ptr<const DecodedMeasurement> m_owner;
};
