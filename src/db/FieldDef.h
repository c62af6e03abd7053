#pragma once

#include <QString>

// Field types of the table engine. Memo and Blob fields live in the table's .BLB file,
// every other field in its .DAT file.
enum class FieldType {
    AutoInc,  // 32-bit, assigned on insert when left empty; the table's row key
    Integer,  // 32-bit signed
    SmallInt, // 16-bit signed
    Word,     // 16-bit unsigned
    Float,    // 64-bit floating point
    DateTime, // date and time (stored as ISO text, sorts in time order)
    Date,     // date only
    Boolean,
    String, // text of at most size characters
    Memo,   // text of any length (.BLB)
    Blob,   // bytes (.BLB)
};

// One field of a table definition.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0;          // characters, String only
    bool required = false; // posting a row with this field empty fails

    bool isBlob() const { return type == FieldType::Memo || type == FieldType::Blob; }
    bool isText() const { return type == FieldType::String || type == FieldType::Memo; }
    bool isInteger() const
    {
        return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::SmallInt
               || type == FieldType::Word;
    }

    bool operator==(const FieldDef &o) const
    {
        return name == o.name && type == o.type && size == o.size && required == o.required;
    }
};
