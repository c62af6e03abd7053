#pragma once

#include "db/DbTable.h"
#include "meas/MeasurementCodes.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

class TdmData;

// A measurement's derived values the parameter conditions of a tree filter test.
struct MeasurementParameters {
    Integrator integrator;
    Quantity quantity = Quantity::Acceleration;
    double carrier = 0; // kHz
    int pointCount = 0;
    int trigger = 0; // 0 external, 1 internal
    MeasurementType type = MeasurementType::Nothing;
};

// The parameters the tree filters test (MeasurementParameters) of every measurement of
// a database, decoded from the stored headers once and kept in memory for the session, so
// that a load with a parameter filter reads no header when nothing changed since the
// last one.
//
// A table of them answers only for the measurement table as it was read: it is kept with
// the table's change mark (DbTable::ChangeMark), which moves with every commit to the
// table's files, by this process or by another program (orvanta-cli while the window is
// open), and with every opening of the files (another database, files restored). A
// different mark makes the next need read and decode every header again; inside a
// transaction nothing is kept. Each measurement's entry also holds the type and template
// flag it was decoded with, and a row that does not agree with them is decoded alone.
class MeasurementParameterCache
{
public:
    using Parameters = MeasurementParameters;

    // The decoded parameters of one measurements table at one change mark.
    class Table
    {
    public:
        // The parameters of measurement id when it was read with this type and template
        // flag; nullopt when the table holds no such entry.
        std::optional<Parameters> find(int id, MeasurementType type, bool isTemplate) const;
        // Every entry (in ID order).
        template<typename Visit>
        void forEach(Visit visit) const
        {
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].type != 0)
                    visit(parametersOf(m_entries[i]));
        }
        int size() const { return m_count; }

    private:
        friend class MeasurementParameterCache;
        // Small enough that a million measurements cost 12 MB.
        struct Entry {
            qint32 pointCount = 0;
            qint32 carrier = 0;    // kHz
            quint8 type = 0;       // 0: no entry
            quint8 integrator = 0; // its code
            quint8 quantity = 0;   // its code
            quint8 flags = 0;      // bit 0 internal trigger, bit 1 template
        };
        static Entry entryOf(MeasurementType type, bool isTemplate, const Parameters &p);
        static Parameters parametersOf(const Entry &e);
        const Entry *entry(int id) const;

        // IDs are mostly dense: entries are indexed by ID - m_first, unless the IDs are so
        // sparse that a sorted list of them (m_ids, beside the entries) is smaller.
        int m_first = 0;
        std::vector<int> m_ids;
        std::vector<Entry> m_entries;
        int m_count = 0;
        DbTable::ChangeMark m_mark;
    };

    // The table of module's measurements as they are now: the one kept for the session when
    // the measurement table's mark still matches, otherwise one read now (and kept when
    // the mark is settled).
    static std::shared_ptr<const Table> current(TdmData &module);
    // The parameters of a measurement of a type that has them, from its header (at most
    // its first TFirstClusterRec::Size bytes are read).
    static Parameters decode(MeasurementType type, bool isTemplate, const QByteArray &header);
    // The parameters of one measurement, read from its stored header alone.
    static Parameters readOne(TdmData &module, int id, MeasurementType type, bool isTemplate);
    // Whether measurements of this type have parameters (the quantity at least).
    static bool hasParameters(MeasurementType type);

    // How many times the headers of a whole table were read and decoded in this process
    // (to see from outside that a kept table answered).
    static int fullReads();
    // Forgets every kept table: the next need reads the headers again.
    static void clear();

private:
    static std::shared_ptr<Table> read(TdmData &module, const DbTable::ChangeMark &mark);
};
