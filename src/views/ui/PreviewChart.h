#pragma once

#include "views/PreviewSeries.h"
#include "views/ui/Chart.h"

#include <QPointer>

class GraphSession;
class QAction;
class QMenu;

// The data panel's chart: draws the series of PreviewSeries (bars, stairs, lines, the
// phase markers and the mask) and offers zoom from its pop-up. The graph window borrows
// it while it is open ("Open graph" in the pop-up) and gives it back neutral; meanwhile
// the chart draws what the window's session builds.
class PreviewChart : public QCustomPlot
{
    Q_OBJECT
public:
    explicit PreviewChart(QWidget *parent = nullptr);

    // Replaces whatever is drawn. typeCode selects the axis rules of the zoom (time
    // functions may go below 0).
    void draw(const PreviewSeries::Chart &chart, MeasurementType type);
    // Removes every series, marker and title; redraws unless the caller draws next.
    void clearChart(bool redraw = true);
    bool isEmpty() const { return m_type == MeasurementType::Nothing; }
    // Draws the series of session whenever it builds them (GraphSession::Levels); null
    // stops following.
    void follow(const GraphSession *session);

    // Zoom to 120 % / 80 % around the middle; 100 % shows everything again.
    void zoomIn();
    void zoomOut();
    void zoom100();

    // Label texts: the X value of a point mark ("0.#####") and of an axis label taken from
    // the series values ("0.#").
    static QString markText(double x);
    static QString axisLabelText(double x);

    // The chart's tag (0 in the preview).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // While on, the chart's own redraws are queued and coalesce into one on the next pass
    // of the event loop (the graph window changes many things at once).
    void setQueuedReplots(bool on) { m_queuedReplots = on; }
    // Redraws the chart's buffers now (the widget is painted with the window's next paint,
    // once, rather than on every redraw), or queued while queued replots are on.
    void refresh();

    // The phase markers (vertical lines) shown or hidden.
    void setPhaseMarkersVisible(bool visible);

    QMenu *popup() const { return m_popup; }
    QAction *openGraphAction() const { return m_openGraph; }
    // The plottable drawing a series index, or null when that series is empty.
    QCPAbstractPlottable *seriesPlottable(int index) const { return m_plottables.value(index); }
    void retranslateUi();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reset();
    void zoomBy(double percent);
    // After any zoom: a horizontal minimum of at least 0 and a span of at least 0.001; the
    // same for the vertical axis except for time functions.
    void clampAxes();
    // Values that may lie below zero: the axis is not held at 0.
    bool signedValues() const;
    void setTitles(const QString &title, const QString &footer);
    // Before a redraw at another size: the paint buffers of the size before are kept and
    // those of the new size taken back when they were kept (the chart moves between the
    // data panel and the graph window at every opening and closing).
    void swapPaintBuffers();

    QMenu *m_popup;
    QAction *m_zoomIn, *m_zoomOut, *m_zoom100, *m_openGraph;
    QCPTextElement *m_title = nullptr;
    QCPTextElement *m_footer = nullptr;
    QHash<int, QCPAbstractPlottable *> m_plottables;
    QList<QCPAbstractItem *> m_phaseMarkers;
    MeasurementType m_type = MeasurementType::Nothing;
    int m_tag = 0;
    bool m_queuedReplots = false;
    QList<QSharedPointer<QCPAbstractPaintBuffer>> m_sparePaintBuffers;
    QPointer<const GraphSession> m_session;
    QMetaObject::Connection m_sessionConnection;
};
