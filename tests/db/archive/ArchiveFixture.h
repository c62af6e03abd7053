/*
 * Gives each archive test its own scratch folder and ways to fill it. write creates a file, and
 * any parent folders, and returns its full path. read returns a file's bytes, or a marker when the
 * file cannot be opened. text and noise build compressible and incompressible content that depends
 * only on their arguments, so the same call always gives the same bytes.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values in quotes in failure messages instead of as raw objects.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// A scratch folder with helpers to write and read files in it.
class ArchiveFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    QString write(const QString &name, const QByteArray &content) const
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(p);
        f.write(content);
        return p;
    }

    static QByteArray read(const QString &p)
    {
        QFile f(p);
        // A missing file reads as this marker, so comparing it with expected content fails instead
        // of matching an empty file.
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

    // Text that compresses well, different for every seed.
    static QByteArray text(int lines, int seed = 1)
    {
        QByteArray b;
        for (int i = 0; i < lines; ++i)
            b += "line " + QByteArray::number(i * seed) + " of the measurement table\n";
        return b;
    }

    // Bytes that do not compress.
    static QByteArray noise(qsizetype size, quint32 seed = 7)
    {
        QByteArray b(size, '\0');
        QRandomGenerator g(seed);
        for (qsizetype i = 0; i < size; ++i)
            b[i] = char(g.generate() & 0xff);
        return b;
    }
};
