#pragma once

#include <QWidget>

class QTimer;

// The animations of the wait window: a turning bearing (the small picture) or one of the
// standard busy scenes (searching, copying, deleting...) drawn in the wide band.
class AnimationBand : public QWidget
{
    Q_OBJECT
public:
    enum Kind {
        None = 0,
        SearchFolder,
        SearchFile,
        SearchComputer,
        CopyFiles,
        CopyFile,
        RecycleFile,
        EmptyRecycle,
        DeleteFile
    };

    explicit AnimationBand(bool smallPicture, QWidget *parent = nullptr);
    void setKind(int kind);
    int kind() const { return m_kind; }
    void setRunning(bool running);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBearing(QPainter &p);
    void paintScene(QPainter &p);

    bool m_small;
    int m_kind = None;
    int m_frame = 0;
    QTimer *m_timer;
};
