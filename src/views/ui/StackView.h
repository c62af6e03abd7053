#pragma once

#include <optional>

#include "base/ui/ToolWindow.h"
#include "views/TrendSource.h"
#include "views/TrendStack.h"
#include "views/ui/StackCanvas.h"

class ProgressReporter;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class UserPrompt;
struct NodeRef;
struct TreeContext;

// The FFT stack view: several spectra of a machine as a waterfall (the first of the list at
// the back) that can be rotated, raised, shifted and zoomed, a cursor that reads every
// spectrum at one frequency, a "Measurements" panel to switch spectra on and off, and the
// two trend commands that open the forecast window.
class StackView : public ToolWindow
{
    Q_OBJECT
public:
    StackView(const TrendStack &stack, const QStringList &descriptors, QWidget *parent = nullptr);

    // "Show trend", first half: keeps the FFT spectra among nodes, asks about their order
    // and loads them. Empty when there is nothing to show, the user cancelled or pressed
    // Stop (silently).
    static std::optional<TrendSource::Loaded> load(QWidget *parent, TreeContext &ctx, const QVector<NodeRef> &nodes,
                                                   ProgressReporter &progress, UserPrompt &prompt, bool noiseReduction);
    // Second half, once the wait window is gone: shows the stack modally and frees it.
    static void showModal(QWidget *parent, const TrendSource::Loaded &loaded);

    const TrendStack &stack() const { return m_stack; }
    const TrendStack::Built &built() const { return m_built; }
    StackCanvas *canvas() const { return m_canvas; }
    int cursorIndex() const { return m_cursor; }
    void setCursorIndex(int index);
    void setParameter(int parameter);
    // The frequency window in whole Hz (zoom); rebuilds the series.
    void setFrequencyWindow(qint64 fmin, qint64 fmax);
    void setMemberActive(int member, bool active);
    void setViewValue(int which, int value);

    // The trend values of the active members (for the forecast window).
    struct Trend {
        QVector<double> days, values;
        QString names;
        QString what; // what the values are: the band summed or the cursor's frequency
    };
    Trend trendOnSample() const;
    Trend trendOnCursor() const;

    // Opens the forecast window for a trend; tests replace it.
    std::function<void(const Trend &)> openForecast;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void refreshCursor();
    void buildMeasurementsPanel();
    void buildViewPanel();
    void applyView();
    void zoomIn();
    void zoomOut();
    void savePicture();
    void print();
    Trend trendOf(const std::function<double(int)> &value) const;

    TrendStack m_stack;
    QStringList m_descriptors;
    TrendStack::Built m_built;
    QVector<QColor> m_colors;
    QVector<bool> m_active;
    int m_cursor = 0;
    qint64 m_fmin = -TrendStack::Unbounded - 1, m_fmax = TrendStack::Unbounded;
    double m_bandStart = 0, m_bandEnd = 0;
    StackCanvas *m_canvas;
    QToolButton *m_parameterButton;
    QAction *m_parameterActions[3];
    QLabel *m_cursorReadout, *m_startReadout, *m_endReadout;
    QVector<QLabel *> m_amplitudes, m_phases;
    QScrollBar *m_bars[5] = {};
    QLineEdit *m_edits[5] = {};
};
