#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;

// Asks which measurement type a new template gets, among the types the instrument kind
// supports as templates.
class TemplateTypeDialog : public QDialog
{
    Q_OBJECT
public:
    TemplateTypeDialog(const QList<int> &types, QWidget *parent = nullptr);

    // The template types of an instrument kind, in display order.
    static QList<int> templateTypes(int instrumentKind);
    // 0 when the kind has no type or the user cancels; the only type without asking.
    static int choose(QWidget *parent, int instrumentKind);

    int selectedType() const;
    QButtonGroup *group() const { return m_group; }

private:
    QButtonGroup *m_group;
};
