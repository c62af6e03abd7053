/*
 * Keeps a list of conditions that a row must all meet. The list is built one condition at a time
 * through where and equal, or from paired lists through allEqual. text renders the list for
 * messages, and operator== compares two filters condition by condition.
 */
#include "db/TableFilter.h"

TableFilter &TableFilter::where(const QString &field, Op op, const QVariant &value, bool caseInsensitive)
{
    m_conditions.append(Condition {field, op, value, caseInsensitive});
    return *this;
}

TableFilter TableFilter::allEqual(const QStringList &fields, const QVariantList &values)
{
    TableFilter f;
    // Pairing stops at the shorter list: three fields and two values give two Equal conditions.
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        f.equal(fields.at(i), values.at(i));
    return f;
}

QString TableFilter::text() const
{
    static const char *const ops[] = {"=", "<>", "<", "<=", ">", ">=", " starts with ", " contains ", " ends with "};
    QStringList groups;
    for (const Condition &c : m_conditions)
        groups << QStringLiteral("(%1%2%3)").arg(c.field, QLatin1String(ops[int(c.op)]), c.value.toString());
    return groups.join(QStringLiteral(" and "));
}

// Order counts, so the same conditions added in another order compare unequal.
bool TableFilter::operator==(const TableFilter &o) const
{
    if (m_conditions.size() != o.m_conditions.size())
        return false;
    for (int i = 0; i < m_conditions.size(); ++i) {
        const Condition &a = m_conditions.at(i);
        const Condition &b = o.m_conditions.at(i);
        if (a.field != b.field || a.op != b.op || a.value != b.value || a.caseInsensitive != b.caseInsensitive)
            return false;
    }
    return true;
}
