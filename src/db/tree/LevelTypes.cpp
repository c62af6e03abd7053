/*
 * Reads and writes the rows of the defect and bearing type table, and packs the formula lines of
 * defect types to and from their fixed-size blob. Every table access goes through openTypes, which
 * throws when the table is closed. Reads and writes also hold a FilterGuard, which saves the
 * module's filter and filtered flag on entry and puts them back on leaving, whether the call
 * returns or throws. read() splits defect types (negative LTYPE) from bearing types by filtering
 * on that sign. store() posts one row or cancels and rethrows, and remove() refuses LTYPE 0 to 11.
 */
#include "db/tree/LevelTypes.h"

#include "base/OrvantaError.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/archive/Cp1251.h"
#include "db/tree/TreeNodes.h"
#include "meas/LeBytes.h"

#include <QCoreApplication>

namespace {

namespace C = DbColumns::InfoLevelTypes;

QString shortString(const QByteArray &data, int offset)
{
    // The leading byte gives the text length, and the cap keeps the read inside the 256-byte field
    // that starts at offset.
    const int n = qMin(int(quint8(data[offset])), DefectFormulaLine::TextMax);
    return Cp1251::toUnicode(data.constData() + offset + 1, n);
}

void putShortString(QByteArray &data, int offset, const QString &text)
{
    // Windows-1251 takes one byte per character, so 255 characters fit the length byte. When the
    // whole text will not convert, each character is converted on its own and unconvertible ones
    // become "?".
    QString cut = text.left(DefectFormulaLine::TextMax);
    QByteArray bytes;
    if (!Cp1251::fromUnicode(cut, &bytes)) {
        // Characters the code page lacks become "?", one byte each.
        bytes.clear();
        for (const QChar c : std::as_const(cut)) {
            QByteArray one;
            bytes += Cp1251::fromUnicode(QString(c), &one) ? one : QByteArray("?");
        }
    }
    // The field is zero-filled by the caller, so the bytes after the text stay 0; at most 255
    // bytes after the length byte never reach the next field (name 0..255, formula 256..511).
    data[offset] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.begin() + offset + 1);
}

// The module's filter and filtered state, put back when the read is done.
class FilterGuard
{
public:
    explicit FilterGuard(DbTable &t) : m_table(t), m_filter(t.filter()), m_filtered(t.filtered()) {}
    // A destructor must not throw, so a table error while restoring is swallowed.
    ~FilterGuard()
    {
        try {
            m_table.setFilter(m_filter);
            m_table.setFiltered(m_filtered);
        } catch (const OrvantaError &) {
            // The table is gone with its module; nothing to restore.
        }
    }

private:
    DbTable &m_table;
    TableFilter m_filter;
    bool m_filtered;
};

DbTable &openTypes(TdmData &module)
{
    DbTable &t = module.tbInfoLevelTypes;
    if (!t.isOpen())
        throw DatabaseError(
            QCoreApplication::translate("LevelTypes", "The table of defect and bearing types is not open."));
    return t;
}

} // namespace

QVector<DefectFormulaLine> DefectFormulaLine::decode(const QByteArray &data)
{
    QVector<DefectFormulaLine> out;
    // Only whole 514-byte lines are taken: a 1100-byte blob gives lines at 0 and 514, and the 72
    // bytes from 1028 are dropped.
    for (qsizetype at = 0; at + Size <= data.size(); at += Size) {
        const QByteArray one = data.mid(at, Size);
        DefectFormulaLine line;
        line.name = shortString(one, NameOffset);
        line.formula = shortString(one, FormulaOffset);
        line.harmonics = LeBytes::u16(one, HarmonicsOffset);
        out << line;
    }
    return out;
}

QByteArray DefectFormulaLine::encode(const QVector<DefectFormulaLine> &lines)
{
    QByteArray out;
    for (const DefectFormulaLine &line : lines) {
        QByteArray one(Size, '\0');
        putShortString(one, NameOffset, line.name);
        putShortString(one, FormulaOffset, line.formula);
        // Clamped to 0..65535 and stored low byte first: 300 gives 0x2c then 0x01, and 70000 is
        // stored as 65535.
        const int h = qBound(0, line.harmonics, 0xffff);
        one[HarmonicsOffset] = char(h & 0xff);
        one[HarmonicsOffset + 1] = char(h >> 8);
        out += one;
    }
    return out;
}

int LevelType::range(double level) const
{
    int r = 0;
    // Counts thresholds in order until one is not reached: with dbm {2, 5, 9}, level 5 passes 2
    // and 5 and stops at 9, giving 2.
    while (r < 3 && level >= dbm[r])
        ++r;
    return r;
}

QVector<LevelType> LevelTypeStore::read(bool defects)
{
    DbTable &t = openTypes(m_module);
    const FilterGuard guard(t);
    // LTYPE < 0 selects defect types, LTYPE >= 0 bearing types.
    t.setFilter(TableFilter().where(C::LTYPE, defects ? TableFilter::Op::Less : TableFilter::Op::GreaterEqual, 0));
    t.setFiltered(true);
    QVector<LevelType> out;
    for (t.first(); !t.eof(); t.next()) {
        LevelType r;
        r.id = t.value(C::ID).toInt();
        r.ltype = t.value(C::LTYPE).toInt();
        r.name = t.value(C::Name).toString();
        for (int i = 0; i < 3; ++i) {
            r.dbm[i] = t.value(QStringLiteral("DBM%1").arg(i + 1)).toDouble();
            r.dbc[i] = t.value(QStringLiteral("DBC%1").arg(i + 1)).toDouble();
        }
        for (int i = 0; i < 4; ++i) {
            r.dbmText[i] = t.value(QStringLiteral("DBMRECOMMEND%1").arg(i + 1)).toString();
            r.dbcText[i] = t.value(QStringLiteral("DBCRECOMMEND%1").arg(i + 1)).toString();
        }
        // Only defect rows have their DData blob decoded; bearing rows keep an empty lines list.
        if (defects)
            r.lines = DefectFormulaLine::decode(t.blob(C::DData));
        out << r;
    }
    return out;
}

QVector<LevelType> LevelTypeStore::defectTypes() { return read(true); }

QVector<LevelType> LevelTypeStore::bearingTypes() { return read(false); }

int LevelTypeStore::nextDefectType()
{
    DbTable &t = openTypes(m_module);
    // Smallest LTYPE among the negative ones: with -1 and -3 stored this returns -4, and with no
    // negative row -1.
    const QVariant least = t.minValue(C::LTYPE, TableFilter().where(C::LTYPE, TableFilter::Op::Less, 0));
    return least.isNull() ? -1 : least.toInt() - 1;
}

int LevelTypeStore::store(LevelType &type, bool withLines)
{
    DbTable &t = openTypes(m_module);
    const FilterGuard guard(t);
    // Unfiltered so that gotoRow can reach a row the module's filter would hide.
    t.setFiltered(false);
    // An id whose row is not found is appended under that same id. Id 0 takes the largest ID plus
    // one, or 1 on an empty table, and the new id is written back into type.
    if (type.id != 0 && TreeNodes::gotoRow(t, type.id)) {
        t.edit();
    } else {
        if (type.id == 0) {
            const QVariant top = t.maxValue(C::ID);
            type.id = top.isNull() ? 1 : top.toInt() + 1;
        }
        t.append();
        t.setValue(C::ID, type.id);
    }
    try {
        t.setValue(C::LTYPE, type.ltype);
        // Names are cut to 50 characters.
        t.setValue(C::Name, type.name.left(50));
        for (int i = 0; i < 3; ++i) {
            t.setValue(QStringLiteral("DBM%1").arg(i + 1), type.dbm[i]);
            // Defect rows never write DBC values or texts, so their stored ones stay.
            if (!type.isDefect())
                t.setValue(QStringLiteral("DBC%1").arg(i + 1), type.dbc[i]);
        }
        for (int i = 0; i < 4; ++i) {
            t.setValue(QStringLiteral("DBMRECOMMEND%1").arg(i + 1), type.dbmText[i]);
            if (!type.isDefect())
                t.setValue(QStringLiteral("DBCRECOMMEND%1").arg(i + 1), type.dbcText[i]);
        }
        if (type.isDefect() && withLines)
            t.setBlob(C::DData, DefectFormulaLine::encode(type.lines));
        t.post();
    } catch (...) {
        // Cancelling drops the half-set row before the error goes on, so the table is not left in
        // edit or insert state.
        t.cancel();
        throw;
    }
    return type.id;
}

void LevelTypeStore::remove(int id)
{
    DbTable &t = openTypes(m_module);
    const FilterGuard guard(t);
    t.setFiltered(false);
    // An id with no row is ignored.
    if (!TreeNodes::gotoRow(t, id))
        return;
    const int ltype = t.value(C::LTYPE).toInt();
    // The check uses the LTYPE stored in the row, not one the caller holds.
    if (ltype >= 0 && ltype <= 11)
        throw DatabaseError(QCoreApplication::translate(
            "LevelTypes", "The bearing types that come with the database (numbers 0 to 11) cannot be deleted."));
    t.remove();
}
