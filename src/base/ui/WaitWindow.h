#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class AnimationBand;
class QLabel;
class QProgressBar;
class QPushButton;

// The shared wait window of long operations: status text, an optional animated picture,
// a Stop button, an animation band and a progress bar, chosen by the mode flags. Stop
// does not interrupt anything itself: it posts the cancel event to the registered target,
// which clears the flags that running operations poll.
class WaitWindow : public QWidget
{
    Q_OBJECT
public:
    enum ModeFlag { AnimatedPicture = 2, StopButton = 4, AnimationBandFlag = 8, ProgressBar = 16 };
    // Event type posted to the cancel target when Stop is pressed.
    static constexpr int CancelEventType = 1124;

    explicit WaitWindow(QWidget *parent = nullptr);
    ~WaitWindow() override;

    // The process's wait window (null before start-up created it).
    static WaitWindow *instance();

    void showWait(const QString &text, int maximum, int mode);
    // As showWait, but the window appears only if the work still runs after delayMs (looked
    // at with each text, step or position): work that ends sooner shows no window at all.
    void showWaitAfter(int delayMs, const QString &text, int maximum, int mode);
    void hideWait();
    void setText(const QString &text);
    void setPosition(int position);
    void setMaximum(int maximum);
    void step();
    void setAnimation(int kind);
    // Shown, or waiting to appear (showWaitAfter): the work reports to this window.
    bool isShowing() const { return isVisible() || m_pendingSince.isValid(); }

    QString text() const;
    int position() const;
    int maximum() const;
    int mode() const { return m_mode; }
    void setMode(int mode);
    void setCancelTarget(QObject *target) { m_cancelTarget = target; }
    // How many times the window repainted for a changed text or progress (tests).
    int repaintCount() const { return m_repaints; }
    QPushButton *stopButton() const { return m_stop; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void stopClicked();
    void retranslateUi();
    void layoutForMode();
    void processEvents();
    // Repaints for a progress change unless the last frame is younger than
    // kProgressFrameMs (a repaint per step would cost more than short work itself);
    // true when it painted.
    bool paintProgressFrame();
    bool showPosition(int position);
    void prepare(const QString &text, int maximum);
    void appear();
    void appearIfDue();

    static constexpr int kProgressFrameMs = 40;
    QElapsedTimer m_lastFrame;
    QElapsedTimer m_pendingSince; // valid while a delayed window waits to appear
    int m_showDelayMs = 0;
    int m_mode = -1;
    int m_repaints = 0;
    bool m_busyCursor = false;
    QPointer<QObject> m_cancelTarget;
    QWidget *m_topRow;
    AnimationBand *m_picture;
    QLabel *m_text;
    QPushButton *m_stop;
    AnimationBand *m_band;
    QProgressBar *m_progress;
};
