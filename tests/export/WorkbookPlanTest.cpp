/*
 * Checks how WorkbookPlan::plan turns an ordered list of entries into workbooks of numbered
 * sheets, and how validSheetName and fileBaseName turn arbitrary text into usable sheet and file
 * names. describe flattens a plan into one string per workbook, so a whole plan is compared with a
 * single expectation.
 */
#include "export/WorkbookPlan.h"

#include <gtest/gtest.h>

namespace {

using WorkbookPlan::Entry;

// "<file>: <sheet>=<entry> ..." per workbook, for comparing whole plans at once.
QStringList describe(const QVector<WorkbookPlan::Workbook> &books)
{
    // Each sheet is written as name=entry, where entry is the index of the source item in the list
    // passed to plan.
    QStringList out;
    for (const auto &b : books) {
        QString line = b.fileName + QLatin1Char(':');
        for (const auto &s : b.sheets)
            line += QStringLiteral(" %1=%2").arg(s.name).arg(s.entry);
        out << line;
    }
    return out;
}

} // namespace

// Templates are skipped; with a workbook per point a point that comes back after another
// starts a new workbook of its own, and sheet numbers restart at 1 in every workbook.
TEST(WorkbookPlanTest, WorkbooksFollowThePointsInListOrder)
{
    // The third member marks a template; templates never get a sheet.
    const QVector<Entry> list = {
        {QStringLiteral("m1"), QStringLiteral("Plant/Shop/Route/P1"), false},
        {QStringLiteral("m2"), QStringLiteral("Plant/Shop/Route/P1"), false},
        {QStringLiteral("t"), QStringLiteral("Plant/Shop/Route/P2"), true},
        {QStringLiteral("m3"), QStringLiteral("Plant/Shop/Route/P2"), false},
        {QStringLiteral("m4"), QStringLiteral("Plant/Shop/Route/P1"), false},
    };
    // Per point: P1 takes entries 0 and 1; the template, entry 2, is skipped; P2 takes entry 3. P1
    // then returns with entry 4 and gets a new workbook, whose name gets " (2)" because the first
    // name is taken.
    EXPECT_EQ(describe(WorkbookPlan::plan(list, true)),
              QStringList({QStringLiteral("Plant_Shop_Route_P1.xlsx: 1=0 2=1"),
                           QStringLiteral("Plant_Shop_Route_P2.xlsx: 1=3"),
                           QStringLiteral("Plant_Shop_Route_P1 (2).xlsx: 1=4")}));
    // One workbook for all: named after the first entry's point, with its measurement name in
    // parentheses, and holding every non-template entry in list order.
    EXPECT_EQ(describe(WorkbookPlan::plan(list, false)),
              QStringList({QStringLiteral("Plant_Shop_Route_P1 (m1).xlsx: 1=0 2=1 3=3 4=4")}));

    const QVector<Entry> templates = {{QStringLiteral("t1"), QStringLiteral("P"), true},
                                      {QStringLiteral("t2"), QStringLiteral("P"), true}};
    // A list of templates only yields no workbook at all, in either mode.
    EXPECT_TRUE(WorkbookPlan::plan(templates, true).isEmpty());
    EXPECT_TRUE(WorkbookPlan::plan(templates, false).isEmpty());
}

TEST(WorkbookPlanTest, NamesAreMadeValidForSpreadsheetsAndFiles)
{
    struct Case {
        QString wanted;
        QStringList used;
        QString expected;
    };
    // Forbidden characters become '_'; names are cut to 31 characters; enclosing quotes are
    // dropped; an empty name becomes Sheet. Clashes are found ignoring case and take the next free
    // " (n)", and a 31-character name is cut to 27 so that " (2)" still fits. Non-Latin text is
    // kept.
    const Case cases[] = {
        {QStringLiteral("1"), {}, QStringLiteral("1")},
        {QStringLiteral("a[b]:c*d?e/f\\g"), {}, QStringLiteral("a_b__c_d_e_f_g")},
        {QString(40, QLatin1Char('x')), {}, QString(31, QLatin1Char('x'))},
        {QStringLiteral("'quoted'"), {}, QStringLiteral("quoted")},
        {QString(), {}, QStringLiteral("Sheet")},
        {QStringLiteral("1"), {QStringLiteral("1")}, QStringLiteral("1 (2)")},
        {QStringLiteral("Data"), {QStringLiteral("data"), QStringLiteral("Data (2)")}, QStringLiteral("Data (3)")},
        {QString(31, QLatin1Char('y')), {QString(31, QLatin1Char('y'))}, QString(27, QLatin1Char('y')) + " (2)"},
        {QStringLiteral("Насос №1"), {}, QStringLiteral("Насос №1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkbookPlan::validSheetName(c.wanted, c.used), c.expected) << c.wanted.toStdString();

    // File names replace / : " < > | ? * with '_' but keep spaces.
    EXPECT_EQ(WorkbookPlan::fileBaseName(QStringLiteral("Plant/Shop: \"1\" <a|b>?*")),
              QStringLiteral("Plant_Shop_ _1_ _a_b___"));
    EXPECT_EQ(WorkbookPlan::fileBaseName(QStringLiteral("..hidden")), QStringLiteral("hidden"));
    EXPECT_EQ(WorkbookPlan::fileBaseName(QStringLiteral("/")), QStringLiteral("_"));
    EXPECT_EQ(WorkbookPlan::fileBaseName(QString()), QStringLiteral("workbook"));
    // A 200-character name is cut to 120 characters.
    EXPECT_EQ(WorkbookPlan::fileBaseName(QString(200, QLatin1Char('z'))).size(), 120);
}
