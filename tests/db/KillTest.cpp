// A writer process is killed (SIGKILL) at arbitrary moments while it appends, edits and
// deletes measurements; afterwards every table must open with verification and every row
// must be complete: its fields in the .DAT and its blobs in the .BLB from the same change.
#include "ScriptedPrompt.h"
#include "TestTables.h"

#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "support/TempHome.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray header(int i) { return QByteArray::number(i).leftJustified(74, '#'); }

// Version v of row i: the remark, the alarm and the data all carry v.
QByteArray data(int i, int v)
{
    return QStringLiteral("%1:%2;").arg(i).arg(v).toLatin1().repeated(300).left(2500 + i % 700);
}
QString remark(int i, int v) { return QStringLiteral("r%1:%2").arg(i).arg(v); }

void appendRow(TdmData &m, int point, int i)
{
    m.tbMeas.append();
    m.tbMeas.setValue("PID", point);
    m.tbMeas.setValue("TYPE", 4);
    m.tbMeas.setValue("Name", QStringLiteral("m%1").arg(i));
    m.tbMeas.setValue("ALARM", 0);
    m.tbMeas.setValue("REMARK", remark(i, 0));
    m.tbMeas.setBlob("HEADER", header(i));
    m.tbMeas.setBlob("DATA", data(i, 0));
    m.tbMeas.post();
}

// The child: writes until it is killed. Every finished change is reported by one byte.
[[noreturn]] void writeForever(const QString &folder, int first, int signalFd)
{
    try {
        TdmData m;
        m.setDataFolder(folder);
        m.openTables();
        int point = 0;
        if (m.tbLocation.isEmpty()) {
            int pid = 0;
            for (int level = 0; level < 4; ++level) {
                DbTable *t = m.levelTable(level);
                t->append();
                if (level)
                    t->setValue("PID", pid);
                t->setValue("NAME", QStringLiteral("L%1").arg(level));
                t->post();
                pid = t->value("ID").toInt();
            }
            point = pid;
        } else {
            m.tbLocation.first();
            point = m.tbLocation.value("ID").toInt();
        }
        auto done = [signalFd]() {
            const char c = 1;
            if (::write(signalFd, &c, 1) != 1)
                ::_exit(4);
        };
        for (int i = first;; ++i) {
            appendRow(m, point, i);
            // Something attached, so that deleting runs the cascade.
            m.tbAlarms.append();
            m.tbAlarms.setValue("PID", m.tbMeas.value("ID"));
            m.tbAlarms.setValue("PTYPE", 4);
            m.tbAlarms.post();
            done();
            if (i % 3 == 0 && m.tbMeas.locate("Name", QStringLiteral("m%1").arg(i - 2))) {
                const int v = m.tbMeas.value("ALARM").toInt() + 1;
                m.tbMeas.edit();
                m.tbMeas.setValue("ALARM", v);
                m.tbMeas.setValue("REMARK", remark(i - 2, v));
                m.tbMeas.setBlob("DATA", data(i - 2, v));
                m.tbMeas.post();
                done();
            }
            if (i % 7 == 0 && m.tbMeas.locate("Name", QStringLiteral("m%1").arg(i - 5))) {
                m.tbMeas.remove();
                done();
            }
            if (i % 11 == 0) {
                m.tbMeas.startTransaction();
                for (int k = 0; k < 8; ++k)
                    appendRow(m, point, ++i);
                m.tbMeas.commit();
                done();
            }
        }
    } catch (...) {
        ::_exit(3);
    }
}

TEST(KillTest, EveryRowIsCompleteOrAbsentAfterTheWriterIsKilled)
{
    TempHome home;
    const QString folder = home.path() + "Data/";
    {
        TdmData m;
        ASSERT_TRUE(m.createFromTemplate(folder, 2, true));
    }
    int expectedBatchRows = 0;
    for (int round = 0; round < 8; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeForever(folder, 100000 * (round + 1), fds[1]);
        }
        ::close(fds[1]);
        // Let it make some changes, then kill it somewhere in the middle of one.
        const int changes = 10 + int(QRandomGenerator::global()->bounded(40));
        int seen = 0;
        char c;
        while (seen < changes && ::read(fds[0], &c, 1) == 1)
            ++seen;
        ::usleep(QRandomGenerator::global()->bounded(3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        ASSERT_EQ(seen, changes);

        // Open as the program does: with verification, and no table may need a repair.
        // (Most kills leave journals behind; opening rolls back the hot ones and removes
        // the stale ones.)
        ScriptedPrompt prompt;
        TdmData m;
        m.setPrompt(&prompt);
        m.setDataFolder(folder);
        ASSERT_TRUE(m.openTablesChecked()) << qPrintable(prompt.texts.join(" | "));
        EXPECT_TRUE(prompt.texts.isEmpty());
        int rows = 0;
        for (m.tbMeas.first(); !m.tbMeas.eof(); m.tbMeas.next(), ++rows) {
            const int i = m.tbMeas.value("Name").toString().mid(1).toInt();
            const int v = m.tbMeas.value("ALARM").toInt();
            ASSERT_GT(i, 0);
            EXPECT_EQ(m.tbMeas.value("REMARK").toString(), remark(i, v));
            EXPECT_EQ(m.tbMeas.blob("HEADER"), header(i));
            EXPECT_EQ(m.tbMeas.blob("DATA"), data(i, v)) << "row " << i << " version " << v;
        }
        EXPECT_GT(rows, expectedBatchRows);
        expectedBatchRows = rows;
        m.closeTables();
        for (const TableDef &def : DbSchema::tables("3.6"))
            EXPECT_TRUE(TableFiles::verify(folder, def, testPasswords(), true).ok) << qPrintable(def.name());
        // Nothing but the table files stays in the folder.
        QStringList expected = DbSchema::versionFileList("3.6");
        expected.sort();
        EXPECT_EQ(folderFiles(folder).join(" "), expected.join(" "));
    }
}

} // namespace
