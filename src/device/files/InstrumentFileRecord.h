#pragma once

#include "db/tree/InstrumentRecord.h"
#include "device/files/InstrumentFile.h"

#include <QVector>

// A loaded measurement or folder file as placing sees it: the measurements the file yields
// (one, or one per channel of a two-channel spectrum file) with their names, HEADER and
// DATA built when the record is made.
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

    QString fileName() const override { return m_fileName; }
    int kind() const override { return m_kind; }
    QStringList levelNames() const override { return m_levelNames; }
    QDateTime measurementTime() const override { return m_time; }
    int channelCount() const override { return int(m_channels.size()); }
    bool isChannelRecord() const override { return m_channelRecord; }
    int type(int channel) const override { return at(channel).type; }
    QString name(int channel) const override { return at(channel).name; }
    QByteArray header(int channel) const override { return at(channel).header; }
    QByteArray data(int channel) const override { return at(channel).data; }

    const QVector<Channel> &channels() const { return m_channels; }

private:
    const Channel &at(int channel) const;
    void build(const InstrumentFile &f);
    void buildFft(const InstrumentFile &f);
    void buildTwoChannel(const InstrumentFile &f);

    QString m_fileName;
    int m_kind = 0;
    QDateTime m_time;
    QStringList m_levelNames;
    bool m_channelRecord = false;
    QVector<Channel> m_channels;
};
