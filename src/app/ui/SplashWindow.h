#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;
class QTimer;

// The splash window shown while the program starts: borderless, 368 x 246 at (100, 100),
// a picture with a turning bearing. Start-up repaints it explicitly after each step,
// since no events are processed before the message loop runs.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    // Advances the animation and paints at once.
    void step();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything but the turning balls, drawn once: antialiased strokes are costly.
    void paintStill(QPainter &p);

    QPixmap m_still;
    int m_angle = 0;
    QTimer *m_timer;
};
