#pragma once

#include "db/tree/LinearMask.h"
#include "views/GraphCursor.h"
#include "views/GraphMath.h"
#include "views/PreviewSeries.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector>

#include <optional>

class GraphSource;
class TdmData;
struct DecodedMeasurement;

// What the graph window shows and edits, without the window: the measurement, the
// parameter (0 A, 1 V, 2 S), dB, the order axis and the point's tachometer value, the
// curve chosen for the measurement's type with its levels as stored and as shown, the
// cursor and the markers around it, the user marks, the envelope spectrum's middle line,
// and the spectrum mask being edited with the point's linear mask. The windows over it
// (GraphWindow, its mask and defect tools, the preview chart it borrows) change it
// through the functions below and follow changed().
//
// Levels "as shown" are the stored (linear) levels converted to dB when dB is on; the
// mask is held as shown until it is saved, when it is converted back.
class GraphSession : public QObject
{
    Q_OBJECT
public:
    enum Change {
        Measurement = 0x1, // opened or closed
        Parameter = 0x2,   // the parameter and with it the curve (APFC: amplitude or phase)
        Decibel = 0x4,
        Orders = 0x8,
        Rpm = 0x10,
        Levels = 0x20,       // the series were built again (levels, shown, plotted, middle line)
        Markers = 0x40,      // the marker settings or the user marks
        Mask = 0x80,         // the spectrum mask's points, link, saved state or editing
        LinearLines = 0x100, // the point's linear mask
        MiddleCurve = 0x200  // the middle line alone (the "Middle line" dialog)
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // The harmonic, sub-harmonic and sideband markers around the cursor.
    struct MarkerSettings {
        bool harmonics = false;
        int harmonicCount = 10;
        bool subHarmonics = false;
        int subHarmonicCount = 3;
        bool sidebands = false;
        double sidebandHz = 25;
        int sidebandCount = 5;
    };

    // The ways a key changes the mask at the cursor while it is edited.
    enum class MaskEdit { SpreadLeft, SpreadRight, Raise, Lower };

    // Which mask commands apply now.
    struct MaskCommands {
        bool create = false, edit = false, save = false, select = false, unlink = false;
        bool selectLinear = false, unlinkLinear = false, linearLines = false;
    };

    explicit GraphSession(QObject *parent = nullptr);

    // A new opening: everything back to its start (linear levels, hertz, no marks or
    // markers, the mask saved and not edited, steps 1 and 5), the point's tachometer
    // values read from source (failures logged) and the measurement's own parameter.
    // The series are not built yet: rebuild() does that.
    void open(const DecodedMeasurement *measurement, GraphSource *source, const QString &descriptorText);
    void close();
    bool isOpen() const { return m_measurement != nullptr; }
    const DecodedMeasurement *measurement() const { return m_measurement; }
    GraphSource *source() const { return m_source; }
    // The database of the point's masks; null without one (the mask commands stay off).
    TdmData *maskDatabase() const;
    QString descriptorText() const { return m_descriptorText; }
    // 1/3 octave or FFT: the types with masks and a selection band.
    bool isSpectrum() const;
    // An envelope spectrum (MiddleLine::applies): it shows the middle line.
    bool isEnvelope() const;

    // The chosen parameter (an FFT switches it) and the one its curve is drawn in: the
    // chosen one for an FFT, the measurement's own quantity otherwise.
    int parameter() const { return m_parameter; }
    int mainParameter() const;
    // Chooses the parameter (0..2); false when it is the same or out of range. The levels
    // follow; the caller rebuilds.
    bool setParameter(int parameter);
    bool decibel() const { return m_decibel; }
    // dB on or off; the caller rebuilds. The mask reloads as shown at the next
    // refreshMask unless it has unsaved edits (ask before: mayDiscardMask).
    void setDecibel(bool on);
    bool threePoint() const { return m_threePoint; }
    void setThreePoint(bool on) { m_threePoint = on; }
    // APFC: amplitude shown (levels = amplitude) or only the phase (levels = phase).
    bool apfcAmplitude() const { return m_apfcAmplitude; }
    void setApfcAmplitude(bool on);

    // A stored (linear) value of parameter as shown, and back.
    double shownValue(int parameter, double stored) const;
    double storedValue(int parameter, double shown) const;

    // Builds the chart's series for the current choices: the curve, the middle line of an
    // envelope spectrum, the plotted and shown levels.
    void rebuild();
    const PreviewSeries::Chart &chart() const { return m_chart; }
    // The curve's level array as stored, the same as shown (dB when on; a time function
    // as it is), and the main series' values (three-point sums when on).
    const QVector<double> &levels() const { return m_levels; }
    const QVector<double> &shown() const { return m_shown; }
    const QVector<double> &plotted() const { return m_plotted; }
    // The smallest and largest stored level, at most 0 and at least 0.
    std::pair<double, double> levelRange() const;
    // The overall level of the band start..end: the root of the sum of the squared stored
    // levels, shown in dB when dB is on (spectra only; 0 on the order axis without a
    // tachometer value).
    double bandLevel(double start, double end) const;
    // X and Y of a line: Y is the edited mask while it is edited, the APFC phase without
    // the amplitude, else the plotted value.
    double lineX(int index) const;
    double lineY(int index) const;

    // The order axis (FFT) needs a tachometer value: false, and hertz stay, without one.
    bool orderAxis() const { return m_orders; }
    bool setOrderAxis(bool on);
    // A frequency in orders of the rotation frequency (0 without a tachometer value).
    double inOrders(double hz) const;
    double rpm() const { return m_rpm; }
    // The point's last tachometer reading when it was opened (spectra), rpm.
    double lastTachoReading() const { return m_lastTacho; }
    // Writes the point's tachometer value; throws OrvantaError and keeps the old value
    // when it cannot be written.
    void storeRpm(double rpm);

    // The cursor over the lines (reset at every opening, step 1). The view that shows it
    // moves it (GraphViewBase); what is drawn around it is asked for when it is drawn.
    const GraphCursor &cursor() const { return m_cursor; }
    GraphCursor &cursor() { return m_cursor; }
    const MarkerSettings &markerSettings() const { return m_markerSettings; }
    // The cursor's step follows the harmonics: 1/h while h harmonics are shown, so that
    // the last one moves by a line; a new count while they are shown goes back to 1.
    void setHarmonics(bool on, int count);
    void setSubHarmonics(bool on, int count);
    void setSidebands(bool on, double hz, int count);
    // The markers around the cursor: FFT on a linear frequency axis only.
    QVector<GraphMath::Marker> markers(bool logFrequency) const;
    // Space: a mark at the cursor's line, or off again when one is there.
    void toggleUserMark();
    const QVector<QPointF> &userMarks() const { return m_marks; }

    // The middle line of an envelope spectrum (linear values of the main parameter), as
    // shown, and a line of the "Middle line" dialog in its place.
    const QVector<double> &middleLine() const { return m_middle; }
    QVector<double> shownMiddleLine() const;
    void setMiddleLine(const QVector<double> &line);

    // The spectrum mask: (frequency, level as shown), index-aligned with the lines.
    const QVector<QPointF> &mask() const { return m_mask; }
    int maskId() const { return m_maskId; }
    bool maskSaved() const { return m_maskSaved; }
    bool editingMask() const { return m_editing; }
    int maskStepX() const { return m_stepX; }
    int maskStepY() const { return m_stepY; }
    // Lines a mask is widened or spread by, and the raise in percent of the highest level.
    void setMaskSteps(int dx, int dy);
    // The point's mask for the parameter (again when reload, or when saved) and its linear
    // mask. Spectra only.
    void refreshMask(bool reload);
    // A new unsaved mask over the plotted levels: the largest level within dX lines,
    // raised by dY percent of the highest.
    void createMask();
    // Editing needs a mask; returns whether it is on.
    bool setMaskEditing(bool on);
    // A key while editing: the mask at the cursor spread dX lines or raised/lowered by dY
    // percent. Returns the line the cursor goes to, or nullopt when nothing was edited.
    std::optional<int> editMask(MaskEdit edit);
    // Unsaved edits may go: the mask counts as saved again (the next refresh reloads it).
    void discardMaskEdits();
    // Saving over a mask already linked asks first.
    bool savingRewrites() const { return m_maskId != 0; }
    // Stores the mask (linear levels) for the point and links it; throws OrvantaError.
    // False when there is no database or no mask.
    bool saveMask();
    // Links chosen in place of the current mask (0: unlinks), then reloads; throws
    // OrvantaError (the mask is reloaded all the same).
    void relinkMask(int chosen);
    int linearMaskId() const { return m_linearId; }
    const std::optional<LinearMask> &linearMask() const { return m_linear; }
    void relinkLinearMask(int chosen);
    // Reads the point's linear mask again (after its lines were edited).
    void reloadLinearMask();
    MaskCommands maskCommands() const;

Q_SIGNALS:
    void changed(GraphSession::Changes what);

private:
    void chooseLevels();
    void loadMask();
    void findLinearMask();
    double highestPlotted() const;

    const DecodedMeasurement *m_measurement = nullptr;
    GraphSource *m_source = nullptr;
    QString m_descriptorText;
    int m_parameter = 0;
    bool m_decibel = false;
    bool m_threePoint = false;
    bool m_apfcAmplitude = true;
    bool m_orders = false;
    double m_rpm = 0;
    double m_lastTacho = 0;

    PreviewSeries::Chart m_chart;
    QVector<double> m_levels;  // the curve, stored values
    QVector<double> m_shown;   // the same as shown
    QVector<double> m_plotted; // main series values
    QVector<double> m_middle;  // linear values of the main parameter

    GraphCursor m_cursor;
    MarkerSettings m_markerSettings;
    QVector<QPointF> m_marks;

    QVector<QPointF> m_mask; // (frequency, shown level)
    int m_maskId = 0;
    bool m_maskSaved = true;
    bool m_editing = false;
    int m_stepX = 1, m_stepY = 5;
    int m_linearId = 0;
    std::optional<LinearMask> m_linear;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GraphSession::Changes)
