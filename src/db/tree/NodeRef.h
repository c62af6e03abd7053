#pragma once

#include <QHashFunctions>
#include <QString>

// Level codes of the plant tree: the tree depth of a node, the tag of its table and the
// node-type code of every table attached to nodes (PTYPE, NODE_TYPE, TYPE, RECTYPE).
namespace NodeLevel {
enum Code { None = -1, Factory = 0, Workshop = 1, Route = 2, Point = 3, Measurement = 4 };
constexpr int Count = 5;
inline bool isValid(int level) { return level >= Factory && level <= Measurement; }
} // namespace NodeLevel

// The identity of a tree node: its level and the ID of its row in the level's table.
// Views and operations pass these around instead of pointers, so that nothing dangles
// when a node goes away.
struct NodeRef {
    int level = NodeLevel::None;
    int id = 0;

    constexpr NodeRef() = default;
    constexpr NodeRef(int level_, int id_) : level(level_), id(id_) {}

    bool isValid() const { return NodeLevel::isValid(level) && id > 0; }
    // "LEVEL:ID", as the command line writes it.
    QString toString() const { return QStringLiteral("%1:%2").arg(level).arg(id); }
    // Parses "LEVEL:ID"; an invalid reference when the text is not of that form.
    static NodeRef fromString(const QString &text)
    {
        const int colon = int(text.indexOf(QLatin1Char(':')));
        if (colon <= 0)
            return {};
        bool okLevel = false, okId = false;
        const int level = text.left(colon).toInt(&okLevel);
        const int id = text.mid(colon + 1).toInt(&okId);
        const NodeRef r(level, id);
        return okLevel && okId && r.isValid() ? r : NodeRef();
    }

    friend bool operator==(const NodeRef &a, const NodeRef &b) { return a.level == b.level && a.id == b.id; }
    friend bool operator!=(const NodeRef &a, const NodeRef &b) { return !(a == b); }
    friend size_t qHash(const NodeRef &r, size_t seed = 0) { return qHashMulti(seed, r.level, r.id); }
};
