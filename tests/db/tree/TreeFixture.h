/*
 * Shared scaffolding for the tree tests: each test gets a fresh database of the current schema in
 * a temporary home, opened into `module`, with `ctx` wired to a recording observer and a scripted
 * prompt. Rows are appended level by level, from plants (0) to measurements (4), either singly or
 * as a whole plant/shop/route/point chain, and `attach` hangs picture links, alarms and report
 * rows on a node. The observer and chooser doubles turn every call into text, so a test compares
 * logs instead of mocking. `SetUp` must run before any helper that writes through `module`.
 */
#pragma once

#include "db/ScriptedPrompt.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/ActionChooser.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

#include <deque>

// Appends a row of level under pid (ignored for plants); measurements get the type, ALARM 1,
// the template flag, the header given (else 74 bytes of the name's length) and some DATA.
inline NodeRef addTreeRow(TdmData &m, int level, int pid, const QString &name, int type = 4, bool isTemplate = false,
                          const QByteArray &header = QByteArray())
{
    DbTable *t = m.levelTable(level);
    t->append();
    // Plants have no parent, so `pid` is not written for level 0.
    if (level > 0)
        t->setValue("PID", pid);
    // The measurement table spells its name column "Name"; the other levels use "NAME".
    t->setValue(level == 4 ? "Name" : "NAME", name);
    if (level == 4) {
        t->setValue("TYPE", type);
        t->setValue("ALARM", 1);
        t->setValue("IS_TEMPLATE", isTemplate);
        // A null header becomes 74 bytes, each holding the name's length; for "M1" that is 74
        // bytes of value 2.
        t->setBlob("HEADER", header.isNull() ? QByteArray(74, char(name.size())) : header);
        // DATA is the UTF-8 name repeated 40 times, so "M1" gives 80 bytes.
        t->setBlob("DATA", name.toUtf8().repeated(40));
    }
    t->post();
    // The ID is read back after post, so the returned reference names the row the table actually
    // stored.
    return NodeRef(level, t->value("ID").toInt());
}

// Records every observer call as a line of text ("added 3:7 under 2:4 'Pump'").
class RecordingObserver : public TreeObserver
{
public:
    void nodeAdded(const NodeRef &parent, const TreeRow &row) override
    {
        log << QStringLiteral("added %1 under %2 '%3'").arg(row.ref().toString(), parent.toString(), row.name);
    }
    void nodeUpdated(const TreeRow &row) override
    {
        log << QStringLiteral("updated %1 '%2'").arg(row.ref().toString(), row.name);
    }
    void nodeMoved(const NodeRef &node, const NodeRef &from, const NodeRef &to) override
    {
        log << QStringLiteral("moved %1 from %2 to %3").arg(node.toString(), from.toString(), to.toString());
    }
    void nodeRemoved(const NodeRef &node) override { log << QStringLiteral("removed %1").arg(node.toString()); }
    void deletedMarkChanged(const NodeRef &node, bool marked) override
    {
        // For example "marked 3:9" or "unmarked 3:9".
        log << QStringLiteral("%1 %2").arg(marked ? "marked" : "unmarked", node.toString());
    }
    void stateImageChanged(const NodeRef &node, int state) override
    {
        log << QStringLiteral("state %1 %2").arg(node.toString()).arg(state);
    }
    void treeReloadNeeded() override { log << QStringLiteral("reload"); }

    // Returns the log and clears it, so each check sees only the calls made since the previous
    // take.
    QStringList take()
    {
        QStringList l = log;
        log.clear();
        return l;
    }
    QStringList log;
};

// Answers the choose-action dialog from a script (Cancel when it runs out) and records
// the texts it was shown.
class ScriptedChooser : public ActionChooser
{
public:
    int chooseAction(const QString &caption, const QString &text) override
    {
        captions << caption;
        texts << text;
        // Running out of scripted answers yields Cancel, so an unexpected dialog ends the action
        // rather than blocking.
        if (answers.empty())
            return ChooseAction::Cancel;
        // Answers are used front first, in the order the test listed them.
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    QStringList captions;
    QStringList texts;
};

// A database of the current version in a temporary home, its module open, and helpers to
// build small trees.
class TreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = home.path() + QStringLiteral("Data/");
        open(module, folder);
        // Work done through `ctx` reports to this fixture's observer and reads this fixture's
        // prompt answers.
        ctx.observer = &observer;
        ctx.prompt = &prompt;
    }

    static void open(TdmData &m, const QString &f)
    {
        // The folder is created first because the schema is written into it.
        QDir().mkpath(f);
        DbSchema::createDatabase(f, DbSchema::currentVersion());
        m.setDataFolder(f);
        // A failed ASSERT returns only from this helper; the test keeps running but is already
        // marked failed.
        ASSERT_TRUE(m.openTablesChecked());
    }

    // A row of level under parent (ignored for plants); measurements get type 4.
    NodeRef add(int level, int pid, const QString &name, int type = 4, bool isTemplate = false)
    {
        return addTo(module, level, pid, name, type, isTemplate);
    }
    static NodeRef addTo(TdmData &m, int level, int pid, const QString &name, int type = 4, bool isTemplate = false)
    {
        return addTreeRow(m, level, pid, name, type, isTemplate);
    }
    NodeRef add(const NodeRef &parent, const QString &name, int type = 4)
    {
        // The child sits one level below its parent, e.g. a point (3) under a route (2).
        return add(parent.level + 1, parent.id, name, type);
    }

    // Plant/Workshop/Route/Point chain named after prefix; returns the point.
    NodeRef chain(const QString &prefix, NodeRef *plant = nullptr)
    {
        // chain("A") builds APlant/AShop/ARoute/APoint.
        const NodeRef p = add(0, 0, prefix + "Plant");
        const NodeRef w = add(p, prefix + "Shop");
        const NodeRef r = add(w, prefix + "Route");
        if (plant)
            *plant = p;
        return add(r, prefix + "Point");
    }

    // Rows attached to a node through its level code.
    static void attach(TdmData &m, const NodeRef &n, int picture = 1)
    {
        auto row = [](DbTable &t, const QStringList &fields, const QVariantList &values) {
            t.append();
            for (int i = 0; i < fields.size(); ++i)
                t.setValue(fields.at(i), values.at(i));
            t.post();
        };
        // PTYPE holds the node's level and ID the picture's id; the coordinates 1 to 4 are fixed.
        row(m.tbPictureLinks, {"SX", "SY", "EX", "EY", "PID", "PTYPE", "ID"}, {1, 2, 3, 4, n.id, n.level, picture});
        row(m.tbAlarms, {"PID", "PTYPE", "X", "Y", "REMARK"}, {n.id, n.level, 10, 20, "marker"});
        row(m.tbReportsData, {"REP_ID", "NODE_TYPE", "NODE_ID"}, {"R1", n.level, n.id});
        // Info-level rows are written only for routes and points.
        if (n.level == 2 || n.level == 3)
            row(m.tbInfoLevel, {"ID", "PID", "TYPE"}, {1, n.id, n.level});
    }

    static int rows(DbTable &t)
    {
        // Filter and range are cleared first, so the count covers every stored row and not just
        // the current view.
        t.setFiltered(false);
        if (t.hasRange())
            t.cancelRange();
        return t.recordCount();
    }
    int rows(int level) { return rows(*module.levelTable(level)); }
    bool marked(const NodeRef &n) { return TreeReader(module).isMarkedDeleted(n); }
    bool exists(const NodeRef &n) { return TreeReader(module).exists(n); }
    QString nameOf(const NodeRef &n)
    {
        TreeRow r;
        return TreeReader(module).read(n, &r) ? r.name : QString();
    }
    QStringList childNames(const NodeRef &parent)
    {
        QStringList names;
        for (const TreeRow &r : TreeReader(module).children(parent))
            names << r.name;
        return names;
    }

    TempHome home;
    QString folder;
    TdmData module;
    RecordingObserver observer;
    ScriptedPrompt prompt;
    // Declared after `module`, so it is built from an already constructed module.
    TreeContext ctx {module};
};

// gtest prints QString values quoted and QStringList values bracketed and joined by " | " in
// failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(" | ").toStdString() << ']'; }
