/*
 * Checks how TableText renders a grid as CSV and JSON, how several rendered sections are joined
 * for each style, and how style names map to styles. sample supplies a field that needs CSV
 * quoting, a repeated header, and right-aligned columns holding a non-number and an empty cell.
 */
#include "meas/TableText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TableText::Grid sample()
{
    TableText::Grid g;
    g.headers = QStringList {QStringLiteral("name"), QStringLiteral("level"), QStringLiteral("level")};
    // The two level columns are marked right-aligned, and these are the columns the JSON test
    // expects numbers from.
    g.rightAligned = {false, true, true};
    // The first cell carries a comma, quotes and a line break at once, and row two ends in an
    // empty cell.
    g.rows = {{QStringLiteral("Pump 1, \"north\"\nside"), QStringLiteral("12.5"), QStringLiteral("n/a")},
              {QStringLiteral("Fan"), QStringLiteral("-3"), QStringLiteral("")}};
    return g;
}

} // namespace

// RFC 4180: a field with a comma, a quote or a line break is quoted and its quotes doubled;
// any other field, the empty one among them, stays as it is.
TEST(TableText, CsvQuotesOnlyTheFieldsThatNeedIt)
{
    const struct {
        QString field;
        QString written;
    } cases[] = {
        {QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QString(), QString()},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("cr\rlf"), QStringLiteral("\"cr\rlf\"")},
        {QStringLiteral("all, \"of\nthem\""), QStringLiteral("\"all, \"\"of\nthem\"\"\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableText::csvField(c.field).toStdString(), c.written.toStdString());
    // Every row, the header row included, ends in a line feed, and the empty last cell leaves a
    // trailing comma.
    EXPECT_EQ(TableText::render(sample(), TableText::Style::Csv).toStdString(),
              "name,level,level\n\"Pump 1, \"\"north\"\"\nside\",12.5,n/a\nFan,-3,\n");
}

// JSON: an array of objects keyed by the headers (a repeated header numbered), numbers
// where a numeric column's cell reads as one.
TEST(TableText, JsonIsAnArrayOfRowObjects)
{
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(TableText::render(sample(), TableText::Style::Json).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_TRUE(doc.isArray());
    const QJsonArray rows = doc.array();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("Pump 1, \"north\"\nside"));
    EXPECT_EQ(first.value(QStringLiteral("level")).toDouble(), 12.5);
    // The repeated header gets the suffix (2). n/a stays a string in that column, and so does the
    // empty cell of row two.
    EXPECT_EQ(first.value(QStringLiteral("level (2)")).toString(), QStringLiteral("n/a"));
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("level")).toDouble(), -3);
    EXPECT_TRUE(rows[1].toObject().value(QStringLiteral("level (2)")).isString());
}

TEST(TableText, SectionsAreTitledInTextAndCsvAndMembersInJson)
{
    const QString csv = TableText::render(sample(), TableText::Style::Csv);
    // A single section is returned unchanged, with no title added.
    EXPECT_EQ(TableText::joinSections({{QStringLiteral("Values"), csv}}, TableText::Style::Csv), csv);
    // Several sections each get a title line, # A in CSV and A: in text, with a blank line between
    // sections.
    EXPECT_EQ(TableText::joinSections(
                  {{QStringLiteral("A"), QStringLiteral("x\n")}, {QStringLiteral("B"), QStringLiteral("y\n")}},
                  TableText::Style::Csv),
              QStringLiteral("# A\nx\n\n# B\ny\n"));
    EXPECT_EQ(TableText::joinSections(
                  {{QStringLiteral("A"), QStringLiteral("x\n")}, {QStringLiteral("B"), QStringLiteral("y\n")}},
                  TableText::Style::Text),
              QStringLiteral("A:\nx\n\nB:\ny\n"));
    const QString json = TableText::render(sample(), TableText::Style::Json);
    // In JSON the sections become members of one object named by their titles, each member holding
    // its parsed array.
    const QJsonDocument both = QJsonDocument::fromJson(
        TableText::joinSections({{QStringLiteral("Values"), json}, {QStringLiteral("Summary"), json}},
                                TableText::Style::Json)
            .toUtf8());
    ASSERT_TRUE(both.isObject());
    EXPECT_EQ(both.object().value(QStringLiteral("Summary")).toArray().size(), 2);
}

TEST(TableText, StyleNames)
{
    TableText::Style s = TableText::Style::Text;
    EXPECT_TRUE(TableText::styleFromName(QStringLiteral("json"), &s));
    EXPECT_EQ(s, TableText::Style::Json);
    EXPECT_TRUE(TableText::styleFromName(QStringLiteral("csv"), &s));
    EXPECT_EQ(s, TableText::Style::Csv);
    // An unknown name is refused.
    EXPECT_FALSE(TableText::styleFromName(QStringLiteral("xlsx"), &s));
}
