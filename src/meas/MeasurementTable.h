#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <utility>
#include <vector>

// A column-typed in-memory table: the value table (GridData) and the summary table
// (SummaryData) of a measurement. Fields carry their name, type, display label (English
// source, translated when asked), display format, width and visibility; rows hold values
// (a null QVariant is an empty cell). Shared by the data panel, the reports, the Excel
// export and the command line, so that all of them show the same thing.
class MeasurementTable
{
public:
    enum class FieldType { DateTime, Float, Integer, Boolean, String };

    struct Field {
        QString name;
        FieldType type = FieldType::Float;
        int size = 0;        // strings: characters
        QString labelSource; // English; empty for fields without a title
        const char *labelContext = "GridData";
        QString displayFormat; // "0.###", "##0°", "dd.mm.yy hh:nn:ss" ...
        int width = 0;         // starting width in characters (0: free)
        bool rightAligned = false;
        bool visible = true;
        // The label in the active language ("Group|Column" titles keep their bar).
        QString label() const;
    };

    MeasurementTable() = default;
    // The field sets of the data panel.
    static MeasurementTable gridData();
    static MeasurementTable summaryData();

    // Fields.
    const QVector<Field> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Index of a field (names compare without regard to case), -1 when missing.
    int fieldIndex(const QString &name) const;
    const Field &field(int index) const { return m_fields[index]; }
    // Adds a field unless one of that name exists; returns its index.
    int addField(const Field &field);
    void setVisible(const QString &name, bool visible);
    void setVisible(int index, bool visible);
    bool isVisible(const QString &name) const;
    // Hides every field except the first (the builders start with this).
    void hideAllButFirst();
    QVector<int> visibleFields() const;

    // Rows.
    int rowCount() const { return int(m_rows.size()); }
    int appendRow();
    void clearRows() { m_rows.clear(); }
    void setValue(int row, int field, const QVariant &value);
    // Unknown names are ignored (a table built by someone else may lack a field).
    void setValue(int row, const QString &name, const QVariant &value);
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &name) const;
    // The cell as the grids show it: the field's display format applied; empty for a null.
    QString displayText(int row, int field) const;
    QString displayText(int row, const QString &name) const;

private:
    using Row = std::vector<std::pair<int, QVariant>>;
    QVector<Field> m_fields;
    std::vector<Row> m_rows;
};
