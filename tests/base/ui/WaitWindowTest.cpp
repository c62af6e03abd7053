/*
 * Qt Test cases for WaitWindow. Its mode flags decide which of a stop button, an animation band
 * and a progress bar appear, and so its height, while the width stays fixed. The wait cursor is
 * set only when there is no stop button, and hideWait removes it. showWaitAfter delays showing:
 * steps and text are kept while the window is hidden, a later step shows it, and hideWait drops
 * any pending show. The stop button posts a cancel event to the object set by setCancelTarget;
 * with no target set, nothing arrives.
 */
#include "base/ui/WaitWindow.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class WaitWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modesDecideElementsAndHeight()
    {
        WaitWindow wait;
        struct Case {
            int mode;
            bool stop;
            int height;
        } cases[] = {
            {WaitWindow::StopButton | WaitWindow::ProgressBar, true, 31 + 4 + 10},
            {WaitWindow::AnimationBandFlag | WaitWindow::ProgressBar, false, 31 + 4 + 60 + 10},
            {WaitWindow::AnimationBandFlag, false, 31 + 4 + 60},
        };
        // One window serves every case, so each showWait must fully replace the previous mode.
        for (const Case &c : cases) {
            wait.showWait(QStringLiteral("x"), 5, c.mode);
            QCOMPARE(wait.stopButton()->isVisible(), c.stop);
            QCOMPARE(wait.height(), c.height);
            QCOMPARE(wait.width(), 403);
            wait.hideWait();
        }
    }

    void busyCursorOnlyWithoutStop()
    {
        WaitWindow wait;
        wait.showWait(QStringLiteral("a"), 0, WaitWindow::StopButton | WaitWindow::ProgressBar);
        // No override cursor while a stop button is shown.
        QVERIFY(!QGuiApplication::overrideCursor());
        wait.hideWait();
        wait.showWait(QStringLiteral("a"), 0, WaitWindow::AnimationBandFlag | WaitWindow::ProgressBar);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        wait.hideWait();
        // hideWait leaves no override cursor behind.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void sameTextRepaintsOnce()
    {
        WaitWindow wait;
        wait.showWait(QStringLiteral("first"), 3, WaitWindow::ProgressBar);
        const int before = wait.repaintCount();
        wait.setText(QStringLiteral("second"));
        // Setting the same text again must not repaint, so only the first change counts.
        wait.setText(QStringLiteral("second"));
        QCOMPARE(wait.repaintCount(), before + 1);
        wait.step();
        wait.step();
        // Position counts steps from 0.
        QCOMPARE(wait.position(), 2);
        wait.hideWait();
    }

    void delayedWindowAppearsOnlyForLongWork()
    {
        WaitWindow wait;
        // Short work: steps reach the window, which never appears.
        wait.showWaitAfter(60000, QStringLiteral("Opening"), 10, WaitWindow::ProgressBar);
        // isShowing is true from the call on, while isVisible stays false until the delay has
        // passed.
        QVERIFY(wait.isShowing());
        wait.step();
        wait.step();
        QVERIFY(!wait.isVisible());
        QCOMPARE(wait.position(), 2);
        QCOMPARE(wait.text(), QStringLiteral("Opening"));
        wait.hideWait();
        QVERIFY(!wait.isShowing());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Long work: the first step after the delay shows it, with the progress so far.
        wait.showWaitAfter(50, QStringLiteral("Loading"), 10, WaitWindow::ProgressBar);
        wait.step();
        // The delay passes between the two steps.
        QTest::qWait(80);
        wait.step();
        QVERIFY(wait.isVisible());
        QCOMPARE(wait.position(), 2);
        // The height follows the mode given to showWaitAfter.
        QCOMPARE(wait.height(), 31 + 4 + 10);
        wait.hideWait();
        // A delayed call to a window already shown keeps it shown.
        wait.showWait(QStringLiteral("a"), 0, WaitWindow::ProgressBar);
        // A delayed call on a window that is already visible does not hide it to wait again.
        wait.showWaitAfter(60000, QStringLiteral("b"), 0, WaitWindow::ProgressBar);
        QVERIFY(wait.isVisible());
        wait.hideWait();
        // Nothing left pending: a step after hiding shows nothing.
        QTest::qWait(60);
        wait.step();
        QVERIFY(!wait.isVisible());
    }

    void stopPostsCancelEventToTarget()
    {
        struct Target : QObject {
            int cancels = 0;
            bool event(QEvent *e) override
            {
                // CancelEventType is a custom event number, cast to QEvent::Type for the
                // comparison.
                if (e->type() == QEvent::Type(WaitWindow::CancelEventType))
                    ++cancels;
                return QObject::event(e);
            }
        } target;
        WaitWindow wait;
        wait.showWait(QStringLiteral("x"), 0, WaitWindow::StopButton);
        QTest::mouseClick(wait.stopButton(), Qt::LeftButton);
        // The event is posted, so it arrives only once the event loop runs.
        QCoreApplication::processEvents();
        // The click came before a target was set, so nothing reached the target.
        QCOMPARE(target.cancels, 0);
        wait.setCancelTarget(&target);
        QTest::mouseClick(wait.stopButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(target.cancels, 1);
        // Stop only requests cancellation; the window stays visible.
        QVERIFY(wait.isVisible());
    }
};

QTEST_MAIN(WaitWindowTest)
#include "WaitWindowTest.moc"
