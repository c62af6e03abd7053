/*
 * Maps a DbField's index onto its DbTable. Indexes below the definition's field count are stored
 * fields, and the rest index the table's calculated fields, so one range covers both. Reads try
 * the table's direct accessors first (storedRef, readInteger, readText) and fall back to
 * displayValue. Writes go through setStoredValue.
 */
#include "db/DbField.h"

#include "db/DbTable.h"

const QString &DbField::name() const
{
    const int n = m_table->m_def.fields().size();
    return m_index < n ? m_table->m_def.field(m_index).name : m_table->m_calculated.at(m_index - n).def.name;
}

FieldType DbField::type() const
{
    const int n = m_table->m_def.fields().size();
    return m_index < n ? m_table->m_def.field(m_index).type : m_table->m_calculated.at(m_index - n).def.type;
}

bool DbField::isCalculated() const { return m_index >= m_table->m_def.fields().size(); }
QVariant DbField::value() const { return m_table->displayValue(m_index); }

// Plain stored fields are read in place, without the conversions of value().
bool DbField::isPlain() const
{
    // Blob fields are excluded, so their null test and conversion to double go through value().
    return m_index < m_table->m_def.fields().size() && !m_table->m_def.field(m_index).isBlob();
}

bool DbField::isNull() const { return isPlain() ? m_table->storedRef(m_index).isNull() : value().isNull(); }

int DbField::asInteger() const
{
    qint64 v = 0;
    // When readInteger gives nothing, the field is converted from value(). A value it does give is
    // narrowed to int by the cast.
    if (m_table->readInteger(m_index, &v))
        return int(v);
    return value().toInt();
}

double DbField::asFloat() const { return isPlain() ? m_table->storedRef(m_index).toDouble() : value().toDouble(); }
bool DbField::asBoolean() const { return value().toBool(); }

QString DbField::asString() const
{
    QString text;
    if (m_table->readText(m_index, &text))
        return text;
    return value().toString();
}

QDateTime DbField::asDateTime() const { return value().toDateTime(); }
QDate DbField::asDate() const { return value().toDate(); }
QByteArray DbField::asBytes() const { return value().toByteArray(); }
void DbField::setValue(const QVariant &value) { m_table->setStoredValue(m_index, value); }
void DbField::clear() { m_table->setStoredValue(m_index, QVariant()); }
