/*
 * Builds one tree level's page of the filter dialog and moves a LevelFilter into and out of its
 * controls. The constructor lays out group boxes: common, name, date and deleted groups on every
 * level, a range combo from level 1, and template, record-type, parameter and state groups only on
 * the measurement level. load fills the controls with m_loading set, so change handlers stay
 * silent, and store reads them back. watch links each control's user-edit signal to changed, which
 * checks the control's group switch and the page's Active box and then emits touched. Check lists
 * hold flag sets as bit masks (setBits, bits) or as stored value strings (setValues, values).
 */
#include "filters/ui/LevelFilterPage.h"

#include "base/Texts.h"
#include "db/tree/NodeRef.h"
#include "meas/DisplayFormat.h"
#include "meas/MeasTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Record-type items carry their type code under this role. setBits and bits map a code c to bit
// c−1; items without a code use their row index as the bit.
constexpr int CodeRole = Qt::UserRole;

// "#0.##" for a stored carrier value ("00.##").
QString carrierShown(const QString &stored)
{
    // If the stored text does not parse as a number, it is shown unchanged.
    bool ok = false;
    const double v = stored.toDouble(&ok);
    return ok ? DisplayFormat::formatFloat(v, QStringLiteral("#0.##")) : stored;
}

} // namespace

LevelFilterPage::LevelFilterPage(int level, QWidget *parent) : QWidget(parent), m_level(level)
{
    // One object name per level, for example "pgLevel2" for level 2.
    setObjectName(QStringLiteral("pgLevel%1").arg(level));
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    QGroupBox *common = group(tr("Common"), "grpCommon");
    m_active = check(tr("Active"), "cbActive");
    common->layout()->addWidget(m_active);
    left->addWidget(common);
    // The page's own Active box emits touched directly and does not go through changed, so the
    // user can clear it.
    connect(m_active, &QCheckBox::clicked, this, [this] {
        if (!m_loading)
            Q_EMIT touched();
    });

    QGroupBox *name = group(tr("Name"), "grpName");
    auto *nameGrid = new QGridLayout;
    // A widget keeps the first layout set on it, so the QVBoxLayout made by group() must be
    // deleted before the grid can be installed.
    delete name->layout();
    name->setLayout(nameGrid);
    m_name = new QLineEdit(name);
    m_name->setObjectName(QStringLiteral("edName"));
    m_nameOn = check(tr("Active"), "cbNameActive");
    m_nameCompare = new QComboBox(name);
    m_nameCompare->setObjectName(QStringLiteral("cbSearch"));
    m_nameCompare->addItems({tr("At the begin"), tr("In the middle"), tr("At the end")});
    nameGrid->addWidget(new QLabel(tr("Context"), name), 0, 0);
    nameGrid->addWidget(m_name, 0, 1);
    nameGrid->addWidget(m_nameOn, 0, 2);
    nameGrid->addWidget(new QLabel(tr("Search"), name), 1, 0);
    nameGrid->addWidget(m_nameCompare, 1, 1);
    left->addWidget(name);
    // Typing in the name or picking a search mode switches the name group's Active box on.
    watch(m_name, m_nameOn);
    watch(m_nameCompare, m_nameOn);

    QGroupBox *date = group(tr("Creation date"), "grpCreationDate");
    auto *dateGrid = new QGridLayout;
    delete date->layout();
    date->setLayout(dateGrid);
    m_date1 = new QDateEdit(date);
    m_date1->setObjectName(QStringLiteral("edDate1"));
    m_date2 = new QDateEdit(date);
    m_date2->setObjectName(QStringLiteral("edDate2"));
    for (QDateEdit *d : {m_date1, m_date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Both dates are limited to LevelFilter's default start and end, so loaded dates outside
        // that span are clamped by the editor.
        d->setDateRange(LevelFilter::defaultStart().date(), LevelFilter::defaultEnd().date());
    }
    m_dateOn = check(tr("Active"), "cbDateActive");
    m_dateCompare = new QComboBox(date);
    m_dateCompare->setObjectName(QStringLiteral("cbCompareType"));
    m_dateCompare->addItems({tr("Equal"), tr("Greater"), tr("Less"), tr("Between []"), tr("Between ()")});
    m_dateNot = check(tr("not"), "cbNot");
    dateGrid->addWidget(new QLabel(tr("Date"), date), 0, 0);
    dateGrid->addWidget(m_date1, 0, 1);
    dateGrid->addWidget(m_date2, 0, 2);
    dateGrid->addWidget(m_dateOn, 0, 3);
    dateGrid->addWidget(new QLabel(tr("Compare type"), date), 1, 0);
    dateGrid->addWidget(m_dateCompare, 1, 1);
    dateGrid->addWidget(m_dateNot, 1, 2);
    left->addWidget(date);
    // The list is typed explicitly because the four controls have different types.
    for (QWidget *w : std::initializer_list<QWidget *> {m_date1, m_date2, m_dateCompare, m_dateNot})
        watch(w, m_dateOn);
    // This also fires on setCurrentIndex, so the second date follows the comparison whenever the
    // index changes.
    connect(m_dateCompare, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_date2->setEnabled(i == LevelFilter::BetweenClosed || i == LevelFilter::BetweenOpen); });

    QGroupBox *deleted = group(tr("Deleted"), "grpDeleted");
    m_deletedOn = check(tr("Active"), "cbDeletedActive");
    m_deletedMark = check(tr("Delete flag"), "cbDeleteFlag");
    deleted->layout()->addWidget(m_deletedOn);
    deleted->layout()->addWidget(m_deletedMark);
    left->addWidget(deleted);
    watch(m_deletedMark, m_deletedOn);

    // Level 0 gets no range combo; m_range then stays null, and both load and store check for
    // that.
    if (level >= 1) {
        QGroupBox *range = group(tr("Range"), "grpRange");
        m_range = new QComboBox(range);
        m_range->setObjectName(QStringLiteral("cbRange"));
        range->layout()->addWidget(m_range);
        left->addWidget(range);
        // The range has no group switch of its own, so a choice only switches the page's Active
        // box on.
        watch(m_range, nullptr);
    }
    left->addStretch(1);

    // Pages of other levels stop here, and all measurement-only pointers stay null.
    if (level != NodeLevel::Measurement)
        return;
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 2);
    QGroupBox *templ = group(tr("Template"), "grpTemplate");
    m_templateOn = check(tr("Active"), "cbTemplateActive");
    m_templateFlag = check(tr("Template flag"), "cbTemplateFlag");
    templ->layout()->addWidget(m_templateOn);
    templ->layout()->addWidget(m_templateFlag);
    right->addWidget(templ);
    watch(m_templateFlag, m_templateOn);

    // Record types 1 to 9 and 11, leaving out codes that have no name of their own.
    QStringList typeNames;
    // The name returned for code −1 marks an unknown code. Codes whose name equals it are skipped,
    // so m_typeCodes and the list rows stay index for index.
    const QString error = Texts::dataTypeName(-1);
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
        if (Texts::dataTypeName(code) != error) {
            m_typeCodes << code;
            typeNames << Texts::dataTypeName(code);
        }
    QGroupBox *types = group(tr("Record type"), "grpRecordType");
    m_typesOn = check(tr("Active"), "cbTypesActive");
    // Three wrapping columns, with each row's code set just below for setBits and bits.
    m_types = checkList("lstTypes", typeNames, 3);
    for (int i = 0; i < m_types->count(); ++i)
        m_types->item(i)->setData(CodeRole, m_typeCodes[i]);
    types->layout()->addWidget(m_typesOn);
    types->layout()->addWidget(m_types);
    right->addWidget(types);
    watch(m_types, m_typesOn);

    QGroupBox *params = group(tr("Measurement parameters"), "grpParameters");
    auto *paramGrid = new QGridLayout;
    delete params->layout();
    params->setLayout(paramGrid);
    m_paramsOn = check(tr("Active"), "cbParamsActive");
    paramGrid->addWidget(m_paramsOn, 0, 0);
    struct Sub {
        const QString title;
        const char *name;
        QCheckBox **on;
        QListWidget **list;
        QStringList items;
    };
    QStringList integrator, trigger;
    // Integrator names come from codes 0 to 3, so list row i stands for bit i of integratorStates.
    for (int s = 0; s < 4; ++s)
        integrator << Integrator::fromCode(s).name();
    trigger << MeasTexts::trigger(false) << MeasTexts::trigger(true);
    // Each entry writes its check box and list into the members through the stored pointers. The
    // carrier and point lists start empty and are filled by setValues in load.
    const Sub subs[] = {
        {tr("Integrator mode"), "lstIntMode", &m_integratorOn, &m_integrator, integrator},
        {tr("Measure mode"),
         "lstMeasMode",
         &m_quantityOn,
         &m_quantity,
         {tr("Acceleration"), tr("Velocity"), tr("Displacement")}},
        {tr("Envelope carrier"), "lstCarriers", &m_carrierOn, &m_carriers, {}},
        {tr("Point count"), "lstPoints", &m_pointsOn, &m_points, {}},
        {tr("Trigger"), "lstTrigger", &m_triggerOn, &m_trigger, trigger},
    };
    int column = 0;
    for (const Sub &s : subs) {
        auto *box = new QGroupBox(s.title, params);
        auto *v = new QVBoxLayout(box);
        *s.on = check(tr("Active"), (QByteArray(s.name) + "Active").constData());
        *s.list = checkList(s.name, s.items, 1);
        v->addWidget(*s.on);
        v->addWidget(*s.list);
        // Three sub-groups to a row, so the texts fit.
        paramGrid->addWidget(box, 1 + column / 3, column % 3);
        ++column;
        // watch also connects the sub-group's switch to changed(nullptr), so a click on it marks
        // the page as well.
        watch(*s.list, *s.on);
        // A sub-group's switch counts only with the parameters switch: it turns it on.
        connect(*s.on, &QCheckBox::clicked, this, [this] { changed(m_paramsOn); });
    }
    right->addWidget(params);

    QGroupBox *state = group(tr("State"), "grpState");
    m_alarmsOn = check(tr("Active"), "cbStateActive");
    // Rows 0 to 3 (none, green, yellow, red) stand for bits 0 to 3 of alarms.
    m_alarms = checkList("lstState", {tr("none"), tr("green"), tr("yellow"), tr("red")}, 2);
    state->layout()->addWidget(m_alarmsOn);
    state->layout()->addWidget(m_alarms);
    right->addWidget(state);
    watch(m_alarms, m_alarmsOn);
}

QGroupBox *LevelFilterPage::group(const QString &title, const char *name)
{
    auto *g = new QGroupBox(title, this);
    g->setObjectName(QString::fromLatin1(name));
    // The box owns this layout; callers either add to g->layout() or delete it and set a grid.
    new QVBoxLayout(g);
    return g;
}

QCheckBox *LevelFilterPage::check(const QString &text, const char *name)
{
    auto *c = new QCheckBox(text, this);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QListWidget *LevelFilterPage::checkList(const char *name, const QStringList &items, int columns)
{
    auto *list = new QListWidget(this);
    list->setObjectName(QString::fromLatin1(name));
    // Multi-column lists flow left to right and wrap in fixed 150×22 cells; single-column lists
    // keep the default top-down flow.
    if (columns > 1) {
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(QSize(150, 22));
    }
    for (const QString &t : items) {
        auto *item = new QListWidgetItem(t, list);
        // Every item can be checked by the user and starts unchecked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

void LevelFilterPage::watch(QWidget *control, QCheckBox *groupActive)
{
    // Only the first matching control type is connected; a widget of any other type gets no
    // control signal. textEdited, activated and userDateChanged fire only for user edits, but
    // itemChanged also fires for changes made in code, which is why changed checks m_loading.
    if (auto *e = qobject_cast<QLineEdit *>(control))
        connect(e, &QLineEdit::textEdited, this, [this, groupActive] { changed(groupActive); });
    else if (auto *c = qobject_cast<QComboBox *>(control))
        connect(c, &QComboBox::activated, this, [this, groupActive] { changed(groupActive); });
    else if (auto *d = qobject_cast<QDateEdit *>(control))
        connect(d, &QDateEdit::userDateChanged, this, [this, groupActive] { changed(groupActive); });
    else if (auto *b = qobject_cast<QCheckBox *>(control))
        connect(b, &QCheckBox::clicked, this, [this, groupActive] { changed(groupActive); });
    else if (auto *l = qobject_cast<QListWidget *>(control))
        connect(l, &QListWidget::itemChanged, this, [this, groupActive] { changed(groupActive); });
    // Clicking a group switch on or off leaves it as the user set it, but still switches the page
    // Active box on and emits touched.
    if (groupActive)
        connect(groupActive, &QCheckBox::clicked, this, [this] { changed(nullptr); });
}

void LevelFilterPage::changed(QCheckBox *groupActive)
{
    // Signals raised while load is filling the controls must not mark the filter as touched.
    if (m_loading)
        return;
    if (groupActive)
        groupActive->setChecked(true);
    // A change in any parameter sub-group also switches the parameters group on.
    if (groupActive == m_integratorOn || groupActive == m_quantityOn || groupActive == m_carrierOn
        || groupActive == m_pointsOn || groupActive == m_triggerOn)
        m_paramsOn->setChecked(true);
    m_active->setChecked(true);
    Q_EMIT touched();
}

void LevelFilterPage::setBits(QListWidget *list, int bits)
{
    for (int i = 0; i < list->count(); ++i) {
        const QVariant code = list->item(i)->data(CodeRole);
        // For example, a record-type item with code 11 maps to bit 10, and integrator row 2 maps
        // to bit 2. Mask bits with no matching item are ignored.
        const int bit = code.isValid() ? code.toInt() - 1 : i;
        list->item(i)->setCheckState(bits & (1 << bit) ? Qt::Checked : Qt::Unchecked);
    }
}

int LevelFilterPage::bits(const QListWidget *list)
{
    // This is the inverse of setBits. Unchecked items add nothing, so an empty list gives 0.
    int out = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant code = list->item(i)->data(CodeRole);
        if (list->item(i)->checkState() == Qt::Checked)
            out |= 1 << (code.isValid() ? code.toInt() - 1 : i);
    }
    return out;
}

void LevelFilterPage::setValues(QListWidget *list, QStringList offered, const QStringList &chosen)
{
    // offered is taken by value so that chosen values missing from it can be appended and still
    // shown checked.
    for (const QString &v : chosen)
        if (!offered.contains(v))
            offered << v;
    // The sort compares strings, so "100" comes before "20".
    std::sort(offered.begin(), offered.end());
    list->clear();
    const bool carriers = list->objectName() == QLatin1String("lstCarriers");
    for (const QString &v : std::as_const(offered)) {
        bool ok = false;
        // Each item keeps its stored string under UserRole + 1, which values returns. The carrier
        // list is recognised by its object name; other lists show the integer value, so a
        // non-numeric string shows as "0".
        auto *item = new QListWidgetItem(carriers ? carrierShown(v) : QString::number(v.toInt(&ok)), list);
        item->setData(Qt::UserRole + 1, v);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList LevelFilterPage::values(const QListWidget *list)
{
    QStringList out;
    // Returns the stored strings of the checked items in list order, which is the sorted order
    // that setValues built.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->data(Qt::UserRole + 1).toString();
    return out;
}

void LevelFilterPage::load(const LevelFilter &f, int anchorLevel, const QStringList &carrierChoices,
                           const QStringList &pointChoices)
{
    m_loading = true;
    m_active->setChecked(f.active);
    m_name->setText(f.name);
    m_nameOn->setChecked(f.nameOn);
    // Out-of-range stored indexes are clamped to the combo's items instead of leaving it without a
    // selection.
    m_nameCompare->setCurrentIndex(qBound(0, f.nameCompare, 2));
    m_date1->setDate(f.created1.date());
    m_date2->setDate(f.created2.date());
    m_dateOn->setChecked(f.createdOn);
    // The low 16 bits of createdCompare hold the comparison index 0 to 4, and the DateNegated flag
    // holds "not"; store packs them the same way.
    m_dateCompare->setCurrentIndex(qBound(0, f.createdCompare & 0xffff, 4));
    m_date2->setEnabled(m_dateCompare->currentIndex() >= LevelFilter::BetweenClosed);
    m_dateNot->setChecked(f.createdCompare & LevelFilter::DateNegated);
    m_deletedOn->setChecked(f.deletedOn);
    m_deletedMark->setChecked(f.deletedMark);
    if (m_range) {
        // "All", then the levels from the first up to the anchor's (one more below it).
        static const char *const names[] = {QT_TR_NOOP("1st level"), QT_TR_NOOP("2nd level"), QT_TR_NOOP("Route"),
                                            QT_TR_NOOP("Point")};
        m_range->clear();
        m_range->addItem(tr("All"));
        // For example, a level-3 page with anchor level 1 gets last = min(2, 3) = 2 and offers
        // All, 1st level and 2nd level. The loop stops at four names in any case.
        const int last = std::min(anchorLevel + 1, m_level);
        for (int k = 1; k <= last && k <= 4; ++k)
            m_range->addItem(tr(names[k - 1]));
        // A stored range that is not among the offered items falls back to All.
        m_range->setCurrentIndex(f.range < m_range->count() ? f.range : 0);
    }
    if (m_level == NodeLevel::Measurement) {
        m_templateOn->setChecked(f.templateOn);
        m_templateFlag->setChecked(f.isTemplate);
        m_typesOn->setChecked(f.typesOn);
        setBits(m_types, f.types);
        m_paramsOn->setChecked(f.paramsOn);
        m_integratorOn->setChecked(f.integratorOn);
        setBits(m_integrator, f.integratorStates);
        m_quantityOn->setChecked(f.quantityOn);
        setBits(m_quantity, f.quantities);
        m_carrierOn->setChecked(f.carrierOn);
        setValues(m_carriers, carrierChoices, f.carriers);
        m_pointsOn->setChecked(f.pointsOn);
        setValues(m_points, pointChoices, f.pointCounts);
        m_triggerOn->setChecked(f.triggerOn);
        // The filter keeps a single trigger index, with −1 for none; here it becomes a one-bit
        // mask, so trigger 1 checks the second row.
        setBits(m_trigger, f.trigger >= 0 ? 1 << f.trigger : 0);
        m_alarmsOn->setChecked(f.alarmsOn);
        setBits(m_alarms, f.alarms);
    }
    m_loading = false;
}

void LevelFilterPage::store(LevelFilter &f) const
{
    f.active = m_active->isChecked();
    f.name = m_name->text();
    f.nameOn = m_nameOn->isChecked();
    f.nameCompare = m_nameCompare->currentIndex();
    // Dates are stored at midnight because the editors carry no time of day.
    f.created1 = QDateTime(m_date1->date(), QTime(0, 0));
    f.created2 = QDateTime(m_date2->date(), QTime(0, 0));
    f.createdOn = m_dateOn->isChecked();
    f.createdCompare = m_dateCompare->currentIndex() | (m_dateNot->isChecked() ? LevelFilter::DateNegated : 0);
    f.deletedOn = m_deletedOn->isChecked();
    f.deletedMark = m_deletedMark->isChecked();
    if (m_range)
        f.range = std::max(0, m_range->currentIndex());
    // On other levels the measurement fields of the filter are left as they were.
    if (m_level != NodeLevel::Measurement)
        return;
    f.templateOn = m_templateOn->isChecked();
    f.isTemplate = m_templateFlag->isChecked();
    f.typesOn = m_typesOn->isChecked();
    f.types = bits(m_types);
    f.paramsOn = m_paramsOn->isChecked();
    f.integratorOn = m_integratorOn->isChecked();
    f.integratorStates = bits(m_integrator);
    f.quantityOn = m_quantityOn->isChecked();
    f.quantities = bits(m_quantity);
    f.carrierOn = m_carrierOn->isChecked();
    f.carriers = values(m_carriers);
    f.pointsOn = m_pointsOn->isChecked();
    f.pointCounts = values(m_points);
    f.triggerOn = m_triggerOn->isChecked();
    // One trigger: the first checked of external, internal.
    const int t = bits(m_trigger);
    // Both rows checked give t = 3 and trigger 0; only the second gives 1; none gives −1.
    f.trigger = t & 1 ? 0 : t & 2 ? 1 : -1;
    f.alarmsOn = m_alarmsOn->isChecked();
    f.alarms = bits(m_alarms);
}
