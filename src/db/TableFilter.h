#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

// A table filter: conditions on fields, all of which a row must meet. Values stay values:
// the table binds them as parameters, so no value can change what the query does.
// An empty text or a null value compared with Equal / NotEqual means "field is empty" /
// "field is not empty".
class TableFilter
{
public:
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, StartsWith, Contains, EndsWith };

    struct Condition {
        QString field;
        Op op = Op::Equal;
        QVariant value;
        bool caseInsensitive = false; // text comparisons ignore case (any script)
    };

    TableFilter() = default;

    TableFilter &where(const QString &field, Op op, const QVariant &value, bool caseInsensitive = false);
    TableFilter &equal(const QString &field, const QVariant &value) { return where(field, Op::Equal, value); }

    // One Equal condition per field, fields and values paired in order (both lists must
    // have the same length).
    static TableFilter allEqual(const QStringList &fields, const QVariantList &values);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    const QVector<Condition> &conditions() const { return m_conditions; }
    void clear() { m_conditions.clear(); }
    // Readable form for messages and logs, e.g. (PID=12) and (PTYPE=3).
    QString text() const;

    bool operator==(const TableFilter &o) const;

private:
    QVector<Condition> m_conditions;
};
