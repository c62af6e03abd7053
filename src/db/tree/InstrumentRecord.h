#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// One entry of the file list that reading an instrument hands to placing
// (InstrumentPlacer): a file read from the instrument together with what conversion
// makes of it. The instrument-file code implements it for the loaded files; placing only
// reads through it and never sees the file formats.
//
// An entry is one of:
//  - a measurement file (kind 1, 2, 4, 7, 10 or 11): yields channelCount() measurements
//    (1, or 2 for a two-channel spectrum file), each with its type, name, HEADER and DATA;
//  - a folder description (kind 20, "upperlvl.fld"): levelNames() names the levels of
//    the tree for every file below its folder; it yields no measurement;
//  - a route file ("routes.src", isRouteFile()): routeTemplates() are its templates,
//    which placing writes as template measurements under their own point paths.
class InstrumentRecord
{
public:
    // File kind codes (the upper-cased extension decides them).
    enum Kind { Tacho = 1, Bearing = 2, Fft = 4, Balance = 7, Alignment = 10, Termo = 11, Folder = 20 };
    static constexpr int FolderNameLength = 30;

    virtual ~InstrumentRecord() = default;

    // The file's path relative to the instrument's root folder (or to the folder the user
    // chose), with "/" between folders: "PLANT/SHOP/ROUTE/POINT/A0001.FFT". The last four
    // folders name the point, route, workshop and plant of the measurements, from the end.
    virtual QString fileName() const = 0;
    // Kind code (see Kind); 0 for a route file.
    virtual int kind() const = 0;

    // ---- folder descriptions (kind 20)
    // Names of the levels from the plant down (at most four, each at most 30 characters):
    // for every file below this description's folder they replace the names taken from
    // the folders, the description of the deepest folder winning.
    virtual QStringList levelNames() const { return {}; }

    // ---- route files
    virtual bool isRouteFile() const { return false; }
    // The templates the route file lists, in file order (each a record of its own).
    virtual QVector<std::shared_ptr<const InstrumentRecord>> routeTemplates() const { return {}; }
    // Templates of a route file: names of the plant, workshop, route and point the
    // template belongs to (they take the place of the folder names). Empty otherwise.
    virtual QStringList pointPath() const { return {}; }

    // ---- measurements
    // Measurement date and time (the file date; for templates the route file's date):
    // CREATION_DATE of the rows written.
    virtual QDateTime measurementTime() const { return QDateTime(); }
    // Number of measurements the entry yields (1 or 2).
    virtual int channelCount() const { return 1; }
    // True for a channel record (a two-channel spectrum file): the names of its
    // measurements get " A" (first channel) or " B" (second) appended, even when the file
    // holds one channel only.
    virtual bool isChannelRecord() const { return false; }
    // TYPE of the measurement of channel (0-based).
    virtual int type(int channel) const
    {
        Q_UNUSED(channel);
        return 0;
    }
    virtual bool isTemplate() const { return false; }
    // The measurement's name without the channel letter (the standard name of its file
    // and type); templates: their stored name, which may be empty (placing then names
    // them after the file and type).
    virtual QString name(int channel) const
    {
        Q_UNUSED(channel);
        return QString();
    }
    // HEADER (74 bytes; alignment: the image) and DATA of channel.
    virtual QByteArray header(int channel) const
    {
        Q_UNUSED(channel);
        return {};
    }
    virtual QByteArray data(int channel) const
    {
        Q_UNUSED(channel);
        return {};
    }
};

using InstrumentRecordList = QVector<std::shared_ptr<const InstrumentRecord>>;
