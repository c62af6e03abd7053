#pragma once

// The cursor of a graph view: a position in line units over count lines, the line it
// selects (half-down rounding) and the step of one move.
class GraphCursor
{
public:
    // Back to line 0 with step 1 over count lines.
    void reset(int count);
    int count() const { return m_count; }
    double position() const { return m_position; }
    int index() const { return m_index; }
    double step() const { return m_step; }
    void setStep(double step) { m_step = step > 0 ? step : 1.0; }

    // Takes a position 0 <= position < count that differs from the current one; returns
    // whether it did.
    bool setPosition(double position);
    // Moves by delta: below 0 stops at 0; past the last line the cursor stays.
    bool moveBy(double delta);

    // The step while harmonics are shown with count h > 0 is 1/h, so that the h-th
    // harmonic moves by one line; otherwise 1.
    static double harmonicStep(bool harmonicsShown, int h) { return harmonicsShown && h > 0 ? 1.0 / h : 1.0; }

private:
    int m_count = 0;
    double m_position = 0;
    int m_index = 0;
    double m_step = 1;
};
