#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The conditions of one level of a tree filter (`TLevelFilter`, with the range of
// `TChildLevelFilter` and the measurement conditions of `TMeasurementFilter`; fields a
// level does not use stay at their defaults). Keys of the "filters" file in comments.
struct LevelFilter {
    enum NameCompare { AtTheBegin = 0, InTheMiddle = 1, AtTheEnd = 2 };
    enum DateCompare { Equal = 0, Greater = 1, Less = 2, BetweenClosed = 3, BetweenOpen = 4 };
    static constexpr int DateNegated = 1 << 16; // "not", beside the comparison in CDCompType

    bool enabled = false;         // Enabled: the level is at or below the anchor
    bool active = false;          // Active
    QString title;                // Title: the name of the anchor's ancestor at this level
    int level = -1;               // Level
    int id = -1;                  // ID of the anchor's ancestor at this level
    QString name;                 // Name: the pattern, plain text
    bool nameOn = false;          // NeedFilterName
    int nameCompare = AtTheBegin; // CompType
    // Dates start as the range a stored filter is repaired to (see FilterFile).
    QDateTime created1 {defaultStart()}, created2 {defaultEnd()}; // CreationDate1, CreationDate2
    int createdCompare = Equal;                                   // CDCompType
    QDateTime modified1 {defaultStart()},
        modified2 {defaultEnd()}; // ModificationDate1, ModificationDate2 (stored only)
    int modifiedCompare = Equal;  // MDCompType
    bool createdOn = false;       // NeedFilterCDate
    bool deletedMark = false;     // Deleted
    bool deletedOn = false;       // NeedFilterDeleted
    int range = 0; // RangeType (levels 1 to 4): 0 all, k >= 1 only below the anchor's ancestor at level k - 1
    // The ID of the anchor's ancestor at level range - 1 (set from the tree filter when
    // it is read or built; not stored).
    int rangeAncestor = -1;

    // Measurements.
    int alarms = 0;           // Alarms: bit s accepts alarm state s
    int types = 0;            // Types: bit t - 1 accepts type t
    bool isTemplate = false;  // IsTemplate
    int integratorStates = 0; // IntMode: bit set over 0..3
    int quantities = 0;       // MeasMode: bit set over 0 A, 1 V, 2 S
    QStringList carriers;     // Carriers, each "00.##"
    QStringList pointCounts;  // Points, each "0000000"
    int trigger = -1;         // Trigger: 0 external, 1 internal
    bool alarmsOn = false, typesOn = false, templateOn = false, paramsOn = false, integratorOn = false,
         quantityOn = false, carrierOn = false, pointsOn = false, triggerOn = false;

    // Made once: a local time costs a look at the time zone each time it is made.
    static QDateTime defaultStart()
    {
        static const QDateTime start(QDate(2002, 1, 1), QTime(0, 0));
        return start;
    }
    static QDateTime defaultEnd()
    {
        static const QDateTime end(QDate(2070, 1, 1), QTime(0, 0));
        return end;
    }

    // Active, enabled and with at least one condition on (a parameter switch counts only
    // while "NeedFilterParams" is on).
    bool isSet() const;
    // Whether any condition needs the decoded measurement.
    bool needsDecoding() const;
    bool operator==(const LevelFilter &) const = default;
};

// A tree filter (`TTreeFilter`): anchored at one node of one tree, with one level filter
// per level code.
struct TreeFilter {
    static constexpr int Levels = 5;

    QString title = QStringLiteral("Filter");
    int treeType = -1; // database role of the tree
    int level = -1;    // anchor level
    int id = -1;       // anchor ID
    bool enabled = false;
    bool untouched = false; // made in the dialog and never changed: dropped on OK
    // Choices offered by the dialog (not stored).
    QStringList carrierChoices, pointChoices;
    std::array<LevelFilter, Levels> levels;

    // A new filter anchored at a node: ancestors holds (ID, name) of the anchor and of
    // each of its ancestors, indexed by level (entries above the anchor level are unused).
    static TreeFilter anchoredAt(int role, int level, int id, const std::array<std::pair<int, QString>, Levels> &path);

    // Enabled and at least one level filter set.
    bool inForce() const;
    bool operator==(const TreeFilter &other) const
    {
        return title == other.title && treeType == other.treeType && level == other.level && id == other.id
               && enabled == other.enabled && levels == other.levels;
    }
};

namespace FilterText {
// "00.##" for a carrier value in kHz, "0000000" for a point count.
QString carrier(double khz);
QString pointCount(int count);
} // namespace FilterText
