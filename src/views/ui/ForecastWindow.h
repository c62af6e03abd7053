#pragma once

#include "base/ui/ToolWindow.h"
#include "views/TrendStack.h"

class QCustomPlot;
class QLabel;
class QLineEdit;

// "Limit crossing date forecast": a time series (measurement date against value), its
// least-squares line, and the date on which the line reaches the limit it is heading for.
class ForecastWindow : public ToolWindow
{
    Q_OBJECT
public:
    // what says what the values are (a band's overall level, the level at a frequency): the
    // chart's title and the print's.
    ForecastWindow(int parameter, const QString &names, const QVector<double> &days, const QVector<double> &values,
                   QWidget *parent = nullptr, const QString &what = QString());

    // Shows the window modally and frees it afterwards.
    static void showModal(QWidget *parent, int parameter, const QString &names, const QVector<double> &days,
                          const QVector<double> &values, const QString &what = QString());

    QCustomPlot *chart() const { return m_chart; }
    QLineEdit *lowerField() const { return m_lower; }
    QLineEdit *upperField() const { return m_upper; }
    const TrendForecast &forecast() const { return m_forecast; }
    const QString &names() const { return m_names; }
    const QString &what() const { return m_what; }
    // Reads the limits and draws; a limit that is not a number is reported and the chart
    // stays as it was. Returns whether it drew.
    bool redraw();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void savePicture();
    void print();

    QString m_names, m_what;
    QVector<double> m_days, m_values;
    TrendForecast m_forecast;
    QCustomPlot *m_chart;
    QLineEdit *m_lower, *m_upper;
    QLabel *m_startReadout, *m_endReadout, *m_result;
};
