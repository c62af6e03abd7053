#include "app/MainWindow.h"
#include "app/WaitWindowProgress.h"

// The main window's instrument commands: reading, writing, the read buffer and placing
// what was read.

#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "device/BufferFile.h"
#include "device/DeviceInformation.h"
#include "device/DeviceManager.h"
#include "device/DeviceWriter.h"
#include "device/ReadState.h"
#include "device/SerialLink.h"
#include "device/files/InstrumentImport.h"
#include "device/ui/DeviceChoiceDialog.h"
#include "device/ui/DeviceInfoWindow.h"
#include "device/ui/DeviceWritePrompt.h"

#include "base/ui/WaitWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTreeView>

namespace {

// Progress of a drive or folder read. The folder scan reports no progress while it walks
// the folders, it only asks whether to stop: asking lets the window's events (Stop among
// them) through every few dozen milliseconds.
class EventPassingProgress : public ProgressReporter
{
public:
    explicit EventPassingProgress(ProgressReporter &inner) : m_inner(inner) {}
    void setText(const QString &text) override { m_inner.setText(text); }
    void setMaximum(int maximum) override { m_inner.setMaximum(maximum); }
    void setPosition(int position) override { m_inner.setPosition(position); }
    void step() override { m_inner.step(); }
    int position() const override { return m_inner.position(); }
    bool isCancelled() const override
    {
        if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= 40) {
            QCoreApplication::processEvents();
            m_sinceEvents.start();
        }
        return m_inner.isCancelled();
    }

private:
    ProgressReporter &m_inner;
    mutable QElapsedTimer m_sinceEvents;
};

} // namespace

void MainWindow::showInformation()
{
    if (m_deviceBusy || m_transferRunning)
        return;
    int routes = 0, points = 0, measurements = 0;
    // The marked nodes with what lies below them (and the routes above marked points), as
    // a write to the instrument would take them.
    if (NodeTreeModel *model = treeModel(m_role); model && !model->markedNodes().isEmpty()) {
        const QVector<QList<QModelIndex>> byLevel = model->nodesByLevel(QModelIndex());
        routes = int(byLevel[NodeLevel::Route].size());
        points = int(byLevel[NodeLevel::Point].size());
        // The measurements from the tables: the tree may not have read them.
        measurements = int(shownMeasurementsBelow(m_role, QModelIndex()).size());
    }
    QVector<DeviceRecord> records;
    {
        m_deviceBusy = true;
        const auto idle = qScopeGuard([this] { m_deviceBusy = false; });
        SerialLink link(&progress(), [] { QCoreApplication::processEvents(); });
        DeviceManager devices(link, settings().ComPort, settings().BaudRate);
        records = devices.scan(settings().DeviceKindMask);
    }
    DeviceInfoWindow window(deviceInformation(records, routes, points, measurements), this);
    window.exec();
}

void MainWindow::readInstrument(bool routesOnly, const QString &knownFolder)
{
    if (m_deviceBusy || m_transferRunning)
        return;
    SerialLink link(&progress(), [] { QCoreApplication::processEvents(); });
    DeviceManager devices(link, settings().ComPort, settings().BaudRate);
    devices.scan(settings().DeviceKindMask);
    QString folder = knownFolder;
    const int chosen =
        DeviceChoiceDialog::chooseDevice(this, devices.foundNumbers(), false, folder, devices.serialAnalyserAbsence());
    if (chosen < 0)
        return;
    // A new read drops what the last one fetched, even one that cannot start.
    m_readState->clear();
    m_readState->releaseFiles();
    const std::unique_ptr<Instrument> instrument = devices.instrument(chosen, folder);
    if (!instrument)
        return;
    setTransferRunning(true);
    const auto transferEnded = qScopeGuard([this] { setTransferRunning(false); });
    WaitWindow *wait = WaitWindow::instance();
    ReadOutcome read;
    if (instrument->transport() == InstrumentTransport::SerialAnalyser) {
        m_deviceBusy = true;
        const auto idle = qScopeGuard([this] { m_deviceBusy = false; });
        if (wait)
            wait->showWait(tr("Establishing connection..."), 0,
                           WaitWindow::AnimatedPicture | WaitWindow::StopButton | WaitWindow::ProgressBar);
        read = DeviceManager::read(*instrument, *m_readState, {});
        if (wait) {
            // Let the bar run to its end before the window closes.
            const int from = wait->position(), to = wait->maximum();
            for (int i = 1; i <= 120; ++i)
                wait->setPosition(from + (to - from) * i / 120);
            wait->hideWait();
        }
    } else {
        // Reset before the window shows: a Stop pressed from then on counts.
        EventPassingProgress scanProgress(progress());
        if (wait)
            wait->showWait(tr("Scanning directories"), 0,
                           WaitWindow::AnimationBandFlag | WaitWindow::StopButton | WaitWindow::ProgressBar);
        ReadRequest request;
        request.files = routesOnly ? InstrumentFiles::Routes : InstrumentFiles::Measurements;
        request.progress = &scanProgress;
        request.filesFound = [this](int files) {
            if (files <= 0)
                return;
            Log::append(QStringLiteral("Read device started"));
            setStatusText(tr("Data loading"));
        };
        read = DeviceManager::read(*instrument, *m_readState, request);
        for (const QString &w : std::as_const(read.warnings))
            Log::append(w);
        if (wait)
            wait->hideWait();
        if (scanProgress.isCancelled()) {
            // Stopped: a part of the files is not a read; the device tree stays as it was.
            m_readState->releaseFiles();
            Log::append(QStringLiteral("Read device interrupted by user"));
            MessageBox::information(this, tr("Data transferring was cancelled by user"));
            return;
        }
        if (read.nothingFound)
            return; // nothing to read: the device tree stays as it was
        Log::append(QStringLiteral("Read device successful"));
    }
    const int result = read.result;
    setMemorySource(m_readState->bufferWord());
    loadTree(DatabaseRole::Device, true);
    if (result == SerialLink::Success && m_readState->holdsNoData()) {
        MessageBox::information(this, ReadState::noDataText());
    } else if (result == SerialLink::Success) {
        QString routes;
        if (m_readState->imageValid() && InstrumentImport::findRoutesWithoutPath(m_readState->image(), &routes))
            MessageBox::information(this, tr("Data transferring successfully comleted. Found ") + routes
                                              + QStringLiteral("\r\n")
                                              + tr("Select workshop and push \"Place data\" button"));
        placeReadData(DatabaseRole::Device);
    } else if (result == SerialLink::Cancelled) {
        MessageBox::information(this, tr("Data transferring was cancelled by user"));
    } else {
        MessageBox::error(this, tr("Data recieve error: [%1]").arg(ReadState::errorText(result)));
    }
}

void MainWindow::writeToDevice()
{
    TreeContext *ctx = treeContext(m_role);
    if (!ctx || m_deviceBusy || m_transferRunning || !view(m_role).module->tablesOpen())
        return;
    const QVector<NodeRef> marks = batchNodes();
    if (marks.isEmpty())
        return;
    WriteOutcome outcome;
    {
        WaitWindowProgress shown(progress());
        SerialLink link(&shown, [] { QCoreApplication::processEvents(); });
        DeviceWritePrompt prompt(this);
        DeviceWriter writer(*ctx, link, &prompt, &shown);
        m_deviceBusy = true;
        setTransferRunning(true);
        const auto idle = qScopeGuard([this] {
            m_deviceBusy = false;
            setTransferRunning(false);
        });
        outcome = writer.writeData(marks);
    }
    setStatusText(QString());
    if (!outcome.message.isEmpty())
        MessageBox::show(this, outcome.kind, outcome.message, UserPrompt::Ok);
}

void MainWindow::saveBuffer()
{
    if (!m_readState->imageValid() || m_transferRunning)
        return;
    const QString file = QFileDialog::getSaveFileName(this, tr("Save buffer"), QString(), tr("All files (*)"));
    if (file.isEmpty())
        return;
    m_readState->saveBuffer(file);
}

void MainWindow::loadBuffer()
{
    // The image may still be filling.
    if (m_transferRunning)
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Load buffer"), QString(), tr("All files (*)"));
    if (file.isEmpty())
        return;
    const UserPrompt::Button answer =
        MessageBox::show(this, UserPrompt::Kind::Confirmation,
                         tr("Is this data buffer saved from device wich software date later then 01/01/2008?"),
                         UserPrompt::Yes | UserPrompt::No | UserPrompt::Cancel);
    if (answer == UserPrompt::Cancel)
        return;
    // Loading a buffer is not the read command: the files of a drive read stay.
    BufferFile(file, answer == UserPrompt::Yes).read(*m_readState, {});
    setMemorySource(m_readState->bufferWord());
    QString routes;
    if (InstrumentImport::findRoutesWithoutPath(m_readState->image(), &routes))
        MessageBox::information(this, tr("Data transferring successfully comleted. Found ") + routes
                                          + QStringLiteral("\r\n")
                                          + tr("Select workshop and push \"Place data\" button"));
    placeReadData(DatabaseRole::Device);
}

void MainWindow::placeReadData(DatabaseRole role)
{
    TdmData *module = this->module(role);
    if (!module)
        return;
    if (!module->tablesOpen())
        loadTree(role, true);
    if (!module->tablesOpen() || (!m_readState->imageValid() && !m_readState->filesValid()))
        return;
    NodeTreeModel *model = treeModel(role);
    QModelIndex target = view(role).tree->currentIndex();
    if (!target.isValid())
        target = model->index(0, 0);
    // A placeholder stands for its parent: the plant and workshop there are the fallbacks
    // for routes without a path.
    while (target.isValid() && model->isPlaceholder(target))
        target = target.parent();
    ReadState::PlaceResult result;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        progress(); // a Stop of an earlier operation does not end this one
        result = m_readState->placeReadData(*treeContext(role), refOf(role, target), settings().NoiseReduction);
    }
    loadTree(role, false);
    if (!result.error.isEmpty() && !result.cancelled)
        MessageBox::error(this, result.error);
    else if (!result.warnings.isEmpty())
        MessageBox::warning(this, result.warnings.join(QLatin1Char('\n')));
}
