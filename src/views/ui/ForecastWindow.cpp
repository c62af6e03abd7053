/*
 * Shows a series of values against their days, the fitted trend from forecastTrend, the two typed
 * limits and the day the trend reaches a limit, on a QCustomPlot chart with actions to refresh,
 * save and print it. The constructor builds the chart, toolbars and status bar, restores the last
 * limits from QSettings and draws once. redraw parses the limits, replaces m_forecast and rebuilds
 * every graph and item from scratch. Days become epoch seconds for the date ticker through chartX
 * and dayOf. closeEvent stores the limits and emits closed, which showModal waits on in a local
 * event loop.
 */
#include "views/ui/ForecastWindow.h"

#include "base/Texts.h"
#include "base/ui/MessageBox.h"

#include "views/ui/Chart.h"
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <cmath>

namespace {

// Settings prefix shared by the constructor's reads and closeEvent's writes of the two limit
// texts.
const QString kStorage = QStringLiteral("Settings/TfrmViewTrendGraph/");

// Chart X: seconds since the epoch, for the date ticker.
double chartX(double day) { return double(trendDate(day).toSecsSinceEpoch()); }
// Reverse of chartX; the qint64 cast drops any fraction of a second before the day number is
// taken.
double dayOf(double chartX) { return trendDayNumber(QDateTime::fromSecsSinceEpoch(qint64(chartX))); }

// The line is owned by the chart, so clearItems in redraw deletes it; head puts a spike arrow at
// its end point.
QCPItemLine *arrow(QCustomPlot *chart, const QColor &colour, bool head)
{
    auto *line = new QCPItemLine(chart);
    line->setPen(QPen(colour, 2));
    if (head)
        line->setHead(QCPLineEnding::esSpikeArrow);
    return line;
}

} // namespace

ForecastWindow::ForecastWindow(int parameter, const QString &names, const QVector<double> &days,
                               const QVector<double> &values, QWidget *parent, const QString &what)
    : ToolWindow(QStringLiteral("TfrmViewTrendGraph"), parent), m_names(names), m_what(what), m_days(days),
      m_values(values)
{
    setObjectName(QStringLiteral("ForecastWindow"));
    setWindowTitle(tr("Limit crossing date forecast"));
    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(QStringLiteral("forecastChart"));
    setCentralWidget(m_chart);
    // The ticker shows the date and the time on two lines under each tick.
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("dd.MM.yyyy\nhh:mm:ss"));
    m_chart->xAxis->setTicker(ticker);
    m_chart->yAxis->setLabel(Texts::modeUnit(parameter));
    // The title row is inserted only when what is given; row 0 pushes the axis rect below it.
    if (!what.isEmpty()) {
        m_chart->plotLayout()->insertRow(0);
        auto *title = new QCPTextElement(m_chart, what, QFont(font().family(), font().pointSize(), QFont::Bold));
        title->setObjectName(QStringLiteral("forecastTitle"));
        m_chart->plotLayout()->addElement(0, 0, title);
    }

    QToolBar *main = mainToolBar();
    main->addSeparator();
    QAction *refresh = main->addAction(tr("Refresh"), this, &ForecastWindow::redraw);
    refresh->setObjectName(QStringLiteral("acRefresh"));
    refresh->setToolTip(tr("Refresh picture"));
    QAction *save = main->addAction(tr("Save picture"), this, &ForecastWindow::savePicture);
    save->setObjectName(QStringLiteral("acSavePicture"));
    QAction *print = main->addAction(tr("Print"), this, &ForecastWindow::print);
    print->setObjectName(QStringLiteral("acPrint"));
    QToolBar *limits = addTool(QStringLiteral("tbLimits"), tr("Limits"));
    limits->addWidget(new QLabel(tr("Lower limit") + QLatin1Char(' '), limits));
    m_lower = new QLineEdit(limits);
    m_lower->setObjectName(QStringLiteral("edMinimum"));
    limits->addWidget(m_lower);
    limits->addWidget(new QLabel(QLatin1Char(' ') + tr("Upper limit") + QLatin1Char(' '), limits));
    m_upper = new QLineEdit(limits);
    m_upper->setObjectName(QStringLiteral("edMaximum"));
    limits->addWidget(m_upper);
    // Enter in either field redraws; redraw reports an unreadable limit itself.
    for (QLineEdit *e : {m_lower, m_upper}) {
        e->setMaximumWidth(90);
        connect(e, &QLineEdit::returnPressed, this, &ForecastWindow::redraw);
    }
    // The limits typed last time come back; the first time they are 0 and 10.
    QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
    m_lower->setText(s.value(kStorage + QStringLiteral("edMinimum.Text"), QStringLiteral("0")).toString());
    m_upper->setText(s.value(kStorage + QStringLiteral("edMaximum.Text"), QStringLiteral("10")).toString());

    m_startReadout = new QLabel(this);
    m_startReadout->setObjectName(QStringLiteral("lbStart"));
    m_endReadout = new QLabel(this);
    m_endReadout->setObjectName(QStringLiteral("lbEnd"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lbResult"));
    statusBar()->addWidget(m_startReadout);
    statusBar()->addWidget(m_endReadout);
    statusBar()->addPermanentWidget(m_result);
    // While the left button is held the hovered date goes to the end readout, otherwise to the
    // start readout, so a drag shows a start and an end date; the label is only set when its date
    // changes.
    connect(m_chart, &QCustomPlot::mouseMove, this, [this](QMouseEvent *event) {
        const QString text = trendDate(dayOf(m_chart->xAxis->pixelToCoord(event->position().x())))
                                 .toString(QStringLiteral("dd.MM.yyyy"));
        QLabel *label = (event->buttons() & Qt::LeftButton) ? m_endReadout : m_startReadout;
        if (label->text() != text)
            label->setText(text);
    });
    // Run once both toolbars exist, so the saved toolbar layout can apply to them.
    restoreToolBars();
    resize(900, 600);
    // First draw with the restored limits; unreadable stored text raises the error box before the
    // window is shown.
    redraw();
}

void ForecastWindow::showModal(QWidget *parent, int parameter, const QString &names, const QVector<double> &days,
                               const QVector<double> &values, const QString &what)
{
    // The window lives on the stack and is destroyed when this function returns, after the loop
    // ends.
    ForecastWindow window(parameter, names, days, values, parent, what);
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // closed is emitted only for an accepted close, so a refused close keeps the loop and the
    // window running.
    connect(&window, &ForecastWindow::closed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

bool ForecastWindow::redraw()
{
    bool okLower = false, okUpper = false;
    const double lower = m_lower->text().trimmed().toDouble(&okLower);
    const double upper = m_upper->text().trimmed().toDouble(&okUpper);
    if (!okLower || !okUpper) {
        // When both are bad, the lower field's text is the one reported.
        const QString bad = !okLower ? m_lower->text() : m_upper->text();
        MessageBox::error(
            this, tr("\"%1\" is not a valid number: type the limit as a decimal number, for example 4.5.").arg(bad));
        return false;
    }
    // Replaced only after both limits parse, so a bad limit leaves the previous forecast and chart
    // as they were.
    m_forecast = forecastTrend(m_days, m_values, lower, upper);
    const TrendForecast &f = m_forecast;
    m_chart->clearGraphs();
    m_chart->clearItems();
    QCPGraph *data = m_chart->addGraph();
    data->setName(tr("Data"));
    data->setPen(QPen(Qt::red, 2));
    data->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, Qt::red, Qt::red, 8));
    QVector<double> xs;
    for (double d : m_days)
        xs << chartX(d);
    data->setData(xs, m_values);
    // The trend arrow runs to the crossing day; when the trend is flat or already beyond a limit
    // there is no crossing ahead, so it stops at x1. The limit lines span the same x0..end.
    const double end = f.flat || f.alreadyBeyond ? f.x1 : f.crossing;
    QCPItemLine *trend = arrow(m_chart, QColor(0, 255, 0), true);
    trend->setObjectName(QStringLiteral("trendArrow"));
    trend->start->setCoords(chartX(f.x0), f.line.at(f.x0));
    trend->end->setCoords(chartX(end), f.line.at(end));
    // The lower limit line has no head, the upper one does.
    QCPItemLine *low = arrow(m_chart, QColor(0, 128, 0), false);
    low->start->setCoords(chartX(f.x0), lower);
    low->end->setCoords(chartX(end), lower);
    QCPItemLine *high = arrow(m_chart, QColor(0, 128, 0), true);
    high->start->setCoords(chartX(f.x0), upper);
    high->end->setCoords(chartX(end), upper);

    // The range covers the data span and the arrow's end; a span under one day is widened by a day
    // on each side, then 5% is added. Example: x0 = x1 = end = 100 gives 99..101, margin 0.1,
    // range 98.9..101.1.
    double xMin = std::min(f.x0, end), xMax = std::max(f.x1, end);
    if (xMax - xMin < 1) {
        xMin -= 1;
        xMax += 1;
    }
    const double margin = (xMax - xMin) * 0.05;
    m_chart->xAxis->setRange(chartX(xMin - margin), chartX(xMax + margin));
    // Both limits and every value are kept in view; the 1e-9 keeps the range non-empty when all of
    // them are equal.
    double yMin = std::min(lower, upper), yMax = std::max(lower, upper);
    for (double v : m_values) {
        yMin = std::min(yMin, v);
        yMax = std::max(yMax, v);
    }
    const double ym = (yMax - yMin) * 0.08 + 1e-9;
    m_chart->yAxis->setRange(yMin - ym, yMax + ym);
    const QString dateForm = QStringLiteral("dd.MM.yyyy");
    m_result->setText(f.flat ? tr("The trend is flat: no limit crossing.")
                      : f.alreadyBeyond
                          ? tr("Already beyond the limit since %1").arg(trendDate(f.beyondSince).toString(dateForm))
                          : tr("The limit is reached on %1").arg(trendDate(f.crossing).toString(dateForm)));
    m_chart->replot();
    return true;
}

void ForecastWindow::closeEvent(QCloseEvent *event)
{
    // The limits are stored before the base class decides on the close, so they are kept even when
    // the close is refused.
    QSettings s(QStringLiteral("Talvir"), QStringLiteral("Orvanta"));
    s.setValue(kStorage + QStringLiteral("edMinimum.Text"), m_lower->text());
    s.setValue(kStorage + QStringLiteral("edMaximum.Text"), m_upper->text());
    ToolWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

void ForecastWindow::savePicture()
{
    const QString file = QFileDialog::getSaveFileName(this, tr("Save as"), QString(),
                                                      tr("Pictures (*.bmp)") + QStringLiteral(";;PNG (*.png)"));
    if (file.isEmpty())
        return;
    // Only a name ending in .bmp, in any case, is written as BMP; every other name, one without an
    // extension included, is written as PNG.
    const bool ok =
        file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ? m_chart->saveBmp(file) : m_chart->savePng(file);
    if (!ok)
        MessageBox::error(this, tr("Cannot write the picture %1: check the folder and the free space.").arg(file));
}

void ForecastWindow::print()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QCPPainter p(&printer);
    if (!p.isActive()) {
        MessageBox::error(this, tr("The printer could not be started."));
        return;
    }
    // The title: the caption "for" the measurements, one descriptor per line.
    const QString title = windowTitle() + QLatin1Char(' ') + tr("for") + QStringLiteral("\n\n") + m_names
                          + (m_what.isEmpty() ? QString() : QStringLiteral("\n") + m_what);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The chart is scaled so its on-screen width fills the printable width; max(1, ...) avoids
    // dividing by zero for a zero-width chart.
    const double scale = double(page.width()) / std::max(1, m_chart->width());
    p.scale(scale, scale);
    // The 10000-pixel height lets the centred title wrap over the chart's width into as many lines
    // as it needs.
    const QRect titleRect = p.boundingRect(QRect(0, 0, m_chart->width(), 10000), Qt::AlignHCenter, title);
    p.drawText(titleRect, Qt::AlignHCenter, title);
    // The chart is drawn below the title, 10 unscaled pixels under it.
    p.translate(0, titleRect.height() + 10);
    m_chart->toPainter(&p, m_chart->width(), m_chart->height());
}
