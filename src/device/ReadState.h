#pragma once

#include "device/DeviceRecord.h"
#include "device/files/InstrumentFileList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProgressReporter;
class SerialLink;
struct NodeRef;
struct TreeContext;

// What the read command has fetched from an instrument and not yet placed: the serial
// analyser's memory image (from the link or a buffer file) with the instrument's serial
// text, and the state shown in the device tree's caption.
class ReadState
{
public:
    enum BufferState { Empty = 0, FromDevice = 1, FromFile = 2 };

    const QByteArray &image() const { return m_image; }
    bool imageValid() const { return m_imageValid; }
    // Nine digits; its first six act as the firmware date.
    const QString &serialText() const { return m_serial; }
    BufferState bufferState() const { return m_state; }
    void setBufferState(BufferState state) { m_state = state; }
    // "empty", "device" or "file" for the device tree's caption.
    QString bufferWord() const;

    // Reads the analyser's memory over the link, writing the log lines of a read; the serial
    // text comes from record, or from the read's handshake when record has none. Returns
    // the link's result code (0 success, -5 cancelled, other negative codes failures).
    int readSerial(SerialLink &link, int port, int baud, const DeviceRecord &record);
    // Writes the whole image to a file; throws FileError.
    void saveBuffer(const QString &file) const;
    // Loads an image saved earlier; newFirmware tells whether the instrument's software is
    // dated 2008 or later (serial text "080131999", else "071231999"). Throws FileError.
    void loadBuffer(const QString &file, bool newFirmware);
    void clear();

    // The files of the last drive or folder read (placing loads them).
    const InstrumentFileList &files() const { return m_files; }
    bool filesValid() const { return m_filesValid; }
    void setFiles(const InstrumentFileList &files, const QString &serialText);
    void releaseFiles();

    // What placing the read data did.
    struct PlaceResult {
        bool placed = false; // there was something to place
        int written = 0;     // measurements written
        int skipped = 0;     // measurements that existed already (image) or were skipped (files)
        bool cancelled = false;
        QString error;        // what ended placing; rows posted before stay
        QStringList warnings; // measurements and files left out, one line each (also logged)
    };
    // "Place data here": puts the image and/or the files into the tree of ctx at target (the
    // node the user chose; invalid: the root, with no fallback names). The image's routes without a
    // route path go under target's plant and workshop. Writes the "Applying ..." log lines.
    PlaceResult placeReadData(TreeContext &ctx, const NodeRef &target, bool noiseReduction) const;
    // The plant and workshop names of target (itself or its ancestors); the placeholder
    // name "----------" counts as none.
    static void placingFallbacks(TreeContext &ctx, const NodeRef &target, QString *factory, QString *workshop);

    // True when neither the image nor the files hold anything to place.
    bool holdsNoData() const;
    static QString noDataText();

    // The message of a result code, as the read command reports it.
    static QString errorText(int result);
    // The log line of a finished read.
    static QString logLine(int result);

private:
    QByteArray m_image;
    InstrumentFileList m_files;
    bool m_filesValid = false;
    bool m_imageValid = false;
    QString m_serial;
    BufferState m_state = Empty;
};
