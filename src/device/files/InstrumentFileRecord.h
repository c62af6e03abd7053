#pragma once

#include "db/tree/InstrumentRecord.h"
#include "device/files/InstrumentFile.h"

#include <QVector>

#include <memory>

// A loaded measurement or folder file as placing sees it: the measurements the file yields
// (one, or one per channel of a two-channel spectrum file) with their names and HEADER
// built when the record is made. DATA (the values as doubles, the bulk of the work) is
// built each time it is asked for and not kept, so that measurements placing skips cost
// no conversion and a large import does not hold every measurement's values at once.
class InstrumentFileRecord : public InstrumentRecord
{
public:
    struct Channel {
        int type = 0;
        QString name;
        QByteArray header;
        QByteArray data;
    };

    // relativePath: the file's path below the scanned root ("/" separated).
    InstrumentFileRecord(const QString &relativePath, const InstrumentFile &file);
    InstrumentFileRecord(const QString &relativePath, std::shared_ptr<const InstrumentFile> file);

    QString fileName() const override { return m_fileName; }
    int kind() const override { return m_kind; }
    QStringList levelNames() const override { return m_levelNames; }
    QDateTime measurementTime() const override { return m_file ? m_file->fileDate() : QDateTime(); }
    int channelCount() const override { return int(m_channels.size()); }
    bool isChannelRecord() const override { return m_channelRecord; }
    int type(int channel) const override { return at(channel).type; }
    QString name(int channel) const override { return at(channel).name; }
    QByteArray header(int channel) const override { return at(channel).header; }
    QByteArray data(int channel) const override;

private:
    InstrumentFileRecord() = default;
    const Channel &at(int channel) const;
    void build(const InstrumentFile &f);
    void buildFft(const InstrumentFile &f);
    void buildTwoChannel(const InstrumentFile &f);

    QString m_fileName;
    int m_kind = 0;
    QStringList m_levelNames;
    bool m_channelRecord = false;
    bool m_withData = true; // while building: convert the values too
    std::shared_ptr<const InstrumentFile> m_file;
    QVector<Channel> m_channels;
};
