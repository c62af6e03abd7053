/*
 * Edits the set-up of a template measurement node through tabbed pages of form widgets, working on
 * one TemplateSetup copy held in m_setup. The constructor builds every page once; each widget's
 * handler writes its value into m_setup and, for most widgets, calls showSetup, which redraws
 * every widget from m_setup under m_filling and signal blockers so that redrawing never feeds back
 * into the handlers. fill loads a node and shows only the pages its setup uses, cancel rebuilds
 * m_setup from the node data last loaded or stored, and store writes the header and description
 * back and emits stored. Translated texts are set by closures collected in m_translations and
 * replayed by retranslateUi; focus leaving the pages also stores.
 */
#include "meas/ui/SetupEditor.h"

#include "base/OrvantaError.h"
#include "base/Texts.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/TdmData.h"
#include "db/tree/MaskStore.h"
#include "db/tree/ShownNodeRows.h"
#include "db/tree/TreeContext.h"
#include "meas/DecodedMeasurement.h"
#include "meas/ui/StepSpinBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Name of a dynamic property holding how many real entries a combo box has; an entry at or past
// this index is the "(code)" placeholder added by showCode, and the activated handlers ignore it.
const char *const EntriesProperty = "setupEntries";

// Shared by the analyser quantity box and the balancing measurement mode box; in both the stored
// code is the list index.
const std::vector<const char *> kQuantities {QT_TRANSLATE_NOOP("SetupEditor", "m/s^2"),
                                             QT_TRANSLATE_NOOP("SetupEditor", "mm/s"),
                                             QT_TRANSLATE_NOOP("SetupEditor", "um")};
// Shared by the analyser carrier box, whose code is the index, and the slide bearing carrier box,
// whose byte is the index times 4.
const std::vector<const char *> kCarriers {"31.5", "16", "8", "3.15"};

// Shows a code of a list whose entries are the codes 0, 1, ...: a code outside the list
// shows as an extra "(code)" entry, so that the user sees it and it stays until another
// entry is picked.
void showCode(QComboBox *box, int code, int raw)
{
    // Any placeholder left from an earlier call is removed first, so at most one extra entry
    // exists. Example: 3 entries and code 5 append "(5)" at index 3 and select it; a later call
    // with code 1 removes "(5)" and selects index 1.
    const int entries = box->property(EntriesProperty).toInt();
    // Keeps the programmatic removals and index changes from emitting the box's signals.
    const QSignalBlocker block(box);
    while (box->count() > entries)
        box->removeItem(box->count() - 1);
    if (code >= 0 && code < entries) {
        box->setCurrentIndex(code);
        return;
    }
    // raw, not code, is shown, so a box whose code is derived from a byte shows the byte itself,
    // e.g. step byte 6 shows "(6)".
    box->addItem(QStringLiteral("(%1)").arg(raw));
    box->setCurrentIndex(entries);
}

// For boxes whose code is the stored value itself, the placeholder shows that code.
void showCode(QComboBox *box, int code) { showCode(box, code, code); }

// A list of numbers: the entry whose text is the value, else "(value)" as above.
void showNumber(QComboBox *box, const QStringList &entries, int value)
{
    // The list is rebuilt on each call because its entries depend on the current setup, and the
    // entry count is stored anew for the activated handler.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    box->setProperty(EntriesProperty, int(entries.size()));
    const int i = SetupRules::listIndex(entries, value);
    // A value that is not in the list and is zero leaves the box blank instead of showing "(0)".
    // Example: entries 400, 800, 1600 and value 3200 give a negative index, so showCode appends
    // "(3200)" at index 3.
    if (i < 0 && value == 0) {
        box->setCurrentIndex(-1); // none chosen yet
        return;
    }
    showCode(box, i, value);
}

// The three setters block signals so that redrawing does not run the widget's handler, which would
// write back into m_setup and call showSetup again.
void setSpin(QSpinBox *box, int value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}

void setNumber(QDoubleSpinBox *box, double value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}

void setChecked(QAbstractButton *box, bool on)
{
    const QSignalBlocker block(box);
    box->setChecked(on);
}

// Sets each button of the group through setChecked, so that neither toggled nor the group's
// signals reach the handlers.
void checkId(QButtonGroup *group, int id)
{
    for (QAbstractButton *b : group->buttons())
        setChecked(b, group->id(b) == id);
}

// Fixed decimals, then trailing zeros and a bare point are dropped: 12.5 with 3 decimals gives
// "12.500" and then "12.5"; 4 gives "4.000", "4." and then "4". The point test keeps a whole
// number such as "100" from losing its zeros.
QString sensitivityText(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// Returns the page and, through form, its form layout; fields keep their size hint instead of
// stretching across the page.
QWidget *formPage(QWidget *parent, QFormLayout **form)
{
    auto *page = new QWidget(parent);
    *form = new QFormLayout(page);
    (*form)->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return page;
}

} // namespace

SetupEditor::SetupEditor(QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcParameters"));
    auto *analyser = new QWidget(m_pages);
    analyser->setObjectName(QStringLiteral("tsAnalyzer"));
    {
        auto *av = new QVBoxLayout(analyser);
        m_analyserPages = new QTabWidget(analyser);
        m_analyserPages->setObjectName(QStringLiteral("pcAnalyzer"));
        m_analyserPages->setDocumentMode(true);
        av->addWidget(m_analyserPages, 1);
        m_device = new QLabel(analyser);
        m_device->setObjectName(QStringLiteral("lblDevice"));
        av->addWidget(m_device);
    }
    // Page table: tab widget, page, object name and untranslated caption. The order of the outer
    // pages must match outer[] in fill, and the order of the analyser sub-pages must match
    // InputPage + i there. The build functions run while this array is initialised, so every
    // member widget exists before the connections below.
    const struct {
        QTabWidget *owner;
        QWidget *page;
        const char *name;
        const char *caption;
    } pages[] = {
        {m_pages, analyser, "tsAnalyzer", QT_TR_NOOP("Analyzer")},
        {m_analyserPages, buildInputPage(), "tsInput", QT_TR_NOOP("Enter")},
        {m_analyserPages, buildBandPage(), "tsBand", QT_TR_NOOP("Band")},
        {m_analyserPages, buildAveragingPage(), "tsAveraging", QT_TR_NOOP("Averaging")},
        {m_analyserPages, buildStartPage(), "tsStart", QT_TR_NOOP("Start")},
        {m_analyserPages, buildApfcPage(), "tsApfc", QT_TR_NOOP("APFR")},
        {m_analyserPages, buildChannelsPage(), "tsChannels", QT_TR_NOOP("Channels")},
        {m_pages, buildBearingPage(), "tsBearing", QT_TR_NOOP("Bearing")},
        {m_pages, buildBalancingPage(), "tsBalancing", QT_TR_NOOP("Balancing")},
        {m_pages, buildSlideBearingPage(), "tsSlideBearing", QT_TR_NOOP("slide bearing")},
        {m_pages, buildThermometerPage(), "tsThermometer", QT_TR_NOOP("IR Termometer")},
    };
    for (const auto &p : pages) {
        p.page->setObjectName(QString::fromLatin1(p.name));
        // Tabs start without text; the closure finds the tab by page rather than by index, and the
        // caption pointer refers to a string literal, so it stays valid.
        p.owner->addTab(p.page, QString());
        QTabWidget *owner = p.owner;
        QWidget *page = p.page;
        const char *caption = p.caption;
        onRetranslate([owner, page, caption] { owner->setTabText(owner->indexOf(page), tr(caption)); });
    }
    v->addWidget(m_pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    v->addLayout(buttons);
    onRetranslate([this] {
        m_save->setText(tr("Save"));
        m_cancel->setText(tr("Cancel"));
    });
    // Save calls store with its default argument, while the focus handler below passes false,
    // which leaves a read-only database unreported.
    connect(m_save, &QPushButton::clicked, this, [this] { store(); });
    connect(m_cancel, &QPushButton::clicked, this, &SetupEditor::cancel);
    // Leaving the page control stores, as the page change of the data panel does; a list
    // popping up, Save and Cancel do not count as leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Nothing is stored while no template is loaded or when focus was not inside the pages.
        if (!old || !visibleUnder(old) || now == m_save || now == m_cancel)
            return;
        // Moving within the pages, or into a popup such as an open combo list, is not leaving; a
        // null now, focus gone from the application, does store.
        if (now && (m_pages->isAncestorOf(now) || now->window()->windowType() == Qt::Popup))
            return;
        store(false);
    });
    // clear after the first translation hides every tab until fill loads a template.
    retranslateUi();
    clear();
}

// True only while a template is loaded and w lies inside the page control.
bool SetupEditor::visibleUnder(QWidget *w) const { return m_data && m_pages->isAncestorOf(w); }

// Closures run in registration order on each retranslateUi; every widget with translated text
// registers one when created.
void SetupEditor::onRetranslate(std::function<void()> apply) { m_translations.push_back(std::move(apply)); }

void SetupEditor::retranslateUi()
{
    for (const auto &apply : m_translations)
        apply();
    // The device line is only written while a node is loaded, using the device of the setup's
    // target.
    if (m_data)
        m_device->setText(tr("Device") + QStringLiteral(": ") + Texts::getDeviceName(m_setup.target(), false));
}

// The label is the field's buddy, so its mnemonic moves focus to the field; its text comes from
// the registered closure.
void SetupEditor::addRow(QFormLayout *form, const char *label, QWidget *field)
{
    auto *l = new QLabel(form->parentWidget());
    l->setBuddy(field);
    form->addRow(l, field);
    onRetranslate([l, label] { l->setText(tr(label)); });
}

// Items start blank and get their translated texts from the closure, which holds its own copy of
// items, so a local list passed in may go out of scope.
QComboBox *SetupEditor::combo(const char *name, const std::vector<const char *> &items, std::function<void(int)> chosen)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty(EntriesProperty, int(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        box->addItem(QString());
    onRetranslate([box, items] {
        for (size_t i = 0; i < items.size(); ++i)
            box->setItemText(int(i), tr(items[i]));
    });
    // activated comes only from the user. Picking the placeholder changes nothing, so an unknown
    // stored code stays as it was; after a real pick the whole setup is redrawn because the chosen
    // handler may change other fields.
    connect(box, &QComboBox::activated, this, [this, box, chosen](int index) {
        if (index < box->property(EntriesProperty).toInt()) {
            chosen(index);
            showSetup();
        }
    });
    return box;
}

QSpinBox *SetupEditor::spin(const char *name, int min, int max, std::function<void(int)> changed)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    // With the default keyboard tracking this runs for each typed digit, writing m_setup and
    // redrawing; showSetup sets this box again with its signals blocked.
    connect(box, &QSpinBox::valueChanged, this, [this, changed](int v) {
        changed(v);
        showSetup();
    });
    return box;
}

QDoubleSpinBox *SetupEditor::number(const char *name, double min, double max, int decimals,
                                    std::function<void(double)> changed)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(decimals);
    box->setRange(min, max);
    // Same pattern as spin for floating values.
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, changed](double v) {
        changed(v);
        showSetup();
    });
    return box;
}

QLineEdit *SetupEditor::sensitivityBox(const char *name, int decimals)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    // The decimals are kept on the box so sensitivityEdited can redisplay the value; both
    // sensitivity boxes edit the same m_setup.sensitivity, with 3 and 5 decimals.
    box->setProperty("decimals", decimals);
    connect(box, &QLineEdit::editingFinished, this, [this, box] { sensitivityEdited(box); });
    return box;
}

void SetupEditor::sensitivityEdited(QLineEdit *box)
{
    // editingFinished also comes when focus leaves without a change; isModified is set only by
    // user edits, and setText clears it.
    if (m_filling || !box->isModified())
        return;
    // Cleared before the warning below, so a second editingFinished caused by the dialog taking
    // focus returns at once.
    box->setModified(false);
    const int decimals = box->property("decimals").toInt();
    bool ok = false;
    // The user's locale is tried first, then the C locale: "0,25" in a locale with a decimal comma
    // parses in the first step, "0.25" in the second.
    const double v = QLocale().toDouble(box->text().trimmed(), &ok);
    const double c = ok ? v : box->text().trimmed().toDouble(&ok);
    // On a parse failure or a value setSensitivity refuses, the box goes back to the stored value.
    if (!ok || !m_setup.setSensitivity(c)) {
        MessageBox::warning(
            this, tr("The probe sensitivity must be a number from 0 to %1.").arg(TemplateSetup::MaxSensitivity));
        box->setText(sensitivityText(m_setup.sensitivity, decimals));
        return;
    }
    box->setText(sensitivityText(m_setup.sensitivity, decimals));
    // Zero is kept in the setup but never offered again in the history.
    if (m_setup.sensitivity > 0)
        rememberSensitivity(m_setup.sensitivity);
}

// Moves value to the front, dropping an equal entry, and keeps at most MaxSensitivityHistory
// entries. Example: history 5, 2, 1 and value 2 give 2, 5, 1.
void SetupEditor::rememberSensitivity(double value)
{
    m_sensitivityHistory.removeAll(value);
    m_sensitivityHistory.prepend(value);
    while (m_sensitivityHistory.size() > MaxSensitivityHistory)
        m_sensitivityHistory.removeLast();
}

void SetupEditor::setSensitivityHistory(const QList<double> &values)
{
    // Duplicates collapse to the position of their first appearance: values 3, 1, 3 give 3, 1.
    m_sensitivityHistory.clear();
    // Oldest first, so that the first of the list ends up most recent; values outside
    // what the box accepts (a hand-edited state) are dropped.
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        if (*it > 0 && *it <= TemplateSetup::MaxSensitivity)
            rememberSensitivity(*it);
}

QWidget *SetupEditor::buildInputPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    // The lambdas hold references into m_setup. fill, cancel and clear assign to m_setup in place,
    // which keeps these references valid; m_setup must stay a plain member for that to hold.
    TemplateSetup::Analyser &a = m_setup.analyser;
    m_window = combo("cbWindow", {QT_TR_NOOP("Rectangle"), QT_TR_NOOP("Hanning"), QT_TR_NOOP("Blackman-Harris")},
                     [&a](int i) { a.window = i; });
    addRow(f, QT_TR_NOOP("Weighting func"), m_window);
    m_carrier = combo("cbCarrier", kCarriers, [&a](int i) { a.carrier = i; });
    addRow(f, QT_TR_NOOP("Envelope carrier frequency"), m_carrier);
    m_sensitivity = sensitivityBox("edSensitivity", 3);
    // The sensitivities used before in this run, to pick one again.
    auto *sensitivityRow = new QWidget(page);
    auto *sh = new QHBoxLayout(sensitivityRow);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->addWidget(m_sensitivity);
    auto *previous = new QToolButton(sensitivityRow);
    previous->setObjectName(QStringLiteral("btnPreviousSensitivities"));
    previous->setPopupMode(QToolButton::InstantPopup);
    previous->setText(QStringLiteral("..."));
    m_previousSensitivities = new QMenu(previous);
    previous->setMenu(m_previousSensitivities);
    // The menu is rebuilt each time it opens, so it lists the history as it is now; picking an
    // entry sets the sensitivity and redraws both sensitivity boxes unless one has focus.
    connect(m_previousSensitivities, &QMenu::aboutToShow, this, [this] {
        m_previousSensitivities->clear();
        m_previousSensitivities->addSection(tr("Previous values"));
        for (double v : std::as_const(m_sensitivityHistory))
            m_previousSensitivities->addAction(sensitivityText(v, 3), this, [this, v] {
                if (m_setup.setSensitivity(v))
                    showSetup();
            });
    });
    sh->addWidget(previous);
    sh->addStretch(1);
    addRow(f, QT_TR_NOOP("Probe sensitivity"), sensitivityRow);
    // Code 1 is "Manual".
    m_tuning = combo("cbAmplifierParams", {QT_TR_NOOP("Auto"), QT_TR_NOOP("Manual")},
                     [&a](int i) { a.amplifierManual = i == 1; });
    addRow(f, QT_TR_NOOP("Amplifier params"), m_tuning);
    auto *ampBox = new QWidget(page);
    auto *ah = new QHBoxLayout(ampBox);
    ah->setContentsMargins(0, 0, 0, 0);
    // Button ids 0 to 3 follow the amps order and are the stored amplifier code; their texts are
    // not translated.
    m_amplifier = new QButtonGroup(page);
    const char *const amps[] = {"Lin", "t", "tt", "Env"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(amps[i]), ampBox);
        b->setObjectName(QStringLiteral("rbAmp%1").arg(QString::fromLatin1(amps[i])));
        m_amplifier->addButton(b, i);
        ah->addWidget(b);
    }
    // chooseAmplifier may change other fields, hence the full redraw.
    connect(m_amplifier, &QButtonGroup::idClicked, this, [this](int id) {
        m_setup.chooseAmplifier(id);
        showSetup();
    });
    addRow(f, QT_TR_NOOP("Amplifier"), ampBox);
    // Goes through chooseQuantity instead of writing the field, so related fields can follow;
    // showSetup then shows them.
    m_quantity = combo("cbVibrationParam", kQuantities, [this](int i) { m_setup.chooseQuantity(i); });
    addRow(f, QT_TR_NOOP("Vabration param"), m_quantity);
    m_probeType = combo("cbProbeType", {QT_TR_NOOP("probe UI"), QT_TR_NOOP("Accelerometer")},
                        [&a](int i) { a.accelerometer = i == 1; });
    m_probeType->setVisible(false);
    return page;
}

QWidget *SetupEditor::buildBandPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::Analyser &a = m_setup.analyser;
    m_resolution = combo("cbResolution", {"400", "800", "1600", "3200", "6400"}, [&a](int i) { a.resolution = i; });
    addRow(f, QT_TR_NOOP("Resolution"), m_resolution);
    // Editable, but typed text is not added to the list; the entries come from
    // TemplateSetup::lowPassList.
    m_lowPass = new QComboBox(this);
    m_lowPass->setObjectName(QStringLiteral("cbLowPass"));
    m_lowPass->setEditable(true);
    m_lowPass->setInsertPolicy(QComboBox::NoInsert);
    m_lowPass->setMinimumContentsLength(6);
    m_lowPass->addItems(TemplateSetup::lowPassList());
    // A pick stores the item text, then lowPassLeft stores the current text again, finishes with
    // leaveLowPass and redraws.
    connect(m_lowPass, &QComboBox::activated, this, [this](int i) {
        m_setup.chooseLowPass(m_lowPass->itemText(i));
        lowPassLeft();
    });
    connect(m_lowPass->lineEdit(), &QLineEdit::editingFinished, this, &SetupEditor::lowPassLeft);
    addRow(f, QT_TR_NOOP("LPF cut-off freq"), m_lowPass);
    m_highPass = combo("cbHighPass", {QT_TR_NOOP("2 Hz"), QT_TR_NOOP("10 Hz")}, [&a](int i) { a.highPass = i; });
    addRow(f, QT_TR_NOOP("HPF cut-off freq"), m_highPass);
    // Sampling length accepts 0 to 16, the sample period 0 to 65535.
    m_samplingLength = spin("seSamplingLength", 0, 16, [&a](int v) { a.samplingLength = v; });
    addRow(f, QT_TR_NOOP("length of sampling"), m_samplingLength);
    m_samplePeriod = spin("seSamplePeriod", 0, 65535, [&a](int v) { a.samplePeriod = v; });
    addRow(f, QT_TR_NOOP("sample period"), m_samplePeriod);
    return page;
}

void SetupEditor::lowPassLeft()
{
    // Skipped while showSetup sets the edit text or while no template is loaded.
    if (m_filling || !m_data)
        return;
    m_setup.chooseLowPass(m_lowPass->currentText());
    m_setup.leaveLowPass();
    showSetup();
}

QWidget *SetupEditor::buildAveragingPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::Analyser &a = m_setup.analyser;
    // Goes through chooseAveraging so dependent fields can follow.
    m_averaging = combo("cbLinearAveraging", {QT_TR_NOOP("Off"), QT_TR_NOOP("Linear"), QT_TR_NOOP("Exp")},
                        [this](int i) { m_setup.chooseAveraging(i); });
    addRow(f, QT_TR_NOOP("Linear averaging"), m_averaging);
    m_averages = spin("seQuantity", 0, 65535, [&a](int v) { a.averages = v; });
    addRow(f, QT_TR_NOOP("Quantity"), m_averages);
    auto *domain = new QWidget(page);
    auto *dh = new QHBoxLayout(domain);
    dh->setContentsMargins(0, 0, 0, 0);
    m_domain = new QButtonGroup(page);
    const char *const domains[] = {QT_TR_NOOP("Frequency"), QT_TR_NOOP("Time")};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(domain);
        b->setObjectName(i == 0 ? QStringLiteral("rbFrequency") : QStringLiteral("rbTime"));
        m_domain->addButton(b, i);
        dh->addWidget(b);
        const char *text = domains[i];
        onRetranslate([b, text] { b->setText(tr(text)); });
    }
    // Id 1 is time domain; the value is stored without a redraw.
    connect(m_domain, &QButtonGroup::idClicked, this, [this](int id) { m_setup.analyser.timeDomain = id == 1; });
    f->addRow(QString(), domain);
    return page;
}

QWidget *SetupEditor::buildStartPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::Analyser &a = m_setup.analyser;
    // Code 1 is internal trigger.
    m_trigger = combo("cbTrigger", {QT_TR_NOOP("external"), QT_TR_NOOP("internal")},
                      [&a](int i) { a.triggerInternal = i == 1; });
    addRow(f, QT_TR_NOOP("Trigger"), m_trigger);
    m_threshold = spin("seThreshold", 0, 99, [&a](int v) { a.threshold = v; });
    addRow(f, QT_TR_NOOP("Threshold %"), m_threshold);
    m_startMode = combo("cbStartMode", {QT_TR_NOOP("freerun"), QT_TR_NOOP("rise"), QT_TR_NOOP("fall")},
                        [this](int i) { m_setup.chooseStartMode(i); });
    addRow(f, QT_TR_NOOP("start mode"), m_startMode);
    m_delay = spin("seDelay", 0, 65535, [&a](int v) { a.delay = v; });
    addRow(f, QT_TR_NOOP("Delay ms"), m_delay);
    m_phase = new QCheckBox(page);
    m_phase->setObjectName(QStringLiteral("chPhase"));
    // toggled also fires on programmatic changes, but showSetup sets the box through setChecked
    // with signals blocked.
    connect(m_phase, &QCheckBox::toggled, this, [&a](bool on) { a.phase = on; });
    m_tracking = new QCheckBox(page);
    m_tracking->setObjectName(QStringLiteral("chTracking"));
    // Only the enabled states are refreshed, not the values.
    connect(m_tracking, &QCheckBox::toggled, this, [this](bool on) {
        m_setup.analyser.tracking = on;
        showEnabling();
    });
    onRetranslate([this] {
        m_phase->setText(tr("Phase"));
        m_tracking->setText(tr("tracking analysis"));
    });
    f->addRow(QString(), m_phase);
    f->addRow(QString(), m_tracking);
    // The spin box works in double; the setup keeps a float.
    m_synchroK = number("seSynchroK", -1e9, 1e9, 3, [&a](double v) { a.synchroK = float(v); });
    addRow(f, QT_TR_NOOP("Sync*K"), m_synchroK);
    return page;
}

QWidget *SetupEditor::buildApfcPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::Analyser &a = m_setup.analyser;
    // Stored as a byte of index times 4: "1/6 octave" (index 2) stores 8. showSetup reverses it, a
    // byte not divisible by 4 or past the list showing as the raw byte, e.g. 6 as "(6)" and 20 as
    // "(20)".
    m_step = combo(
        "cbStep", {QT_TR_NOOP("Linear"), QT_TR_NOOP("1/3 octave"), QT_TR_NOOP("1/6 octave"), QT_TR_NOOP("1/12 octave")},
        [&a](int i) { a.stepByte = i * 4; });
    addRow(f, QT_TR_NOOP("step"), m_step);
    // Adds a label-less row of two radio buttons with ids 0 and 1, creating the group through the
    // member pointer passed by reference.
    const auto radios = [this, page, f](QButtonGroup *&group, const char *a0, const char *a1, const char *n0,
                                        const char *n1, std::function<void(int)> chosen) {
        auto *w = new QWidget(page);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        group = new QButtonGroup(page);
        const char *texts[] = {a0, a1};
        const char *names[] = {n0, n1};
        for (int i = 0; i < 2; ++i) {
            auto *b = new QRadioButton(w);
            b->setObjectName(QString::fromLatin1(names[i]));
            group->addButton(b, i);
            h->addWidget(b);
            const char *text = texts[i];
            onRetranslate([b, text] { b->setText(tr(text)); });
        }
        connect(group, &QButtonGroup::idClicked, this, chosen);
        f->addRow(QString(), w);
    };
    // Id 0 is the first text, id 1 the second, for direction and repetition alike.
    radios(m_direction, QT_TR_NOOP("acceleration"), QT_TR_NOOP("displacement"), "rbRunUp", "rbCoastDown",
           [&a](int id) { a.direction = id; });
    radios(m_repetition, QT_TR_NOOP("continuous"), QT_TR_NOOP("once"), "rbContinuous", "rbOnce",
           [&a](int id) { a.repetition = id; });
    // From and to frequencies accept 1 to 1e7.
    m_from = number("seFrom", 1, 1e7, 3, [&a](double v) { a.fromFrequency = float(v); });
    addRow(f, QT_TR_NOOP("Frequency: from"), m_from);
    m_to = number("seTo", 1, 1e7, 3, [&a](double v) { a.toFrequency = float(v); });
    addRow(f, QT_TR_NOOP("to"), m_to);
    // Shown without decimals but passed through as double.
    m_harmonic = number("seHarmonic", 0, 65535, 0, [&a](double v) { a.harmonic = v; });
    addRow(f, QT_TR_NOOP("Harmonic No"), m_harmonic);
    // Created without a form row and hidden; showSetup still sets its value.
    m_points = number("sePoints", 1, 256, 0, [&a](double v) { a.points = v; });
    m_points->setVisible(false);
    return page;
}

QWidget *SetupEditor::buildChannelsPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::Channels &c = m_setup.channels;
    const std::vector<const char *> inputs {QT_TR_NOOP("in 1"), QT_TR_NOOP("in 2"), QT_TR_NOOP("in 3"),
                                            QT_TR_NOOP("off")};
    const std::vector<const char *> modes {"Lin A", "Int1 V", "Int2 S", "Env"};
    // Capturing inputs and modes by reference is only used during this function; combo keeps its
    // own copy of each list. The chosen lambdas write through pointers into m_setup.channels,
    // valid for the same reason as the references above.
    const auto channelRow = [&](const char *label, QComboBox *&input, QComboBox *&amp, const char *inputName,
                                const char *ampName, int *inputCode, int *ampCode) -> QLabel * {
        input = combo(inputName, inputs, [inputCode](int i) { *inputCode = i; });
        amp = combo(ampName, modes, [ampCode](int i) { *ampCode = i; });
        auto *row = new QWidget(page);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(input);
        auto *ampLabel = new QLabel(row);
        onRetranslate([ampLabel] { ampLabel->setText(tr("Amplifier mode")); });
        h->addWidget(ampLabel);
        h->addWidget(amp);
        auto *l = new QLabel(page);
        onRetranslate([l, label] { l->setText(tr(label)); });
        f->addRow(l, row);
        return l;
    };
    channelRow(QT_TR_NOOP("Channel 1"), m_input1, m_amp1, "cbInput1", "cbAmpMode1", &c.input1, &c.amp1);
    m_channel2Label =
        channelRow(QT_TR_NOOP("Channel 2"), m_input2, m_amp2, "cbInput2", "cbAmpMode2", &c.input2, &c.amp2);
    // The row widget holding channel 2's input box, label and amplifier box; hiding it hides all
    // of channel 2.
    m_channel2Amp = m_input2->parentWidget();
    // Code 0 to 4 is the index of the listed carrier.
    m_channelCarrier = combo("cbEnvelopeCarrier", {"2", "4", "8", "16", "32"}, [&c](int i) { c.carrier = i; });
    m_channelCarrierLabel = new QLabel(page);
    onRetranslate(
        [this] { m_channelCarrierLabel->setText(tr("Envelope carrier freq.") + QStringLiteral(" ") + tr("kHz")); });
    f->addRow(m_channelCarrierLabel, m_channelCarrier);
    m_channelWindow =
        combo("cbWindowType", {QT_TR_NOOP("Rectangle"), QT_TR_NOOP("Hanning")}, [&c](int i) { c.window = i; });
    addRow(f, QT_TR_NOOP("Window type"), m_channelWindow);
    // Built by hand because its entries depend on the setup: showNumber refills it and sets
    // EntriesProperty.
    m_lines = new QComboBox(this);
    m_lines->setObjectName(QStringLiteral("cbLines"));
    // The stored value is the number in the item text, not the index: picking "1600" stores 1600.
    // The placeholder is ignored.
    connect(m_lines, &QComboBox::activated, this, [this](int i) {
        if (i < m_lines->property(EntriesProperty).toInt())
            m_setup.channels.lines = m_lines->itemText(i).toInt();
    });
    addRow(f, QT_TR_NOOP("Resolution"), m_lines);
    // A spin box that steps with SetupRules::maxFrequencyStep; its value is stored without a
    // redraw, as is N below.
    m_maxFrequency = new StepSpinBox(&SetupRules::maxFrequencyStep, this);
    m_maxFrequency->setObjectName(QStringLiteral("seFmax"));
    m_maxFrequency->setRange(0, 65535);
    connect(m_maxFrequency, &QSpinBox::valueChanged, this, [&c](int v) { c.maxFrequency = v; });
    addRow(f, QT_TR_NOOP("Fmax(LPF)"), m_maxFrequency);
    // Code 0 or 1 for the listed values.
    m_channelHighPass = combo("cbFmin", {"2", "10"}, [&c](int i) { c.highPass = i; });
    addRow(f, QT_TR_NOOP("Fmin(HPF)"), m_channelHighPass);
    onRetranslate([this] { m_maxFrequency->setSuffix(QStringLiteral(" ") + tr("Hz")); });
    m_channelStart = combo("cbChannelStart", {QT_TR_NOOP("freerun"), QT_TR_NOOP("internal"), QT_TR_NOOP("external")},
                           [&c](int i) { c.start = i; });
    addRow(f, QT_TR_NOOP("Start"), m_channelStart);
    m_channelAveraging = combo("cbChannelAveraging",
                               {QT_TR_NOOP("off"), QT_TR_NOOP("linear time"), QT_TR_NOOP("exponential time"),
                                QT_TR_NOOP("linear frequency"), QT_TR_NOOP("exponential frequency")},
                               [&c](int i) { c.averaging = i; });
    addRow(f, QT_TR_NOOP("Averaging"), m_channelAveraging);
    m_n = new StepSpinBox(&SetupRules::averagesStep, this);
    m_n->setObjectName(QStringLiteral("seN"));
    m_n->setRange(0, 65535);
    connect(m_n, &QSpinBox::valueChanged, this, [&c](int v) { c.n = v; });
    addRow(f, "N", m_n);
    // textEdited comes only from the user, so setText in showSetup does not write back.
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("edComment"));
    m_comment->setMaxLength(TemplateSetup::MaxComment);
    m_comment->setMinimumWidth(320);
    connect(m_comment, &QLineEdit::textEdited, this, [&c](const QString &t) { c.comment = t; });
    addRow(f, QT_TR_NOOP("Comment"), m_comment);
    return page;
}

QWidget *SetupEditor::buildBearingPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    // Initial level accepts -32768 to 65535.
    m_initialLevel = spin("seInitialLevel", -32768, 65535, [this](int v) { m_setup.bearing.initialLevel = v; });
    addRow(f, QT_TR_NOOP("Inial level(dB)"), m_initialLevel);
    m_shaftDiameter =
        spin("seShaftDiameter", 0, 65535, [this](int v) { m_setup.setBearingSize(v, m_setup.bearing.speed); });
    {
        auto *row = new QWidget(page);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(m_shaftDiameter, 1);
        m_selectBearing = new QPushButton(row);
        m_selectBearing->setObjectName(QStringLiteral("btnSelectBearing"));
        // Stays disabled until setBearingChooser supplies a chooser.
        m_selectBearing->setEnabled(false);
        onRetranslate([this] { m_selectBearing->setText(tr("Select")); });
        connect(m_selectBearing, &QPushButton::clicked, this, &SetupEditor::selectBearing);
        h->addWidget(m_selectBearing);
        addRow(f, QT_TR_NOOP("Shaft Diameter"), row);
    }
    m_speed = spin("seRotation", 0, 65535, [this](int v) { m_setup.setBearingSize(m_setup.bearing.shaftDiameter, v); });
    addRow(f, QT_TR_NOOP("Rotation freq(RPM)"), m_speed);
    // Edits the same sensitivity as the input page, shown with 5 decimals.
    m_bearingSensitivity = sensitivityBox("edBearingSensitivity", 5);
    addRow(f, QT_TR_NOOP("Probe sensitivity"), m_bearingSensitivity);
    return page;
}

void SetupEditor::setBearingChooser(BearingChooser choose)
{
    m_chooseBearing = std::move(choose);
    // An empty chooser disables the button again.
    m_selectBearing->setEnabled(bool(m_chooseBearing));
}

void SetupEditor::selectBearing()
{
    // Needs a loaded context and a chooser.
    if (!m_ctx || !m_chooseBearing)
        return;
    try {
        const int id = m_chooseBearing(m_ctx->module);
        // An id of 0 is taken as no bearing chosen.
        if (!id)
            return;
        const std::optional<LinearMask> mask = MaskStore(m_ctx->module).linearMask(id);
        if (!mask) {
            MessageBox::warning(this, tr("The chosen bearing has no readable geometry."));
            return;
        }
        // The spin box's edit handler recomputes the initial level from D and n.
        m_shaftDiameter->setValue(int(std::lround(mask->geometry.inner)));
    } catch (const OrvantaError &e) {
        ErrorReport::show(tr("The bearing could not be read: %1").arg(e.message()));
    }
}

QWidget *SetupEditor::buildBalancingPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::Balancing &b = m_setup.balancing;
    // Points 1 to 14 and planes 1 to 8; showEnabling ties the points minimum and the unknowns
    // maximum to the plane count.
    m_balancePoints = spin("sePoints", 1, 14, [&b](int v) { b.points = v; });
    addRow(f, QT_TR_NOOP("Points number"), m_balancePoints);
    m_planes = spin("sePlanes", 1, 8, [this](int v) { m_setup.choosePlanes(v); });
    addRow(f, QT_TR_NOOP("Planes number"), m_planes);
    m_unknowns = spin("seUnknowns", 0, 255, [&b](int v) { b.unknowns = v; });
    addRow(f, QT_TR_NOOP("Unknown couplings"), m_unknowns);
    m_optimisations = spin("seOptimisations", 0, 99, [&b](int v) { b.optimisations = v; });
    addRow(f, QT_TR_NOOP("Optimisations number"), m_optimisations);
    m_tachoAngle = spin("seTachoAngle", 0, 360, [&b](int v) { b.tachoAngle = v; });
    m_tachoAngle->setVisible(false);
    // The spin box works in double; the setup keeps a float.
    m_balanceRotation = number("seBalanceRotation", 0, 100000, 3, [&b](double v) { b.rotation = float(v); });
    addRow(f, QT_TR_NOOP("Rotation freq"), m_balanceRotation);
    // Uses the quantity list, the index being the stored mode.
    m_balanceMode = combo("cbMeasurementMode", kQuantities, [&b](int i) { b.mode = i; });
    addRow(f, QT_TR_NOOP("Measurement mode"), m_balanceMode);
    return page;
}

QWidget *SetupEditor::buildSlideBearingPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    TemplateSetup::SlideBearing &s = m_setup.slideBearing;
    // The four levels are floats edited with 5 decimals.
    m_tear = number("seTear", -1e9, 1e9, 5, [&s](double v) { s.tear = float(v); });
    addRow(f, QT_TR_NOOP("Tear level"), m_tear);
    m_wear = number("seWear", -1e9, 1e9, 5, [&s](double v) { s.wear = float(v); });
    addRow(f, QT_TR_NOOP("Wear-off level"), m_wear);
    m_wearIndication = number("seWearIndication", -1e9, 1e9, 5, [&s](double v) { s.wearIndication = float(v); });
    addRow(f, QT_TR_NOOP("Wear-off ind.level"), m_wearIndication);
    m_grip = number("seGrip", -1e9, 1e9, 5, [&s](double v) { s.grip = float(v); });
    addRow(f, QT_TR_NOOP("Grip level"), m_grip);
    m_gripIndication = spin("seGripIndication", 0, 65535, [&s](int v) { s.gripIndication = v; });
    addRow(f, QT_TR_NOOP("Grip ind.level"), m_gripIndication);
    // Stored as index times 4; showSetup accepts a byte with only bits 2 and 3 set, so index 3
    // stores 12 and shows again as code 3, while byte 5 shows as "(5)".
    m_slideCarrier = combo("cbSlideCarrier", kCarriers, [&s](int i) { s.carrierByte = i * 4; });
    addRow(f, QT_TR_NOOP("Carrier freq"), m_slideCarrier);
    m_slideRotation = spin("seSlideRotation", 0, 65535, [&s](int v) { s.rotation = v; });
    addRow(f, QT_TR_NOOP("Rotation freq"), m_slideRotation);
    return page;
}

QWidget *SetupEditor::buildThermometerPage()
{
    QFormLayout *f = nullptr;
    QWidget *page = formPage(this, &f);
    // The index is the stored unit code.
    m_unit = combo("cbUnit",
                   {"\xC2\xB0"
                    "C",
                    "\xC2\xB0"
                    "F"},
                   [this](int i) { m_setup.thermometerUnit = i; });
    addRow(f, QT_TR_NOOP("Unit:"), m_unit);
    return page;
}

void SetupEditor::clear()
{
    // Without m_data, showSetup, cancel, store and the focus handler do nothing.
    m_data.reset();
    m_ctx = nullptr;
    // Assigned in place, so the lambdas' references into m_setup stay valid.
    m_setup = TemplateSetup();
    // Hiding the outer tabs also hides the analyser sub-pages, which sit on the first of them.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, false);
    m_device->clear();
}

void SetupEditor::cancel()
{
    // Rebuilds m_setup from the stored header and template data of m_data, which store updates, so
    // cancel drops the edits made since the last load or store.
    if (!m_data)
        return;
    m_setup = TemplateSetup::fill(m_data->measurementType, m_data->header, m_data->templateData);
    showSetup();
}

void SetupEditor::fill(TreeContext &ctx, const TNodeData &data)
{
    // A node that is not a template measurement leaves the editor cleared.
    clear();
    if (data.level() != NodeLevel::Measurement || !data.isTemplate)
        return;
    m_ctx = &ctx;
    m_data = data;
    m_setup = TemplateSetup::fill(data.measurementType, data.header, data.templateData);
    // Blocks the analyser tabs' signals while their visibility and current index change.
    const QSignalBlocker block(m_analyserPages);
    // The page the user had stays when this template shows it too.
    const int wasOuter = m_pages->currentIndex();
    const int wasAnalyser = m_analyserPages->currentIndex();
    // Same order as the outer tabs added in the constructor.
    const TemplateSetup::Page outer[] = {TemplateSetup::AnalyserPage, TemplateSetup::BearingPage,
                                         TemplateSetup::BalancingPage, TemplateSetup::SlideBearingPage,
                                         TemplateSetup::ThermometerPage};
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, m_setup.pageVisible(outer[i]));
    for (int i = 0; i < m_analyserPages->count(); ++i)
        m_analyserPages->setTabVisible(i, m_setup.pageVisible(TemplateSetup::Page(TemplateSetup::InputPage + i)));
    // The previous tab is kept if still visible, else the first visible one is taken. Example: the
    // user was on Bearing and the new template hides it, so Analyser, tab 0, is shown if visible.
    for (auto [pages, was] : {std::pair {m_pages, wasOuter}, std::pair {m_analyserPages, wasAnalyser}}) {
        int shown = was >= 0 && pages->isTabVisible(was) ? was : -1;
        for (int i = 0; shown < 0 && i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                shown = i;
        if (shown >= 0)
            pages->setCurrentIndex(shown);
    }
    // Updates the device line for the new target before the values are shown.
    retranslateUi();
    showSetup();
}

void SetupEditor::showSetup()
{
    // m_filling stays true until the end, so sensitivityEdited and lowPassLeft ignore signals
    // caused here.
    if (!m_data)
        return;
    m_filling = true;
    const TemplateSetup &s = m_setup;
    const TemplateSetup::Analyser &a = s.analyser;
    const TemplateSetup::Channels &c = s.channels;
    showCode(m_window, a.window);
    showCode(m_carrier, a.carrier);
    // A focused box is not overwritten, so text being typed survives redraws from other handlers.
    if (!m_sensitivity->hasFocus())
        m_sensitivity->setText(sensitivityText(s.sensitivity, 3));
    showCode(m_tuning, a.amplifierManual ? 1 : 0);
    checkId(m_amplifier, a.amplifier);
    showCode(m_quantity, a.quantity);
    showCode(m_probeType, a.accelerometer ? 1 : 0);
    showCode(m_resolution, a.resolution);
    {
        const QSignalBlocker block(m_lowPass);
        // With cut-offs disabled the low-pass box is blank; otherwise it selects the matching list
        // entry, or none, and shows the stored text as it is.
        if (s.cutOffsEnabled()) {
            const int i = TemplateSetup::lowPassList().indexOf(a.lowPassText.trimmed());
            m_lowPass->setCurrentIndex(i);
            m_lowPass->setEditText(a.lowPassText);
        } else {
            m_lowPass->setCurrentIndex(-1);
            m_lowPass->setEditText(QString());
        }
    }
    // The high-pass box is blanked the same way when cut-offs are disabled.
    if (s.cutOffsEnabled())
        showCode(m_highPass, a.highPass);
    else {
        const QSignalBlocker block(m_highPass);
        m_highPass->setCurrentIndex(-1);
    }
    setSpin(m_samplingLength, a.samplingLength);
    setSpin(m_samplePeriod, a.samplePeriod);
    showCode(m_averaging, a.averaging);
    setSpin(m_averages, a.averages);
    checkId(m_domain, a.timeDomain ? 1 : 0);
    showCode(m_trigger, a.triggerInternal ? 1 : 0);
    setSpin(m_threshold, a.threshold);
    showCode(m_startMode, a.startMode);
    setSpin(m_delay, a.delay);
    setChecked(m_phase, a.phase);
    setChecked(m_tracking, a.tracking);
    setNumber(m_synchroK, a.synchroK);
    showCode(m_step, a.stepByte % 4 == 0 ? a.stepByte / 4 : -1, a.stepByte);
    checkId(m_direction, a.direction);
    checkId(m_repetition, a.repetition);
    setNumber(m_from, a.fromFrequency);
    setNumber(m_to, a.toFrequency);
    setNumber(m_harmonic, a.harmonic);
    setNumber(m_points, a.points);

    // The single-channel analyser: channel 1 only, no envelope, at most 1600 lines.
    const bool single = s.singleChannel();
    m_channel2Label->setVisible(!single);
    m_channel2Amp->setVisible(!single);
    m_input1->setEnabled(!single);
    m_channelCarrierLabel->setEnabled(!single);
    m_channelCarrier->setEnabled(!single);
    // The single-channel analyser has no envelope mode, so only 3 entries count and "Env" is
    // removed; a stored code 3 then shows as "(3)". The item is added back with the same fixed
    // text as in the mode list.
    m_amp1->setProperty(EntriesProperty, single ? 3 : 4);
    {
        const QSignalBlocker block(m_amp1);
        while (m_amp1->count() > 3)
            m_amp1->removeItem(3);
        if (!single)
            m_amp1->addItem(QStringLiteral("Env"));
    }
    showCode(m_input1, c.input1);
    showCode(m_amp1, c.amp1);
    showCode(m_input2, c.input2);
    showCode(m_amp2, c.amp2);
    showCode(m_channelCarrier, c.carrier);
    showCode(m_channelWindow, c.window);
    // The lines list is rebuilt from resolutionList on each redraw.
    showNumber(m_lines, s.resolutionList(), c.lines);
    showCode(m_channelHighPass, c.highPass);
    setSpin(m_maxFrequency, c.maxFrequency);
    showCode(m_channelStart, c.start);
    showCode(m_channelAveraging, c.averaging);
    setSpin(m_n, c.n);
    if (!m_comment->hasFocus())
        m_comment->setText(c.comment);

    setSpin(m_initialLevel, s.bearing.initialLevel);
    setSpin(m_shaftDiameter, s.bearing.shaftDiameter);
    setSpin(m_speed, s.bearing.speed);
    if (!m_bearingSensitivity->hasFocus())
        m_bearingSensitivity->setText(sensitivityText(s.sensitivity, 5));
    setSpin(m_balancePoints, s.balancing.points);
    setSpin(m_planes, s.balancing.planes);
    setSpin(m_unknowns, s.balancing.unknowns);
    setSpin(m_optimisations, s.balancing.optimisations);
    setSpin(m_tachoAngle, s.balancing.tachoAngle);
    setNumber(m_balanceRotation, s.balancing.rotation);
    showCode(m_balanceMode, s.balancing.mode);
    setNumber(m_tear, s.slideBearing.tear);
    setNumber(m_wear, s.slideBearing.wear);
    setNumber(m_wearIndication, s.slideBearing.wearIndication);
    setNumber(m_grip, s.slideBearing.grip);
    setSpin(m_gripIndication, s.slideBearing.gripIndication);
    const int slideCarrier = s.slideBearing.carrierByte;
    showCode(m_slideCarrier, (slideCarrier & ~0x0C) == 0 ? slideCarrier >> 2 : -1, slideCarrier);
    setSpin(m_slideRotation, s.slideBearing.rotation);
    showCode(m_unit, s.thermometerUnit);
    // Enabling comes after the values, since it reads the setup that was just shown.
    showEnabling();
    m_filling = false;
}

void SetupEditor::showEnabling()
{
    const TemplateSetup &s = m_setup;
    // Resolution and both cut-offs follow one rule; each other field has its own predicate.
    for (QWidget *w : std::initializer_list<QWidget *> {m_resolution, m_lowPass, m_highPass})
        w->setEnabled(s.cutOffsEnabled());
    m_samplingLength->setEnabled(s.samplingEnabled());
    m_samplePeriod->setEnabled(s.samplingEnabled());
    m_averages->setEnabled(s.averagesEnabled());
    m_threshold->setEnabled(s.thresholdEnabled());
    m_delay->setEnabled(s.delayEnabled());
    m_carrier->setEnabled(s.carrierEnabled());
    m_phase->setEnabled(s.trackingEnabled());
    m_tracking->setEnabled(s.trackingEnabled());
    m_synchroK->setEnabled(s.synchroKEnabled());
    for (QAbstractButton *b : m_amplifier->buttons())
        b->setEnabled(s.amplifierAllowed(m_amplifier->id(b)));
    // The points minimum follows the plane count, e.g. 3 planes make 3 the least points and the
    // most unknown couplings.
    m_planes->setMaximum(8);
    m_balancePoints->setMinimum(std::max(1, s.balancing.planes));
    m_unknowns->setMaximum(std::max(0, s.balancing.planes));
}

bool SetupEditor::store(bool userAsked)
{
    // Nothing is stored without a loaded template, a context or a setup form.
    if (!m_data || !m_ctx || m_setup.form() == TemplateSetup::Form::None)
        return false;
    const DbTable &meas = m_ctx->module.tbMeas;
    if (m_ctx->module.readOnly() || !meas.isOpen() || meas.isReadOnly()) {
        // Only a Save click reports a read-only database; a focus change returns quietly.
        if (userAsked)
            MessageBox::warning(this, tr("The database is read-only: the set-up of the template %1 cannot be stored.")
                                          .arg(m_data->descriptorText()));
        return false;
    }
    // A sensitivity still being typed counts.
    for (QLineEdit *box : {m_sensitivity, m_bearingSensitivity})
        if (box->isModified() && box->isVisibleTo(this))
            sensitivityEdited(box);
    const QByteArray header = m_setup.header();
    // The header is always written; the description only when the setup writes one, else an empty
    // array is passed.
    const QByteArray description = m_setup.writesDescription() ? m_setup.description() : QByteArray();
    try {
        // A false result means the row or the database could not be changed; thrown errors are
        // reported below. Both return false and leave m_data unchanged.
        if (!ShownNodeRows::writeTemplateSetup(m_ctx->module, m_data->node, header, description)) {
            ErrorReport::show(tr("The set-up of the template %1 could not be stored: its row is gone or the "
                                 "database cannot be changed.")
                                  .arg(m_data->descriptorText()));
            return false;
        }
    } catch (const OrvantaError &e) {
        ErrorReport::show(
            tr("The set-up of the template %1 could not be stored: %2").arg(m_data->descriptorText(), e.message()));
        return false;
    }
    // The loaded copy takes the stored bytes so cancel returns to them; templateData is replaced
    // only when a description was written.
    m_data->header = header;
    if (!description.isEmpty())
        m_data->templateData = description;
    // Set to a null date time.
    m_data->creationDate = QDateTime();
    m_remembered = m_data;
    // Emitted only after a successful write, with the node's id.
    Q_EMIT stored(m_data->id());
    return true;
}
