/*
 * Wraps another ProgressReporter and forwards every call to it. The first setText or setMaximum
 * also shows the shared wait window. The destructor hides that window only if this object showed
 * it. The wrapped reporter is held by reference, so it must outlive this object.
 */
#pragma once

#include "base/ProgressReporter.h"
#include "base/ui/WaitWindow.h"

// The progress of a long command: the wait window (with Stop) appears with the first text
// the operation reports and closes at the end.
class WaitWindowProgress : public ProgressReporter
{
public:
    explicit WaitWindowProgress(ProgressReporter &inner) : m_inner(inner) {}
    ~WaitWindowProgress() override
    {
        // If the wait window never appeared, because no instance existed or nothing was reported,
        // there is nothing to hide.
        if (m_shown)
            if (WaitWindow *wait = WaitWindow::instance())
                wait->hideWait();
    }
    void setText(const QString &text) override
    {
        show(text);
        m_inner.setText(text);
    }
    void setMaximum(int maximum) override
    {
        // An operation that sets a maximum before any text still gets the window, at first with
        // empty text.
        show(QString());
        m_inner.setMaximum(maximum);
    }
    void setPosition(int position) override { m_inner.setPosition(position); }
    void step() override { m_inner.step(); }
    int position() const override { return m_inner.position(); }
    bool isCancelled() const override { return m_inner.isCancelled(); }
    void withdrawCancel() override { m_inner.withdrawCancel(); }

private:
    void show(const QString &text)
    {
        WaitWindow *wait = WaitWindow::instance();
        // m_shown stays false while no wait window instance exists, so a later call tries again.
        if (m_shown || !wait)
            return;
        m_shown = true;
        wait->showWait(text, 0, WaitWindow::AnimatedPicture | WaitWindow::StopButton | WaitWindow::ProgressBar);
    }

    ProgressReporter &m_inner;
    bool m_shown = false;
};
