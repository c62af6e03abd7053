/*
 * Builds a small always-on-top form for the middle-line filter parameters, filled from the stored
 * settings or else from MiddleLine::dialogDefaults, and writes the fields back to the settings
 * when the dialog is destroyed. "Create" validates the fields through params, then, for
 * measurements MiddleLine::applies accepts, overwrites the caller's array with MiddleLine::compute
 * and calls the redraw callback; "OK" only accepts. The measurement is held by reference and the
 * result array by pointer, so both must outlive the dialog.
 */
#include "views/ui/MiddleLineDialog.h"

#include "base/ui/MessageBox.h"
#include "meas/DisplayFormat.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {

// Key prefix shared by the constructor's reads and the destructor's writes; each key after it is
// spelled the same in both places, so renaming one side loses the stored value.
const QString Group = QStringLiteral("Settings/MiddleLineDialog/");

QSettings storage() { return QSettings(QStringLiteral("Talvir"), QStringLiteral("Orvanta")); }

} // namespace

MiddleLineDialog::MiddleLineDialog(const DecodedMeasurement &m, int parameter, QVector<double> *result,
                                   std::function<void()> redraw, QWidget *parent)
    : QDialog(parent), m_measurement(m), m_parameter(parameter), m_result(result), m_redraw(std::move(redraw))
{
    setWindowTitle(tr("Middle line"));
    setObjectName(QStringLiteral("MiddleLineDialog"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const MiddleLine::Params d = MiddleLine::dialogDefaults();
    QSettings s = storage();
    // The validator allows standard notation with up to 7 decimals; a stored text wins over the
    // default, which is formatted with the same 7 decimal places.
    const auto decimal = [&](const QString &name, const QString &key, double value, const QString &hint) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        auto *v = new QDoubleValidator(e);
        v->setDecimals(7);
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
        e->setText(s.value(Group + key, DisplayFormat::formatFloat(value, QStringLiteral("0.#######"))).toString());
        e->setToolTip(hint);
        return e;
    };
    // The stored value wins over the default; the wide range lets a negative skew be typed so that
    // params can reject it with a message.
    const auto spin = [&](const QString &name, const QString &key, int value, const QString &hint) {
        auto *b = new QSpinBox(this);
        b->setObjectName(name);
        b->setRange(-100000, 100000); // a negative skew is refused with a message, not hidden
        b->setValue(s.value(Group + key, value).toInt());
        b->setToolTip(hint);
        return b;
    };
    m_k1 = decimal(QStringLiteral("edK1"), QStringLiteral("Edit1.Text"), d.k1, tr("Filter parameter"));
    m_k2 = decimal(QStringLiteral("edK2"), QStringLiteral("Edit2.Text"), d.k2, tr("Filter parameter"));
    m_quantity =
        spin(QStringLiteral("seQuantity"), QStringLiteral("RxSpinEdit1.Value"), d.passes, tr("Filter number to apply"));
    m_skew = spin(QStringLiteral("seSkew"), QStringLiteral("RxSpinEdit2.Value"), d.skew,
                  tr("Middle line left skew (filter delay compensation)"));
    m_squeeze = decimal(QStringLiteral("edSqueeze"), QStringLiteral("Edit3.Text"), d.squeeze,
                        tr("Vertical squeezing coefficient"));
    // Connected only after both spin boxes hold their stored values, so loading does not overwrite
    // the stored skew; afterwards every Quantity change replaces a hand-entered skew, e.g.
    // Quantity 4 sets Skew 12.
    connect(m_quantity, &QSpinBox::valueChanged, this, [this](int q) { m_skew->setValue(3 * q); });

    auto *form = new QFormLayout(this);
    form->addRow(tr("K1"), m_k1);
    form->addRow(tr("K2"), m_k2);
    form->addRow(tr("Quantity"), m_quantity);
    form->addRow(tr("Skew"), m_skew);
    form->addRow(tr("Squeeze"), m_squeeze);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *createButton = buttons->addButton(tr("Create"), QDialogButtonBox::ActionRole);
    createButton->setObjectName(QStringLiteral("btnCreate"));
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOk"));
    form->addRow(buttons);
    connect(createButton, &QPushButton::clicked, this, &MiddleLineDialog::create);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog takes the form's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The texts are saved as typed, without validation, so an invalid entry shows again at the next
// opening.
MiddleLineDialog::~MiddleLineDialog()
{
    QSettings s = storage();
    s.setValue(Group + QStringLiteral("Edit1.Text"), m_k1->text());
    s.setValue(Group + QStringLiteral("Edit2.Text"), m_k2->text());
    s.setValue(Group + QStringLiteral("Edit3.Text"), m_squeeze->text());
    s.setValue(Group + QStringLiteral("RxSpinEdit1.Value"), m_quantity->value());
    s.setValue(Group + QStringLiteral("RxSpinEdit2.Value"), m_skew->value());
}

std::optional<MiddleLine::Params> MiddleLineDialog::params()
{
    MiddleLine::Params p;
    // The default locale is also the validators' default, so a locale with a decimal comma reads
    // "0,5" here.
    const QLocale locale;
    bool ok1 = false, ok2 = false, ok3 = false;
    p.k1 = locale.toDouble(m_k1->text(), &ok1);
    p.k2 = locale.toDouble(m_k2->text(), &ok2);
    p.squeeze = locale.toDouble(m_squeeze->text(), &ok3);
    // All three are parsed before the check, so one message covers any bad field.
    if (!ok1 || !ok2 || !ok3) {
        MessageBox::warning(this, tr("K1, K2 and Squeeze must be numbers."));
        return std::nullopt;
    }
    p.passes = m_quantity->value();
    p.skew = m_skew->value();
    // The spin box accepts negatives, so this check is the only barrier; focus moves to the skew
    // so it can be corrected at once.
    if (p.skew < 0) {
        MessageBox::warning(this, tr("The skew cannot be negative: it shifts the middle line towards the lower "
                                     "lines only. Enter 0 or more."));
        m_skew->setFocus();
        return std::nullopt;
    }
    return p;
}

bool MiddleLineDialog::create()
{
    const std::optional<MiddleLine::Params> p = params();
    if (!p)
        return false;
    // Fields are validated first, so bad input is reported even for spectra where nothing is
    // computed; for those, true is returned with the array left as it was and no redraw.
    if (!MiddleLine::applies(m_measurement))
        return true; // nothing to make for other spectra; the array stays
    *m_result = MiddleLine::compute(m_measurement, m_parameter, *p);
    if (m_redraw)
        m_redraw();
    return true;
}
