// The one convention of orvanta-cli (docs/CLI.md): --db FOLDER for the database, the
// earlier spellings beside the new ones, --format json and CSV by RFC 4180.
#include "cli/ProgramRun.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Each test gets its own TempHome with a demo database in db, so runs that rename nodes or write
// files cannot affect other tests.
class Convention : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = home.path() + QStringLiteral("Data");
        // A failed demo run stops the test in SetUp, because every case below reads this database.
        const ProgramRun r = cli({QStringLiteral("demo"), QStringLiteral("--db"), db});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    ProgramRun cli(const QStringList &args) const
    {
        return runProgram(QStringLiteral("orvanta-cli"), args, home.path());
    }

    TempHome home;
    QString db;
};

// Builds the exact one-line warning for a deprecated spelling; notice("--pdf", "--out") gives
// "orvanta-cli: --pdf is deprecated; use --out\n".
QString notice(const char *old, const char *now)
{
    return QStringLiteral("orvanta-cli: %1 is deprecated; use %2\n").arg(QLatin1String(old), QLatin1String(now));
}

// The fields of CSV text by RFC 4180, row by row.
QVector<QStringList> parseCsv(const QString &text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // A small state machine: quoted says whether the current character is inside a quoted field,
    // and each field is collected until a comma or line break outside quotes ends it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and both are consumed:
            // "a""b" reads as a"b.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            // Any quote outside quoted mode opens it, even one in the middle of a field.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // A comma ends a field only outside quotes; a comma inside quotes lands in the field
            // through the final else branch of quoted mode.
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // A line break outside quotes ends both the field and the row; one inside quotes stays
            // in the field, which the CsvQuotes test depends on.
            rows << (row << field);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Rows are added only at a line break, so text after the last line break is not returned.
    return rows;
}

} // namespace

// Each earlier spelling does what its new one does, and says so on stderr in one line
// before anything else; an earlier positional folder is no deprecated spelling.
TEST_F(Convention, EarlierSpellingsWorkBesideTheNewOnesAndWarn)
{
    const QString png = home.file(QStringLiteral("chart.png"));
    const QString sheets = home.file(QStringLiteral("sheets"));
    const QString nowhere = home.file(QStringLiteral("nowhere"));
    const QString id = QStringLiteral("4");
    const QString pdf = home.file(QStringLiteral("report.pdf"));
    // Each case pairs an earlier spelling with its new one, the warnings the earlier one must
    // print, and the exit code both must share.
    const struct {
        QStringList old;
        QStringList now;
        QString notices;
        int exitCode;
    } cases[] = {
        {{"show", db, "--id", id, "--db", "--format", "csv"},
         {"show", "--db", db, "--id", id, "--decibel", "--format", "csv"},
         notice("show --db (decibels)", "--decibel"),
         0},
        {{"plot", "--db", db, "--id", id, "--out", png, "--db-scale"},
         {"plot", "--db", db, "--id", id, "--out", png, "--decibel"},
         notice("--db-scale", "--decibel"),
         0},
        {{"report", "fft", "--db", db, "--id", id, "--in-db"},
         {"report", "fft", "--db", db, "--id", id, "--decibel"},
         notice("--in-db", "--decibel"),
         0},
        {{"report", "fft", "--db", db, "--id", id, "--pdf", pdf},
         {"report", "fft", "--db", db, "--id", id, "--out", pdf},
         notice("--pdf", "--out"),
         0},
        {{"export", "--db", db, "--id", id, "--out", sheets, "--in-db", "--csv"},
         {"export", "--db", db, "--id", id, "--out", sheets, "--decibel", "--format", "csv"},
         notice("--in-db", "--decibel") + notice("--csv", "--format csv"),
         0},
        // Refused before any instrument is asked: the node does not exist.
        {{"device", "read", "--into", db, "--under", "North plant/Nowhere"},
         {"device", "read", "--db", db, "--under", "North plant/Nowhere"},
         notice("--into", "--db"),
         1},
        {{"tree", db, "--ids"}, {"tree", "--db", db, "--ids"}, QString(), 0},
        {{"show", db, "--id", id}, {"show", "--db", db, "--id", id}, QString(), 0},
        {{"db", "version", db}, {"db", "version", "--db", db}, QString(), 0},
        {{"attr", db, "North plant"}, {"attr", "--db", db, "North plant"}, QString(), 0},
        {{"import", nowhere, db}, {"import", "--db", db, "--from", nowhere}, QString(), 1},
        {{"merge", db, "North plant", db}, {"merge", "--db", db, "--from", db, "North plant"}, QString(), 1},
        {{"transfer", db, db, "--yes"}, {"transfer", "--from", db, "--db", db, "--yes"}, QString(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.old.join(QLatin1Char(' ')).toStdString());
        // The new spelling runs first, so the plot case's PNG is written twice to the same path.
        const ProgramRun now = cli(c.now);
        const ProgramRun old = cli(c.old);
        EXPECT_EQ(now.exitCode, c.exitCode) << now.err.toStdString();
        EXPECT_EQ(old.exitCode, c.exitCode) << old.err.toStdString();
        // Same stdout for both spellings, failing cases included.
        EXPECT_EQ(old.out.toStdString(), now.out.toStdString());
        // The earlier spelling's stderr must be exactly its notices followed by whatever the new
        // spelling printed, so the warnings come first and nothing else on stderr changes.
        EXPECT_EQ(old.err.toStdString(), (c.notices + now.err).toStdString());
        // A new spelling never prints a deprecation warning.
        EXPECT_FALSE(now.err.contains(QStringLiteral("deprecated"))) << now.err.toStdString();
    }
    // Shows that at least one of the plot runs wrote a chart.
    EXPECT_TRUE(QFileInfo(png).size() > 0);
}

// The line the convention promises, with decibels that differ from the plain values.
TEST_F(Convention, ShowTakesTheDatabaseAndDecibelsAsOptions)
{
    // --values makes the output carry the spectrum itself, which is what the decibel scale
    // changes.
    const ProgramRun decibel = cli({"show", "--db", db, "--id", "4", "--decibel", "--format", "csv", "--values"});
    const ProgramRun plain = cli({"show", "--db", db, "--id", "4", "--format", "csv", "--values"});
    ASSERT_EQ(decibel.exitCode, 0) << decibel.err.toStdString();
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(decibel.err.isEmpty()) << decibel.err.toStdString();
    // More than 100 rows shows the values themselves were written, not only a header.
    EXPECT_GT(parseCsv(decibel.out).size(), 100);
    EXPECT_NE(decibel.out, plain.out);
    // A folder that does not exist after --db is no decibel flag in disguise.
    const ProgramRun missing = cli({"show", "--db", home.file(QStringLiteral("none")), "--id", "4"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("No database"))) << missing.err.toStdString();
}

TEST_F(Convention, JsonOfEveryTableCommandParses)
{
    const struct {
        QStringList args;
        // key is the table show must fill, or a field the first row must carry; nullptr means only
        // the array shape is checked.
        bool object; // show writes one object of tables; the others an array of rows
        const char *key;
    } cases[] = {
        {{"show", "--db", db, "--id", "4"}, true, "Values"},
        {{"diagnose", "--db", db, "--id", "4"}, false, "recommendation"},
        {{"trend", "--db", db, "--id", "1", "--id", "2", "--id", "3", "--id", "4"}, false, "measurement"},
        {{"alarms", "--db", db}, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The same command with --format json added, which must parse without error.
        const ProgramRun r = cli(c.args + QStringList {"--format", "json"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << r.out.toStdString();
        if (c.object) {
            ASSERT_TRUE(doc.isObject());
            EXPECT_FALSE(doc.object().value(QLatin1String(c.key)).toArray().isEmpty());
        } else if (c.key) {
            ASSERT_TRUE(doc.isArray());
            ASSERT_FALSE(doc.array().isEmpty());
            EXPECT_TRUE(doc.array().first().toObject().contains(QLatin1String(c.key)));
        } else {
            EXPECT_TRUE(doc.isArray());
        }
    }
    // An unknown format is a usage error, exit 2.
    EXPECT_EQ(cli({"alarms", "--db", db, "--format", "xml"}).exitCode, 2);
}

// A name with a comma, quotes and a line break comes back whole from the CSV.
TEST_F(Convention, CsvQuotesCommaQuoteAndLineBreak)
{
    // One name holding a quote pair, a comma and a line break, the three things RFC 4180 quoting
    // has to survive.
    const QString name = QStringLiteral("Motor \"DE\",\nhorizontal");
    ProgramRun r = cli({"node", "rename", "--db", db, "North plant/Pump house/Daily route/Motor DE horizontal", name});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"trend", "--db", db, "--id", "1", "--id", "2", "--id", "3", "--id", "4", "--format", "csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QVector<QStringList> rows = parseCsv(r.out);
    // Seven parsed rows, each of exactly four fields: the embedded comma and line break did not
    // split a row or add a field.
    ASSERT_EQ(rows.size(), 7) << r.out.toStdString();
    for (const QStringList &row : rows)
        EXPECT_EQ(row.size(), 4) << row.join(QLatin1Char('|')).toStdString();
    // The fourth field of the first data row starts with the full node path, ending in the renamed
    // node, then " (".
    EXPECT_TRUE(
        rows[1][3].startsWith(QStringLiteral("North plant/Pump house/Daily route/") + name + QStringLiteral(" (")))
        << rows[1][3].toStdString();
}

// Only the drawing helper loads the window libraries.
TEST(ConventionLinking, OnlyTheDrawingHelperNeedsQtWidgets)
{
    // Looks for the library's file name among the program's bytes; a program that cannot be opened
    // counts as not needing it.
    const auto needs = [](const char *program, const char *library) {
        QFile f(QStringLiteral(ORVANTA_BIN_DIR "/") + QLatin1String(program));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(library);
    };
    EXPECT_TRUE(needs("orvanta-cli", "libQt6Core.so"));
    // The command-line tool must load neither Widgets nor Gui, while the separate drawing helper
    // must load Widgets.
    EXPECT_FALSE(needs("orvanta-cli", "libQt6Widgets.so"));
    EXPECT_FALSE(needs("orvanta-cli", "libQt6Gui.so"));
    EXPECT_TRUE(needs("orvanta-cli-draw", "libQt6Widgets.so"));
}
