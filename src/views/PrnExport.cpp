/*
 * Formats one measurement as the single text line of a .prn export, reading header words and bit
 * fields through the measurement's accessors. A finished text is written to disk through
 * QSaveFile. line() only builds the string; write() adds the trailing newline and throws on any
 * failure.
 */
#include "views/PrnExport.h"

#include "base/OrvantaError.h"
#include "meas/DecodedMeasurement.h"
#include "meas/Rounding.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cmath>

namespace PrnExport {

namespace {

void integer(QString &out, long long v)
{
    out += QString::number(v);
    out += QLatin1Char(' ');
}

void real(QString &out, double v, int decimals)
{
    // Infinite and NaN values are written as 0.
    out += QString::asprintf("%10.*f", decimals, std::isfinite(v) ? v : 0.0);
    out += QLatin1Char(' ');
}

} // namespace

QString line(const DecodedMeasurement &m, const QVector<double> &levels)
{
    using Off = TFirstClusterRec::Offset;
    const int n = int(m.x.size());
    QString out;
    integer(out, n);
    integer(out, m.h16(Off::Level));
    integer(out, m.h16(Off::Delay));
    integer(out, m.h16(Off::Averages));
    real(out, m.hScaled(Off::SensMantissa, Off::SensExponent), 5);
    real(out, m.koeffs.gain(m.h16(Off::AmpCode)), 5);
    integer(out, m.h16(Off::FirstLine));
    const int count = m.h16(Off::ValueCount);
    // With FormatFlags bit 1 the count is halved and rounded (3 gives 2, halves to even);
    // otherwise it is multiplied by 1024 in 64-bit.
    integer(out, m.h8(Off::FormatFlags) & 0x02 ? Rounding::toInt(count / 2.0) : count * 1024LL);
    const int mode = m.h8(Off::ModeFlags);
    const int channel = m.h8(Off::ChannelFlags);
    // Written in this order: mode bit 7, mode bits 2-4, channel bits 0-1, mode bits 5-6, mode bit
    // 1, channel bits 2-3.
    integer(out, (mode >> 7) & 1);
    integer(out, (mode >> 2) & 7);
    integer(out, channel & 3);
    integer(out, (mode >> 5) & 3);
    integer(out, (mode >> 1) & 1);
    integer(out, (channel >> 2) & 3);
    real(out, m.h16(Off::SamplePeriod) / 1000.0, 3);
    for (double x : m.x)
        real(out, x, 4);
    for (int j = 0; j < n; ++j)
        real(out, levels.value(j), 4);
    return out;
}

void write(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw FileError(QCoreApplication::translate("PrnExport", "The graph could not be exported to %1: %2")
                            .arg(path, file.errorString()),
                        path);
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        fail();
    const QByteArray bytes = text.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size())
        fail();
    // Only commit() puts the file under path; each earlier failure throws before it.
    if (!file.commit())
        fail();
}

} // namespace PrnExport
