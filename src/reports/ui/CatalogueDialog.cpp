/*
 * Builds the catalogue options dialog from a starting Options and the offered types, and reads the
 * chosen Options back. Each check box mirrors one boolean of Options. The type list has one
 * checkable row per offered type in the order of m_types, so options() maps checked rows back by
 * index. The three action buttons close the dialog through done() with their Result code, which
 * the caller gets from exec().
 */
#include "reports/ui/CatalogueDialog.h"

#include "base/Texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CatalogueDialog::CatalogueDialog(const QVector<MeasurementType> &types, const SpectrumCatalogueReport::Options &o,
                                 QWidget *parent)
    : QDialog(parent), m_types(types)
{
    setObjectName(QStringLiteral("CatalogueDialog"));
    setWindowTitle(tr("Graphics catalog forming"));
    auto *layout = new QVBoxLayout(this);
    // Each box is added to the top layout as it is created, so the order of the calls below is the
    // dialog's order.
    auto check = [&](const QString &text, const char *name, bool on) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        layout->addWidget(c);
        return c;
    };
    m_masks = check(tr("include masks"), "cbMasks", o.masks);
    m_decibels = check(tr("by decibels"), "cbDecibels", o.decibels);
    m_properties = check(tr("include properties"), "cbProperties", o.properties);
    m_linearMasks = check(tr("include linear masks"), "cbLinearMasks", o.linearMasks);
    m_coloured = check(tr("colored spectrum"), "cbColoured", o.coloured);
    m_nameOnly = check(tr("name and path only"), "cbNameOnly", o.nameOnly);
    m_typeList = new QListWidget(this);
    m_typeList->setObjectName(QStringLiteral("lbTypes"));
    for (MeasurementType t : types) {
        auto *item = new QListWidgetItem(MeasurementTypes::name(t), m_typeList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every offered type starts checked, whatever o.types holds.
        item->setCheckState(Qt::Checked);
    }
    // The height fits about five rows plus 6 px, and longer lists scroll.
    m_typeList->setMaximumHeight(m_typeList->sizeHintForRow(0) * 5 + 6);
    layout->addWidget(m_typeList);
    auto *page = new QGroupBox(tr("Page layout"), this);
    auto *form = new QFormLayout(page);
    auto *orientation = new QHBoxLayout;
    m_album = new QRadioButton(tr("album"), page);
    m_book = new QRadioButton(tr("book"), page);
    (o.orientation == 1 ? m_book : m_album)->setChecked(true);
    orientation->addWidget(m_album);
    orientation->addWidget(m_book);
    form->addRow(tr("Orientation"), orientation);
    m_columns = new QSpinBox(page);
    m_columns->setObjectName(QStringLiteral("seColumns"));
    // Matches the 1 to 5 range the report clamps colCount to.
    m_columns->setRange(1, 5);
    m_columns->setValue(o.colCount);
    form->addRow(tr("Columns"), m_columns);
    layout->addWidget(page);

    auto *buttons = new QHBoxLayout;
    auto *initial = new QPushButton(tr("Initial settings"), this);
    connect(initial, &QPushButton::clicked, this, &CatalogueDialog::initialSettings);
    buttons->addWidget(initial);
    buttons->addStretch(1);
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    // done passes the Result code on as exec's return value. Cancel gives 0, the same value
    // QDialog::Rejected has when the dialog is closed with Escape.
    connect(ok, &QPushButton::clicked, this, [this] { done(Ok); });
    auto *generate = new QPushButton(tr("Generate"), this);
    generate->setObjectName(QStringLiteral("btnGenerate"));
    connect(generate, &QPushButton::clicked, this, [this] { done(Generate); });
    auto *cancel = new QPushButton(tr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { done(Cancelled); });
    for (QPushButton *b : {ok, generate, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
}

// Resets only the six check boxes; the types, orientation and columns keep their values.
void CatalogueDialog::initialSettings()
{
    m_masks->setChecked(true);
    m_decibels->setChecked(false);
    m_nameOnly->setChecked(false);
    m_properties->setChecked(true);
    m_linearMasks->setChecked(true);
    m_coloured->setChecked(true);
}

SpectrumCatalogueReport::Options CatalogueDialog::options() const
{
    SpectrumCatalogueReport::Options o;
    o.masks = m_masks->isChecked();
    o.decibels = m_decibels->isChecked();
    o.properties = m_properties->isChecked();
    o.linearMasks = m_linearMasks->isChecked();
    o.coloured = m_coloured->isChecked();
    o.nameOnly = m_nameOnly->isChecked();
    for (int i = 0; i < m_typeList->count(); ++i)
        if (m_typeList->item(i)->checkState() == Qt::Checked)
            o.types.append(m_types[i]);
    o.orientation = m_book->isChecked() ? 1 : 0;
    o.colCount = m_columns->value();
    return o;
}
