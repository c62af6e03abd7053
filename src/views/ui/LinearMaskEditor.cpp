/*
 * Edits a linear mask: an optional bearing geometry (Z, d, contact angle, pitch, and inner and
 * outer ring diameters) plus a grid of coefficient lines with harmonics and active choices. The
 * constructor loads an existing mask from MaskStore when maskId is non-zero. geometry() reads the
 * fields, and problem() and geometryUsable() judge them. updateEnabling turns those judgements
 * into the red message and the Add and Save states on every keystroke. Add appends the lines
 * BearingGeometry derives. save builds mask() and writes it with storeLinearMask, keeping the
 * returned id.
 */
#include "views/ui/LinearMaskEditor.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "base/ui/MessageBox.h"
#include "db/tree/MaskStore.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column { NameColumn, CoefficientColumn, HarmonicsColumn, ActiveColumn };

// The locale is tried first, so "1,5" reads as 1.5 where the comma is the decimal separator. A
// C-style parse is the fallback, and empty or unparsable text yields 0.
double number(const QLineEdit *e)
{
    bool ok = false;
    const double v = QLocale().toDouble(e->text(), &ok);
    return ok ? v : e->text().toDouble();
}

// Formats with seven significant digits and the locale's decimal separator, matching how number()
// reads values back.
QString text(double v) { return QLocale().toString(v, 'g', 7); }

// A stored diameter, empty when it was never given.
QString diameterText(double v) { return v > 0 ? text(v) : QString(); }

} // namespace

LinearMaskEditor::LinearMaskEditor(TdmData &db, int maskId, QWidget *parent) : QDialog(parent), m_db(db), m_id(maskId)
{
    setObjectName(QStringLiteral("LinearMaskEditor"));
    // A maskId of 0 means a new mask.
    setWindowTitle(maskId ? tr("Edit set of coefficients") : tr("Create set of koefficients"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Integer fields accept 0 to 100000, and the others 0 to 1e6 with six decimals.
    // editingFinished refreshes the pitch suggestion, and textChanged refreshes the message and
    // the buttons.
    const auto edit = [&](const QString &label, const QString &name, bool integer) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        if (integer)
            e->setValidator(new QIntValidator(0, 100000, e));
        else
            e->setValidator(new QDoubleValidator(0, 1e6, 6, e));
        form->addRow(label, e);
        connect(e, &QLineEdit::editingFinished, this, &LinearMaskEditor::geometryEdited);
        connect(e, &QLineEdit::textChanged, this, &LinearMaskEditor::updateEnabling);
        // Enter moves to the next field.
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        return e;
    };
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edName"));
    m_name->setMaxLength(100);
    form->addRow(tr("Name"), m_name);
    m_z = edit(tr("Number of rolling elements Z"), QStringLiteral("edZ"), true);
    m_d = edit(tr("Rolling element diameter d, mm"), QStringLiteral("edD"), false);
    m_alpha = edit(tr("Contact angle, degrees"), QStringLiteral("edAlpha"), false);
    m_alpha->setValidator(new QDoubleValidator(0, 90, 6, m_alpha));
    // The placeholder shows 0 because an empty angle reads as 0 through number().
    m_alpha->setPlaceholderText(text(0));
    m_pitch = edit(tr("Pitch (separator) diameter D, mm"), QStringLiteral("edPitch"), false);
    m_inner = edit(tr("Inner diameter, mm"), QStringLiteral("edInner"), false);
    m_outer = edit(tr("Outer diameter, mm"), QStringLiteral("edOuter"), false);
    layout->addLayout(form);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_problem);
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("gridLines"));
    m_grid->setHorizontalHeaderLabels({tr("Name"), tr("Coefficient"), tr("Harmonics"), tr("Active")});
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    auto *row = new QHBoxLayout;
    m_add = new QPushButton(tr("Add"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_add->setToolTip(tr("Add the lines of the bearing geometry"));
    auto *newLine = new QPushButton(tr("New line"), this);
    newLine->setObjectName(QStringLiteral("btnNewLine"));
    auto *removeLine = new QPushButton(tr("Delete line"), this);
    removeLine->setObjectName(QStringLiteral("btnDeleteLine"));
    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {m_add, newLine, removeLine})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(m_save);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(m_add, &QPushButton::clicked, this, &LinearMaskEditor::addGeometryLines);
    connect(newLine, &QPushButton::clicked, this, [this] { addLine({tr("(Noname)"), 1.0f, true}); });
    connect(removeLine, &QPushButton::clicked, this, &LinearMaskEditor::deleteLine);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off, the Enter that moves focus between fields never clicks Save or
    // another button.
    for (QPushButton *b : {m_add, newLine, removeLine, m_save, cancel})
        b->setAutoDefault(false);
    resize(560, 520);

    // Either record may be missing. Without info the name is blank; without the mask the fields
    // and grid stay empty.
    if (maskId) {
        MaskStore store(db);
        const auto info = store.info(maskId);
        const auto mask = store.linearMask(maskId);
        m_name->setText(info ? info->name : QString());
        if (mask) {
            showGeometry(mask->geometry);
            for (const LinearMaskLine &l : mask->lines)
                addLine(l);
        }
    } else {
        m_name->setText(tr("(Noname)"));
    }
    // The name is typed over at once.
    m_name->selectAll();
    m_name->setFocus();
    // Sets the message and button states for the loaded or blank fields.
    updateEnabling();
}

// Looks the field up by object name and returns nullptr when no child has that name.
QLineEdit *LinearMaskEditor::field(const QString &objectName) const { return findChild<QLineEdit *>(objectName); }

BearingGeometry LinearMaskEditor::geometry() const
{
    BearingGeometry g;
    // Z is truncated toward zero, so "12.7" (if it got through) would become 12.
    g.z = int(number(m_z));
    g.d = number(m_d);
    g.setAlphaDegrees(number(m_alpha));
    g.inner = number(m_inner);
    g.outer = number(m_outer);
    // An empty pitch takes the suggestion its field shows.
    g.pitch = m_pitch->text().trimmed().isEmpty() ? suggestedPitch() : number(m_pitch);
    return g;
}

void LinearMaskEditor::showGeometry(const BearingGeometry &g)
{
    // Blocking signals keeps each setText from firing updateEnabling mid-load. Only the suggestion
    // is refreshed afterwards.
    const QSignalBlocker b1(m_z), b2(m_d), b3(m_alpha), b4(m_pitch), b5(m_inner), b6(m_outer);
    // Zero or negative stored values show as empty fields.
    m_z->setText(g.z > 0 ? QString::number(g.z) : QString());
    m_d->setText(diameterText(g.d));
    // Radians in the record; six digits hide the 32-bit float (40 reads as 40).
    m_alpha->setText(QLocale().toString(g.alphaDegrees(), 'g', 6));
    m_pitch->setText(diameterText(g.pitch));
    m_inner->setText(diameterText(g.inner));
    m_outer->setText(diameterText(g.outer));
    showSuggestion();
}

double LinearMaskEditor::suggestedPitch() const
{
    BearingGeometry rings;
    rings.inner = number(m_inner);
    rings.outer = number(m_outer);
    // A suggestion is made only for inner > 0 and outer > inner. For example, inner 20 with outer
    // 10 gives 0.
    return rings.inner > 0 && rings.outer > rings.inner ? rings.suggestedPitch() : 0;
}

void LinearMaskEditor::showSuggestion()
{
    const double suggestion = suggestedPitch();
    // No suggestion leaves the pitch placeholder empty.
    m_pitch->setPlaceholderText(suggestion > 0 ? text(suggestion) : QString());
}

bool LinearMaskEditor::geometryEmpty() const
{
    // Z and the angle are not checked here, so a set with only Z filled counts as having no
    // geometry.
    for (const QLineEdit *e : {m_d, m_pitch, m_inner, m_outer})
        if (!e->text().trimmed().isEmpty())
            return false;
    return true;
}

QString LinearMaskEditor::problem() const
{
    // Nothing to say while the needed fields are still being filled in.
    for (const QLineEdit *e : {m_z, m_d})
        if (e->text().trimmed().isEmpty())
            return QString();
    // An empty pitch with nothing suggested, or only one ring diameter given, still counts as
    // unfinished, so no message is shown.
    if (m_pitch->text().trimmed().isEmpty() && suggestedPitch() <= 0)
        return QString();
    if (m_inner->text().trimmed().isEmpty() != m_outer->text().trimmed().isEmpty())
        return QString();
    // The message is whatever fault BearingGeometry reports for the full set of values.
    return geometry().fault();
}

void LinearMaskEditor::geometryEdited()
{
    // Typed values stay as typed: a pitch outside the rings is refused by the message
    // below the fields, never replaced.
    showSuggestion();
    updateEnabling();
}

bool LinearMaskEditor::geometryUsable() const
{
    const BearingGeometry g = geometry();
    // Usable means no fault, with either both ring diameters given or both left empty.
    return g.fault().isEmpty() && (m_inner->text().trimmed().isEmpty() == m_outer->text().trimmed().isEmpty());
}

void LinearMaskEditor::updateEnabling()
{
    const bool usable = geometryUsable();
    m_problem->setText(problem());
    m_problem->setVisible(!m_problem->text().isEmpty());
    m_add->setEnabled(usable);
    // A bearing from a maker's defect multiples has lines but no geometry.
    m_save->setEnabled(usable || (geometryEmpty() && m_grid->rowCount() > 0));
}

void LinearMaskEditor::addLine(const LinearMaskLine &line)
{
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    m_grid->setItem(r, NameColumn, new QTableWidgetItem(line.name));
    // The coefficient is shown through text(), with seven significant digits.
    m_grid->setItem(r, CoefficientColumn, new QTableWidgetItem(text(line.coefficient())));
    // Index 0 is "Yes". mask() reads the flags back by that index.
    const auto yesNo = [&](int column, bool yes) {
        auto *box = new QComboBox(m_grid);
        box->addItems({tr("Yes"), tr("No")});
        box->setCurrentIndex(yes ? 0 : 1);
        m_grid->setCellWidget(r, column, box);
    };
    yesNo(HarmonicsColumn, line.showsHarmonics());
    yesNo(ActiveColumn, line.active);
    // A new row can enable Save for a set that has no geometry.
    updateEnabling();
}

void LinearMaskEditor::addGeometryLines()
{
    // The check is repeated here even though Add is disabled when the geometry is unusable.
    if (!geometryUsable())
        return;
    const BearingGeometry g = geometry();
    for (const LinearMaskLine &l : g.lines())
        addLine(l);
}

void LinearMaskEditor::deleteLine()
{
    if (m_grid->currentRow() >= 0)
        m_grid->removeRow(m_grid->currentRow());
    updateEnabling();
}

QString LinearMaskEditor::name() const { return m_name->text().trimmed(); }

LinearMask LinearMaskEditor::mask() const
{
    LinearMask mask;
    // Without any diameters, only Z is kept from the fields.
    if (!geometryEmpty())
        mask.geometry = geometry();
    else
        mask.geometry.z = int(number(m_z)); // the defect types may count the rolling elements
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto *harmonics = qobject_cast<QComboBox *>(m_grid->cellWidget(r, HarmonicsColumn));
        const auto *active = qobject_cast<QComboBox *>(m_grid->cellWidget(r, ActiveColumn));
        const QTableWidgetItem *n = m_grid->item(r, NameColumn);
        const QTableWidgetItem *k = m_grid->item(r, CoefficientColumn);
        bool ok = false;
        // The coefficient is parsed like number(): locale first, then C style. A missing item
        // gives 0.
        double coefficient = k ? QLocale().toDouble(k->text(), &ok) : 0;
        if (!ok && k)
            coefficient = k->text().toDouble();
        // Names are cut to NameMax. A missing harmonics combo means false, and a missing active
        // combo means true.
        mask.lines << LinearMaskLine::make(n ? n->text().left(LinearMask::NameMax) : QString(), coefficient,
                                           harmonics && harmonics->currentIndex() == 0,
                                           !active || active->currentIndex() == 0);
    }
    return mask;
}

bool LinearMaskEditor::save()
{
    const bool noGeometry = geometryEmpty();
    // A partly filled geometry blocks saving. When problem() has no text yet because fields are
    // unfinished, the general message names what is needed.
    if (!noGeometry && !geometryUsable()) {
        const QString why = problem();
        MessageBox::warning(this, why.isEmpty() ? tr("Z, d and the pitch diameter are needed.") : why);
        return false;
    }
    const LinearMask m = mask();
    // A set without lines is refused whether or not its geometry is valid.
    if (m.lines.isEmpty()) {
        MessageBox::warning(this, tr("The set of coefficients has no lines. Press \"Add\" to add the lines of the "
                                     "bearing, or \"Cancel\" to close without saving."));
        return false;
    }
    try {
        // An empty name is stored as "(Noname)". Keeping the returned id makes a later save update
        // the same mask.
        m_id = MaskStore(m_db).storeLinearMask(m_id, name().isEmpty() ? tr("(Noname)") : name(), m);
    } catch (const OrvantaError &e) {
        ErrorReport::show(e.message());
        return false;
    }
    return true;
}
