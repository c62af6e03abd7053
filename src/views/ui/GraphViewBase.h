#pragma once

#include "base/ui/ToolWindow.h"
#include "views/GraphCursor.h"

#include <QPointer>

class QAction;
class QCPItemLine;
class QCPItemRect;
class QCPLayer;
class QCustomPlot;
class QLabel;
class QMenu;
class QToolButton;

// The base of the graph views (the graph window, later the trend views): a borrowed chart
// in the middle, a cursor cross moved with the arrow keys, the buttons and double-clicks,
// X/Y readouts, a selection band dragged with the left button and its overall level, zoom,
// logarithmic axes, grid, legend, and the save-picture and print commands. Subclasses say
// what a line is (lineX/lineY) and draw their own markers in refreshCursor.
class GraphViewBase : public ToolWindow
{
    Q_OBJECT
public:
    explicit GraphViewBase(const QString &className, QWidget *parent = nullptr);
    ~GraphViewBase() override;

    QCustomPlot *chart() const { return m_chart; }
    const GraphCursor &cursor() const { return *m_cursor; }
    double bandStart() const { return m_bandStart; }
    double bandEnd() const { return m_bandEnd; }
    double bandLevel() const { return m_bandLevel; }
    bool logX() const { return m_logX; }
    bool logY() const { return m_logY; }
    QToolBar *pointerToolBar() const { return m_pointer; }
    QLabel *xReadout() const { return m_xReadout; }
    QLabel *yReadout() const { return m_yReadout; }
    QLabel *bandReadout() const { return m_bandReadout; }
    // Range of the shown data.
    double minX() const { return m_minX; }
    double maxX() const { return m_maxX; }
    // Queues a full redraw; several requests before the event loop runs make one.
    void requestReplot();

    // Cursor operations (also what the keys, buttons and double-clicks call).
    void setCursorPosition(double position);
    void setCursorIndex(int index);
    void moveCursor(double delta);
    void setBandStart(double x);
    void setBandEnd(double x);
    // Writes the chart to a picture file (extension decides the format; none: PNG).
    // Errors are shown to the user; returns the name written or an empty string.
    QString savePictureTo(const QString &fileName);

    virtual void zoomIn();
    virtual void zoomOut();
    virtual void zoom100();

protected:
    // Once every toolbar is added: their bevels are drawn once per look and size, then
    // copied (the window is painted whole at every opening).
    void keepToolBarBevels();
    // Takes the chart into the window and routes its keys and mouse to the window;
    // releaseChart undoes that and hands the chart back unparented.
    void borrowChart(QCustomPlot *chart);
    QCustomPlot *releaseChart();
    // The layer the cursor, markers and band live on, replotted on its own.
    QCPLayer *overlay() const { return m_overlay; }
    // Re-creates the cursor and band items (after the chart was cleared and redrawn).
    void createOverlay();
    void removeOverlay();
    // Redraws the overlay layer alone (the cursor and markers moved), unless a full redraw
    // is due anyway.
    void replotOverlay();
    // Range of the shown data, the point count and the value range.
    void setDataRange(double minX, double maxX, double minValue, double maxValue);
    void setPointCount(int count);
    double valueMax() const { return m_valueMax; }
    double valueMin() const { return m_valueMin; }
    void setCursorStep(double step) { m_cursor->setStep(step); }
    // The cursor is kept by whoever holds the data (a view's own until then).
    void setCursorModel(GraphCursor *cursor) { m_cursor = cursor ? cursor : &m_ownCursor; }
    void setLogXFlag(bool on);
    void setLogYFlag(bool on);
    // Back to the whole range (undoing the zoom resets the band).
    void resetBand();
    // The band level again, for the band as it is (after the levels changed).
    void recomputeBandLevel();
    void resetCursor(int count);

    // What a subclass defines: X and Y of a line (index 0 ... count - 1).
    virtual double lineX(int index) const = 0;
    virtual double lineY(int index) const = 0;
    // The overall level of the band (default 0).
    virtual double computeBandLevel() const { return 0; }
    // Text of an X value in the readouts.
    virtual QString xText(double x) const;
    // Draws the cross at the cursor line and updates the readouts; subclasses add markers.
    virtual void refreshCursor();
    // Keys besides the arrows; returns whether the key was used.
    virtual bool extraKey(int key, Qt::KeyboardModifiers modifiers);
    // The line under a chart X for a double-click (-1: none).
    virtual int lineAtChartX(double x) const;
    virtual void logXChanged();
    virtual void logYChanged();
    virtual void savePicture();
    virtual void print();
    // Enables the commands that need data (print, save, log axes, cursor, zoom).
    virtual void updateEnabling();

    bool eventFilter(QObject *watched, QEvent *event) override;

    QAction *m_zoomIn, *m_zoomOut, *m_zoom100;
    QAction *m_logXAction, *m_logYAction;
    QToolButton *m_logButton;
    QAction *m_grid, *m_legend, *m_savePicture, *m_print;
    QToolButton *m_back, *m_forward;

private:
    void showGrid(bool on);
    void cursorIndexChanged();

    QPointer<QCustomPlot> m_chart;
    // Where the chart sat in this window when it was last given back.
    QRect m_chartGeometry;
    QCPLayer *m_overlay = nullptr;
    QCPItemLine *m_crossV = nullptr, *m_crossH = nullptr;
    QCPItemRect *m_band = nullptr;
    QToolBar *m_pointer;
    QLabel *m_xReadout, *m_yReadout, *m_bandReadout;
    GraphCursor m_ownCursor;
    GraphCursor *m_cursor = &m_ownCursor;
    double m_minX = 0, m_maxX = 0, m_valueMax = 0, m_valueMin = 0;
    double m_bandStart = 0, m_bandEnd = 0, m_bandLevel = 0;
    bool m_logX = false, m_logY = false;
    bool m_replotPending = false;
    int m_savedInteractions = 0;
    Qt::FocusPolicy m_savedFocus = Qt::NoFocus;
};
