/*
 * Drives the one process-wide wait window: the constructor builds a top row (picture, text, Stop)
 * above an animation band and a progress bar, then registers itself as the instance. A mode made
 * of flag bits decides which parts are visible and what fixed height the window gets. showWait
 * appears at once, while showWaitAfter only starts a timer that appearIfDue checks on every text,
 * position or maximum change. Progress repaints are limited to one frame per kProgressFrameMs, and
 * events are pumped from setText and step so Stop can be pressed while work blocks the event loop.
 * hideWait restores the busy cursor and cancels a pending appearance.
 */
#include "base/ui/WaitWindow.h"

#include "base/ui/AnimationBand.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Set by the constructor. The destructor clears it only if it still points at the window being
// destroyed, so a newer window keeps its registration.
WaitWindow *g_instance = nullptr;
}

WaitWindow *WaitWindow::instance() { return g_instance; }

WaitWindow::WaitWindow(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setFixedWidth(403);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(2, 2, 2, 2);
    frame->setSpacing(0);

    m_topRow = new QWidget(this);
    m_topRow->setFixedHeight(31);
    auto *row = new QHBoxLayout(m_topRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_picture = new AnimationBand(true, m_topRow);
    m_text = new QLabel(m_topRow);
    QFont f = m_text->font();
    f.setPointSize(f.pointSize() + 1);
    m_text->setFont(f);
    m_text->setMinimumWidth(272);
    m_stop = new QPushButton(m_topRow);
    m_stop->setObjectName(QStringLiteral("btnStop"));
    row->addWidget(m_picture);
    row->addWidget(m_text, 1);
    row->addWidget(m_stop);
    frame->addWidget(m_topRow);

    m_band = new AnimationBand(false, this);
    frame->addWidget(m_band);
    m_progress = new QProgressBar(this);
    m_progress->setFixedHeight(10);
    m_progress->setTextVisible(false);
    m_progress->setMinimum(0);
    frame->addWidget(m_progress);

    connect(m_stop, &QPushButton::clicked, this, &WaitWindow::stopClicked);
    retranslateUi();
    // m_mode starts at -1, so mode 0 differs and layoutForMode really runs, hiding every optional
    // part and fixing the height at 35.
    setMode(0);
    g_instance = this;
}

WaitWindow::~WaitWindow()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (m_busyCursor)
        QGuiApplication::restoreOverrideCursor();
}

void WaitWindow::retranslateUi() { m_stop->setText(tr("Stop")); }

void WaitWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void WaitWindow::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    layoutForMode();
}

void WaitWindow::layoutForMode()
{
    m_picture->setVisible(m_mode & AnimatedPicture);
    m_stop->setVisible(m_mode & StopButton);
    m_band->setVisible(m_mode & AnimationBandFlag);
    m_progress->setVisible(m_mode & ProgressBar);
    // 31 for the top row plus 4 for the two-pixel frame margins. For example, mode
    // StopButton|ProgressBar (20) gives 35 + 10 = 45.
    int height = 31 + 4;
    if (m_mode & AnimationBandFlag)
        height += 60;
    if (m_mode & ProgressBar)
        height += 10;
    setFixedHeight(height);
    // Animations run only while the window is visible, which is why appear calls this again after
    // show().
    m_picture->setRunning(isVisible() && (m_mode & AnimatedPicture));
    m_band->setRunning(isVisible() && (m_mode & AnimationBandFlag) && m_band->kind() != AnimationBand::None);
}

void WaitWindow::showWait(const QString &text, int maximum, int mode)
{
    // An immediate show cancels any delayed appearance still pending.
    m_pendingSince.invalidate();
    setMode(mode);
    appear();
    prepare(text, maximum);
}

void WaitWindow::showWaitAfter(int delayMs, const QString &text, int maximum, int mode)
{
    if (isVisible()) {
        showWait(text, maximum, mode);
        return;
    }
    setMode(mode);
    // With delayMs 0 the window still appears at once, because prepare's setText calls appearIfDue
    // and the elapsed time is already at least 0.
    m_showDelayMs = delayMs;
    m_pendingSince.start();
    prepare(text, maximum);
}

void WaitWindow::appear()
{
    m_pendingSince.invalidate();
    // Centred using the fixed size that layoutForMode set before this call.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    layoutForMode();
}

void WaitWindow::appearIfDue()
{
    // An invalid timer means no delayed window is pending, so after showWait or hideWait this does
    // nothing.
    if (m_pendingSince.isValid() && m_pendingSince.elapsed() >= m_showDelayMs) {
        appear();
        ++m_repaints;
        repaint();
        m_lastFrame.start();
    }
}

void WaitWindow::prepare(const QString &text, int maximum)
{
    // Without a Stop button nothing can be done but wait: show the busy cursor.
    const bool wantBusy = !(m_mode & StopButton);
    if (wantBusy && !m_busyCursor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_busyCursor = true;
    } else if (!wantBusy && m_busyCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    m_progress->setMinimum(0);
    // Negative maxima are clamped to 0, and the value is reset so each new operation starts from
    // an empty bar.
    m_progress->setMaximum(qMax(0, maximum));
    m_progress->setValue(0);
    setText(text);
}

void WaitWindow::hideWait()
{
    // Invalidating here keeps a pending showWaitAfter from making the window appear on a later
    // setText.
    m_pendingSince.invalidate();
    m_picture->setRunning(false);
    m_band->setRunning(false);
    if (m_busyCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    hide();
}

void WaitWindow::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers); }

void WaitWindow::setText(const QString &text)
{
    appearIfDue();
    // Only a changed text repaints at once and restarts the frame timer, but events are processed
    // on every call.
    if (text != m_text->text()) {
        m_text->setText(text);
        ++m_repaints;
        repaint();
        m_lastFrame.start();
    }
    processEvents();
}

bool WaitWindow::paintProgressFrame()
{
    // Between frames the bar's own update request waits for the next event processing.
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < kProgressFrameMs)
        return false;
    m_lastFrame.start();
    ++m_repaints;
    repaint();
    return true;
}

bool WaitWindow::showPosition(int position)
{
    appearIfDue();
    // A position past the maximum raises the maximum instead of being clipped.
    if (position > m_progress->maximum())
        m_progress->setMaximum(position);
    m_progress->setValue(position);
    return paintProgressFrame();
}

void WaitWindow::setPosition(int position)
{
    if (position != m_progress->value())
        showPosition(position);
}

void WaitWindow::setMaximum(int maximum)
{
    if (maximum == m_progress->maximum())
        return;
    m_progress->setMaximum(qMax(0, maximum));
    appearIfDue();
    paintProgressFrame();
}

// Advances by one. processEvents runs only when a frame was painted, so with 40 ms frames events
// are handled at most about 25 times a second, however fast the steps come.
void WaitWindow::step()
{
    // Events (the Stop button, the picture) are processed once a frame as well.
    if (showPosition(m_progress->value() + 1))
        processEvents();
}

void WaitWindow::setAnimation(int kind)
{
    m_band->setKind(kind);
    // Same running rule as layoutForMode: a kind of None never runs, even when the band is
    // visible.
    m_band->setRunning(isVisible() && (m_mode & AnimationBandFlag) && m_band->kind() != AnimationBand::None);
}

QString WaitWindow::text() const { return m_text->text(); }
int WaitWindow::position() const { return m_progress->value(); }
int WaitWindow::maximum() const { return m_progress->maximum(); }

void WaitWindow::stopClicked()
{
    // QPointer becomes null once the target is destroyed, so a press then posts nothing. Qt takes
    // ownership of the posted event.
    if (m_cancelTarget)
        QCoreApplication::postEvent(m_cancelTarget, new QEvent(QEvent::Type(CancelEventType)));
}
