#pragma once

#include "views/TrendStack.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The FFT stack drawn as a perspective projection with QPainter (no OpenGL, so it draws on
// the offscreen platform and over remote displays). Each spectrum is a filled profile drawn
// back to front, so that front spectra hide what lies behind them. The stack is drawn into
// a cached picture; moving the cursor only draws the cursor over it.
class StackCanvas : public QWidget
{
    Q_OBJECT
public:
    struct View {
        int zoom = 100;      // percent, 1 ... 500
        int rotation = 345;  // degrees, 270 ... 360 (360: seen from the front)
        int elevation = 345; // degrees, 270 ... 360 (360: seen level)
        int vertical = 0;    // offsets in pixels, -1500 ... 1500
        int horizontal = 0;
    };

    explicit StackCanvas(QWidget *parent = nullptr);

    void setData(const TrendStack::Built *built, const QVector<QColor> &colors);
    void setActive(const QVector<bool> &active);
    void setView(const View &view);
    const View &view() const { return m_view; }
    void setLogY(bool on);
    void setLogX(bool on);
    void setCursorIndex(int index);
    void setAxisTitles(const QString &x, const QString &y);
    // Drops the cached picture (the data changed in place).
    void invalidate();

    // The frequency under a widget position, read on the front spectrum's plane.
    double frequencyAt(const QPoint &pos) const;
    // Where a value of member k lands on the widget (for tests and the picture).
    QPointF project(int member, double hz, double value) const;
    // Paints the stack and the cursor onto any device (the window, a saved picture).
    void paintStack(QPainter &p, const QSize &size) const;

Q_SIGNALS:
    void mouseFrequency(double hz, bool leftButton);
    void doubleClickedAt(double hz);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Frame {
        double xMin = 0, xMax = 1, yMin = 0, yMax = 1;             // axis ranges (log10 on a log axis)
        double scale = 1, ox = 0, oy = 0;                          // fits the stack's box into the widget
        double cosTurn = 1, sinTurn = 0, cosRise = 1, sinRise = 0; // the turn and the elevation
    };
    Frame frame(const QSize &size) const;
    // The projection before it is fitted to the widget.
    QPointF rawProject(const Frame &f, double depth, double hz, double value) const;
    QPointF projectAt(const Frame &f, const QSize &size, double depth, double hz, double value) const;
    double depthOf(int member) const;
    void drawStack(QPainter &p, const QSize &size) const;
    void drawCursor(QPainter &p, const QSize &size) const;

    const TrendStack::Built *m_built = nullptr;
    QVector<QColor> m_colors;
    QVector<bool> m_active;
    View m_view;
    bool m_logX = false, m_logY = false;
    int m_cursor = 0;
    QString m_xTitle, m_yTitle;
    mutable QPixmap m_cache;
};
