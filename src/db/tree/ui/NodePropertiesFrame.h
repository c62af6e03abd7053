#pragma once

#include "db/tree/NodeRef.h"
#include "meas/NodeProperties.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class TdmData;

// The Properties page: the read-only "Parameter"/"Value" list of the shown node, the
// machine class of a plant, workshop, route or point (MachineClassStore; "not set" names
// the class it inherits) and its remarks as text.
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
    // The node whose machine class the box shows and changes (hidden for measurements and
    // without a module; read-only unless editable). The module must stay open while shown.
    void setMachineClassNode(TdmData *module, const NodeRef &node, bool editable);
    QComboBox *machineClassBox() const { return m_classBox; }
    QTableWidget *grid() const { return m_grid; }
    QPlainTextEdit *remarks() const { return m_remarks; }
    void retranslateUi();

Q_SIGNALS:
    // The user gave node another machine class (stored already).
    void machineClassChanged(const NodeRef &node);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitValueColumn();
    void fillMachineClass();
    void storeMachineClass(int index);

    QTableWidget *m_grid;
    QPlainTextEdit *m_remarks;
    QLabel *m_classLabel;
    QComboBox *m_classBox;
    TdmData *m_module = nullptr;
    NodeRef m_classNode;
    NodePropertiesInput m_input;
    std::shared_ptr<const DecodedMeasurement> m_owner;
};
