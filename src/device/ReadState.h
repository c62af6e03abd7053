#pragma once

#include "device/DeviceRecord.h"
#include "device/files/InstrumentFile.h"

#include <QByteArray>
#include <QString>

class ProgressReporter;
class SerialLink;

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

    // The files of the last drive or folder read.
    const QVector<InstrumentFileEntry> &files() const { return m_files; }
    bool filesValid() const { return m_filesValid; }
    void setFiles(const QVector<InstrumentFileEntry> &files, const QString &serialText);
    void releaseFiles();

    // The message of a result code, as the read command reports it.
    static QString errorText(int result);
    // The log line of a finished read.
    static QString logLine(int result);

private:
    QByteArray m_image;
    QVector<InstrumentFileEntry> m_files;
    bool m_filesValid = false;
    bool m_imageValid = false;
    QString m_serial;
    BufferState m_state = Empty;
};
