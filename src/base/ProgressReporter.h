#pragma once

#include <QString>

// How long core operations report progress and learn that the user pressed Stop.
// The wait window implements it in the desktop program, the command-line tool prints,
// tests record. All calls come from the thread that runs the operation.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;

    virtual void setText(const QString &text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void step() { setPosition(position() + 1); }
    virtual int position() const = 0;
    // True once the user asked to stop; the operation ends at its next safe point.
    virtual bool isCancelled() const = 0;
    // Takes back a Stop the user then declined when asked: the operation goes on and a
    // later Stop counts again. A reporter that cannot take it back keeps reporting it.
    virtual void withdrawCancel() {}
};

// A reporter that shows nothing and is never cancelled; for callers without a window.
class NullProgress : public ProgressReporter
{
public:
    void setText(const QString &) override {}
    void setMaximum(int) override {}
    void setPosition(int p) override { m_position = p; }
    int position() const override { return m_position; }
    bool isCancelled() const override { return false; }

private:
    int m_position = 0;
};
