/*
 * Keeps what a read has fetched until the user places it. readSerial fills the image over a
 * SerialLink and writes the read's log lines, loadBuffer and saveBuffer move the same image to and
 * from a file, and setFiles stores the result of a drive or folder read. placeReadData then hands
 * the image and the files to InstrumentImport, with fallback plant and workshop names from
 * placingFallbacks. m_imageValid and m_filesValid decide what gets placed, m_serial is shared by
 * both sources, and m_state only feeds the caption word.
 */
#include "device/ReadState.h"

#include "base/Log.h"
#include "base/OrvantaError.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "device/SerialLink.h"
#include "device/files/InstrumentImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

QString ReadState::bufferWord() const
{
    switch (m_state) {
    case FromDevice:
        return QStringLiteral("device");
    case FromFile:
        return QStringLiteral("file");
    default:
        return QStringLiteral("empty");
    }
}

// Only the five link failures get a text; Success, Cancelled and any other code, PortBusy among
// them, give an empty string.
QString ReadState::errorText(int result)
{
    switch (result) {
    case SerialLink::ProtocolError:
    case SerialLink::CrcError:
    case SerialLink::TimeOut:
    case SerialLink::OutOfMemory:
    case SerialLink::NotDetected:
        return SerialLink::resultText(result);
    default:
        return QString();
    }
}

// Success and Cancelled have fixed lines; every other code wraps errorText in parentheses, so a
// code without a text gives "Read device unsuccessful ()".
QString ReadState::logLine(int result)
{
    if (result == SerialLink::Success)
        return QStringLiteral("Read device successful");
    if (result == SerialLink::Cancelled)
        return QStringLiteral("Read device interrupted by user");
    return QStringLiteral("Read device unsuccessful (") + errorText(result) + QLatin1Char(')');
}

bool ReadState::holdsNoData() const
{
    // The image counts only when it is valid and InstrumentImport finds data in it; the files
    // count only when valid and non-empty.
    return !(m_imageValid && InstrumentImport::imageHoldsData(m_image)) && !(m_filesValid && !m_files.isEmpty());
}

QString ReadState::noDataText() { return QCoreApplication::translate("ReadState", "The instrument holds no data."); }

// Only the image is dropped; the files, the serial text and m_state stay as they are.
void ReadState::clear()
{
    m_image.clear();
    m_imageValid = false;
}

void ReadState::setFiles(const InstrumentFileList &files, const QString &serialText)
{
    // The files' serial text replaces the one a read or buffer load set, and placing the image
    // uses m_serial too.
    m_files = files;
    m_filesValid = true;
    m_serial = serialText;
}

void ReadState::releaseFiles()
{
    // The image and the serial text stay, so a loaded buffer can still be placed.
    m_files = InstrumentFileList();
    m_filesValid = false;
}

int ReadState::readSerial(SerialLink &link, int port, int baud, const DeviceRecord &record)
{
    // Clearing first means a failed read leaves no stale image behind.
    clear();
    Log::append(QStringLiteral("Read device started"));
    InformationBlock info;
    const int result = link.readMemory(port, baud, m_image, &info);
    m_imageValid = result == SerialLink::Success;
    // The discovery's record names the instrument; without one the read's own handshake does.
    DeviceRecord named = record;
    if (named.serialNumber == 0)
        named.serialNumber = info.serialNumber();
    m_serial = named.serialText();
    // A failed read may have filled part of the image; that part is dropped.
    if (!m_imageValid)
        m_image.clear();
    Log::append(logLine(result));
    // A failed read sets Empty even when a buffer file was loaded before.
    m_state = m_imageValid ? FromDevice : Empty;
    return result;
}

void ReadState::saveBuffer(const QString &file) const
{
    // QSaveFile writes to a temporary file that only commit() puts in place, so a failed or short
    // write leaves an existing file unchanged.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_image) != m_image.size() || !f.commit())
        throw FileError(
            QCoreApplication::translate("ReadState", "Cannot write the buffer file %1: %2").arg(file, f.errorString()),
            file);
}

void ReadState::loadBuffer(const QString &file, bool newFirmware)
{
    // Marked invalid before anything can throw, so a failed load never leaves an image that looks
    // usable.
    m_imageValid = false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(
            QCoreApplication::translate("ReadState", "Cannot read the buffer file %1: %2").arg(file, f.errorString()),
            file);
    m_image = f.readAll();
    if (f.error() != QFile::NoError)
        throw FileError(
            QCoreApplication::translate("ReadState", "Cannot read the buffer file %1: %2").arg(file, f.errorString()),
            file);
    // Nothing but the image is read from the file, so the serial text comes from the firmware flag
    // alone.
    m_serial = newFirmware ? QStringLiteral("080131999") : QStringLiteral("071231999");
    m_imageValid = true;
    m_state = FromFile;
}

void ReadState::placingFallbacks(TreeContext &ctx, const NodeRef &target, QString *factory, QString *workshop)
{
    factory->clear();
    workshop->clear();
    // An invalid target gives empty names.
    if (!target.isValid())
        return;
    TreeReader reader(ctx.module);
    QVector<NodeRef> chain = reader.ancestors(target);
    chain << target;
    for (const NodeRef &n : std::as_const(chain)) {
        // Rows below workshop level cannot name a plant or workshop.
        if (n.level > NodeLevel::Workshop)
            break;
        TreeRow row;
        if (!reader.read(n, &row))
            continue;
        // A Factory-level row sets factory and every other row up to Workshop sets workshop; a
        // later row in the chain overwrites an earlier one.
        const QString name = row.name == QLatin1String("----------") ? QString() : row.name;
        *(n.level == NodeLevel::Factory ? factory : workshop) = name;
    }
}

ReadState::PlaceResult ReadState::placeReadData(TreeContext &ctx, const NodeRef &target, bool noiseReduction) const
{
    PlaceResult out;
    if (m_imageValid) {
        out.placed = true;
        QString factory, workshop;
        placingFallbacks(ctx, target, &factory, &workshop);
        Log::append(QStringLiteral("Applying buffer to ") + ctx.module.dataFolder());
        const InstrumentImport::ImageResult r =
            InstrumentImport::applyMemoryImage(ctx, m_image, m_serial, noiseReduction, workshop, factory);
        out.written += r.written;
        out.skipped += r.skipped;
        // A cancelled image placement also stops the files from being placed below.
        out.cancelled = r.cancelled;
        out.error = r.error;
        out.warnings = r.warnings;
        for (const QString &w : r.warnings)
            Log::append(w);
    }
    if (!out.error.isEmpty())
        Log::append(out.error);
    // Both are placed when a buffer was loaded after a drive read; a failed image does not
    // keep the files back.
    if (m_filesValid && !out.cancelled) {
        out.placed = true;
        Log::append(QStringLiteral("Applying files to ") + ctx.module.dataFolder());
        QStringList unreadable;
        const InstrumentPlacer::Result r = InstrumentImport::applyInstrumentFiles(ctx, m_files, target, &unreadable);
        for (const QString &w : std::as_const(unreadable))
            Log::append(w);
        out.warnings += unreadable;
        out.written += r.written.size();
        out.skipped += r.skipped;
        // The files' cancel flag replaces the image's.
        out.cancelled = r.cancelled;
        if (!r.error.isEmpty()) {
            Log::append(r.error);
            // Both errors are kept, one per line, image error first.
            out.error = out.error.isEmpty() ? r.error : out.error + QLatin1Char('\n') + r.error;
        }
    }
    return out;
}
