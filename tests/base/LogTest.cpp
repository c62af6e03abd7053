/*
 * Checks the application log in a temporary home: each appended message becomes one line of a
 * dotted date with a four-digit year, a time, " - " and the text, ended by CRLF. A deleted log is
 * made again by the next append, and a path whose folders are missing is left uncreated.
 */
#include "base/Log.h"
#include "support/TempHome.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Log, LineFormatAndAppend)
{
    TempHome home;
    Log::append(QStringLiteral("Orvanta started."));
    Log::append(QStringLiteral("Disk full"));
    const QString text = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
    // The ^ and $ anchors make the pattern cover the whole file, so an extra line, a missing CRLF
    // or a swapped order fails.
    const QRegularExpression line(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d - Orvanta started\\.\r\n"
                       "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d - Disk full\r\n$"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST(Log, DeletedLogIsCreatedAgainAndUnwritableLogIsSilent)
{
    TempHome home;
    Log::append(QStringLiteral("one"));
    QFile::remove(home.file(QStringLiteral("Orvanta.log")));
    Log::append(QStringLiteral("two"));
    EXPECT_TRUE(home.read(QStringLiteral("Orvanta.log")).endsWith("- two\r\n"));
    // The folder chain does not exist and appendTo does not create it.
    Log::appendTo(home.file(QStringLiteral("no/such/folder/x.log")), QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("no/such/folder/x.log"))));
}
