/*
 * Picks the measurement type for a new template of an instrument kind. choose asks InstrumentKinds
 * for the kind's types. It returns 0 when there are none and the single type without showing
 * anything; otherwise it shows one radio button per type, whose button id is the type itself.
 */
#include "db/tree/ui/TemplateTypeDialog.h"

#include "base/InstrumentKind.h"
#include "base/Texts.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TemplateTypeDialog::TemplateTypeDialog(const QList<int> &types, QWidget *parent)
    : QDialog(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmTemplateType"));
    setWindowTitle(tr("Template type"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(tr("Record type"), this);
    auto *boxLayout = new QVBoxLayout(box);
    for (int type : types) {
        auto *radio = new QRadioButton(Texts::dataTypeName(type), box);
        m_group->addButton(radio, type);
        boxLayout->addWidget(radio);
    }
    // The first type is preselected, so Select always has a checked button.
    if (!m_group->buttons().isEmpty())
        m_group->buttons().first()->setChecked(true);
    layout->addWidget(box);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Select"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QList<int> TemplateTypeDialog::templateTypes(int instrumentKind)
{
    return InstrumentKinds::templateTypes(instrumentKind);
}

// checkedId is -1 when no button is checked; it is clamped to 0, the same value that cancel gives.
int TemplateTypeDialog::selectedType() const { return qMax(0, m_group->checkedId()); }

int TemplateTypeDialog::choose(QWidget *parent, int instrumentKind)
{
    const QList<int> types = templateTypes(instrumentKind);
    if (types.isEmpty())
        return 0;
    if (types.size() == 1)
        return types.first();
    TemplateTypeDialog dialog(types, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedType() : 0;
}
