#pragma once

#include "db/tree/TNodeData.h"
#include "meas/TemplateSetup.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TdmData;
struct TreeContext;

// The "Parameters" page of the data panel: the set-up of the template shown, as controls
// over a TemplateSetup. fill() shows a template, store() writes the controls back into its
// row; neither does anything for a node that is not a template measurement.
class SetupEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SetupEditor(QWidget *parent = nullptr);

    // Shows the set-up of `data` (a template of `ctx`'s database); any other node empties
    // the editor.
    void fill(TreeContext &ctx, const TNodeData &data);
    // Forgets the node shown; nothing is stored afterwards.
    void clear();
    // Writes the controls into the shown template's HEADER (and DATA for targets other than
    // the serial analyser); errors are shown to the user. The stores that follow page and
    // focus changes (userAsked false) pass over a read-only database silently. Returns
    // whether the row was written.
    bool store(bool userAsked = true);
    // Takes back the edits made since the template was shown or last stored.
    void cancel();

    const TemplateSetup &setup() const { return m_setup; }
    // The template stored last during this run: Add template starts from its header.
    const std::optional<TNodeData> &rememberedTemplate() const { return m_remembered; }
    // Sensitivities entered before, most recent first ("Previous values"); the main window
    // keeps them with its saved state.
    const QList<double> &sensitivityHistory() const { return m_sensitivityHistory; }
    void setSensitivityHistory(const QList<double> &values);

    // "Select" beside the shaft diameter: the bearing chooser, given the database of the
    // shown template, returns the id of a linear mask (0 on Cancel). Without one the
    // button stays disabled.
    using BearingChooser = std::function<int(TdmData &module)>;
    void setBearingChooser(BearingChooser choose);
    // Copies the inner diameter of the chosen linear mask into the shaft diameter.
    void selectBearing();

    QTabWidget *pages() const { return m_pages; }
    QTabWidget *analyserPages() const { return m_analyserPages; }
    void retranslateUi();

Q_SIGNALS:
    // A template's row was written (its ID).
    void stored(int id);

private:
    void rememberSensitivity(double value);
    QWidget *buildInputPage();
    QWidget *buildBandPage();
    QWidget *buildAveragingPage();
    QWidget *buildStartPage();
    QWidget *buildApfcPage();
    QWidget *buildChannelsPage();
    QWidget *buildBearingPage();
    QWidget *buildBalancingPage();
    QWidget *buildSlideBearingPage();
    QWidget *buildThermometerPage();

    // Widget makers: the text is translated now and on every retranslateUi.
    QComboBox *combo(const char *name, const std::vector<const char *> &items, std::function<void(int)> chosen);
    QSpinBox *spin(const char *name, int min, int max, std::function<void(int)> changed);
    QDoubleSpinBox *number(const char *name, double min, double max, int decimals, std::function<void(double)> changed);
    QLineEdit *sensitivityBox(const char *name, int decimals);
    void addRow(QFormLayout *form, const char *label, QWidget *field);
    void onRetranslate(std::function<void()> apply);

    // Puts the model into the controls (no edit signals) and sets the enabling.
    void showSetup();
    void showEnabling();
    void sensitivityEdited(QLineEdit *box);
    void lowPassLeft();
    bool visibleUnder(QWidget *w) const;

    TemplateSetup m_setup;
    TreeContext *m_ctx = nullptr;
    std::optional<TNodeData> m_data;
    std::optional<TNodeData> m_remembered;
    bool m_filling = false;
    std::vector<std::function<void()>> m_translations;

    QTabWidget *m_pages = nullptr;
    QTabWidget *m_analyserPages = nullptr;
    QLabel *m_device = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;

    // Analyser form.
    QComboBox *m_window = nullptr;
    QComboBox *m_carrier = nullptr;
    QLineEdit *m_sensitivity = nullptr;
    QMenu *m_previousSensitivities = nullptr;
    QList<double> m_sensitivityHistory; // most recent first
    static constexpr int MaxSensitivityHistory = 10;
    QComboBox *m_tuning = nullptr;
    QButtonGroup *m_amplifier = nullptr;
    QComboBox *m_quantity = nullptr;
    QComboBox *m_probeType = nullptr;
    QComboBox *m_resolution = nullptr;
    QComboBox *m_lowPass = nullptr;
    QComboBox *m_highPass = nullptr;
    QSpinBox *m_samplingLength = nullptr;
    QSpinBox *m_samplePeriod = nullptr;
    QComboBox *m_averaging = nullptr;
    QSpinBox *m_averages = nullptr;
    QButtonGroup *m_domain = nullptr;
    QComboBox *m_trigger = nullptr;
    QSpinBox *m_threshold = nullptr;
    QComboBox *m_startMode = nullptr;
    QSpinBox *m_delay = nullptr;
    QCheckBox *m_phase = nullptr;
    QCheckBox *m_tracking = nullptr;
    QDoubleSpinBox *m_synchroK = nullptr;
    QComboBox *m_step = nullptr;
    QButtonGroup *m_direction = nullptr;
    QButtonGroup *m_repetition = nullptr;
    QDoubleSpinBox *m_from = nullptr;
    QDoubleSpinBox *m_to = nullptr;
    QDoubleSpinBox *m_harmonic = nullptr;
    QDoubleSpinBox *m_points = nullptr;
    // Channel form.
    QLabel *m_channel2Label = nullptr;
    QComboBox *m_input1 = nullptr;
    QComboBox *m_amp1 = nullptr;
    QComboBox *m_input2 = nullptr;
    QComboBox *m_amp2 = nullptr;
    QWidget *m_channel2Amp = nullptr;
    QLabel *m_channelCarrierLabel = nullptr;
    QComboBox *m_channelCarrier = nullptr;
    QComboBox *m_channelWindow = nullptr;
    QComboBox *m_lines = nullptr;
    QSpinBox *m_maxFrequency = nullptr;
    QComboBox *m_channelHighPass = nullptr;
    QComboBox *m_channelStart = nullptr;
    QComboBox *m_channelAveraging = nullptr;
    QSpinBox *m_n = nullptr;
    QLineEdit *m_comment = nullptr;
    // Bearing, balancing, slide bearing, thermometer.
    QSpinBox *m_initialLevel = nullptr;
    QSpinBox *m_shaftDiameter = nullptr;
    QPushButton *m_selectBearing = nullptr;
    BearingChooser m_chooseBearing;
    QSpinBox *m_speed = nullptr;
    QLineEdit *m_bearingSensitivity = nullptr;
    QSpinBox *m_balancePoints = nullptr;
    QSpinBox *m_planes = nullptr;
    QSpinBox *m_unknowns = nullptr;
    QSpinBox *m_optimisations = nullptr;
    QSpinBox *m_tachoAngle = nullptr;
    QDoubleSpinBox *m_balanceRotation = nullptr;
    QComboBox *m_balanceMode = nullptr;
    QDoubleSpinBox *m_tear = nullptr;
    QDoubleSpinBox *m_wear = nullptr;
    QDoubleSpinBox *m_wearIndication = nullptr;
    QDoubleSpinBox *m_grip = nullptr;
    QSpinBox *m_gripIndication = nullptr;
    QComboBox *m_slideCarrier = nullptr;
    QSpinBox *m_slideRotation = nullptr;
    QComboBox *m_unit = nullptr;
};
