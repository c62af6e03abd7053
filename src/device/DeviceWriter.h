#pragma once

#include "base/UserPrompt.h"
#include "db/tree/NodeRef.h"
#include "device/DeviceRecord.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class ProgressReporter;
class SerialLink;
struct TreeContext;
struct WriteSelection;

// How a write command ended and what to tell the user.
struct WriteOutcome {
    enum Status {
        Written, // the data went to the instrument
        Stopped, // nothing to do, or the user said no: ends quietly unless message is set
        Failed,  // message says why
    };
    Status status = Stopped;
    UserPrompt::Kind kind = UserPrompt::Kind::Information; // how to show message
    QString message;                                       // empty: nothing to show
    int device = 0;                                        // the target instrument number (0: none)
    int linkResult = 0;                                    // serial analyser: the transfer's result code
    QStringList files;                                     // drive instruments: the files written, in order
    int foldersCreated = 0;
};

// The write command: sends the marked part of the plant with its measurement templates to
// an instrument: a memory image over the serial link to the analyser, or folders,
// upperlvl.fld, template .fft files and routes.src to a drive instrument. Questions go
// through the prompt (a null prompt answers No, Cancel and "no choice"); the transfer's
// texts and Stop go through the progress reporter, which should also be the link's.
class DeviceWriter
{
public:
    struct Options {
        int comPort = 1;
        int baudRate = 9600;
        bool relativePaths = false;        // USBUploadRelativePathes
        bool templatesAsRouteFile = false; // USBUploadTemplatesAsRouteFile
        QSet<int> deviceMask;              // instrument numbers to probe
        static Options fromSettings();
    };

    DeviceWriter(TreeContext &ctx, SerialLink &link, UserPrompt *prompt, ProgressReporter *progress,
                 const Options &options = Options::fromSettings());

    // The whole command for the marked nodes (or the selected node when none is marked):
    // probes the instruments (the folder entry never is a target), chooses one, writes.
    WriteOutcome writeData(const QVector<NodeRef> &marks);
    // The command with a target named by the caller (the command line's --to and --port).
    WriteOutcome writeData(const QVector<NodeRef> &marks, const DeviceRecord &target);
    // Writing to an instrument that discovery found: the instrument chooses one of the forms below.
    WriteOutcome writeToDevice(const WriteSelection &selection, const DeviceRecord &target);
    // The serial analyser (record from the handshake: its information block).
    WriteOutcome writeSerial(const WriteSelection &selection, const DeviceRecord &target);
    // A drive instrument at target.path; target.version decides the route-file entries.
    WriteOutcome writeDriveInstrument(const WriteSelection &selection, const DeviceRecord &target);
    // An instrument that takes no writes.
    static WriteOutcome notSupported(int device);

    // The questions asked on the way, so that answering code can tell them apart.
    static QString dataLossQuestion();
    static QString transferQuestion(int port, int baud);
    static QString driveQuestion(const QString &drivePath);
    static QString routeFileQuestion(const QString &drivePath, const QString &fileName);
    // The route-file dialog's actions, in this order.
    enum RouteFileAction { Update, UpdateAll, Overwrite, OverwriteAll, Skip, SkipAll, CancelWrite };
    static QStringList routeFileActions();
    static QString deviceChoiceCaption();

    // A node name as a single folder name: no separators, never "." or "..".
    static QString folderName(const QString &nodeName);

private:
    struct Template;
    // Creates the folder of node under parentFolder (when that exists) and those of its
    // tree children; a point's folder gets its template files unless a route file is used.
    void createNodeFolders(const QString &parentFolder, const NodeRef &node, const QString &name,
                           const QVector<Template> &templates, WriteOutcome &out);
    void writeFile(const QString &path, const QByteArray &bytes, WriteOutcome &out);
    QVector<Template> readTemplates(const WriteSelection &sel);
    // False when the user cancelled the command.
    bool writeRouteFile(const QVector<Template> &templates, const DeviceRecord &target, WriteOutcome &out);

    TreeContext &m_ctx;
    SerialLink &m_link;
    UserPrompt *m_prompt;
    ProgressReporter *m_progress;
    Options m_options;
    int m_routeFileAnswer = -1; // an "all" answer of the route-file dialog, for the command
};
