#pragma once

#include "db/tree/MaskStore.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TdmData;

// The data panel's "Mask" page: the masks linked to a point, with the fields of the
// highlighted spectrum mask and its line count (changed with the up-down only: 400, 800,
// 1600), and Show (linear masks: the editor), Name, Detach, Delete and Defects (the
// defect-type list).
class MasksTab : public QWidget
{
    Q_OBJECT
public:
    explicit MasksTab(QWidget *parent = nullptr);

    // Lists the masks of point (0: none).
    void setPoint(TdmData *db, int pointId);
    QListWidget *list() const { return m_list; }
    QSpinBox *lineCount() const { return m_lines; }
    int currentId() const;
    // The list's entry for a mask: "Linear - name" or "type [P] - name".
    static QString entryText(const MaskInfo &mask);

    // The commands (the buttons call these). Show opens a linear mask in its editor and
    // hands a spectrum mask to the panel, an FFT mask with the line count of the tab.
    void showMask();
    bool renameMask(const QString &name);
    bool detachMask();
    bool deleteMask();
    // The texts again in the active language.
    void retranslateUi();

Q_SIGNALS:
    // The point's masks changed (linked, renamed or deleted).
    void masksChanged();
    // "Show mask" on a spectrum mask: the panel draws it in the graph window.
    void spectrumMaskShown(const MaskInfo &mask);

private:
    void reload(int keepRow);
    // The list of m_masks as it was read.
    void relist(int keepRow);
    void showFields();
    void setTexts();

    TdmData *m_db = nullptr;
    int m_point = 0;
    QVector<MaskInfo> m_masks;
    QListWidget *m_list;
    QLabel *m_caption, *m_fields, *m_linesCaption;
    QSpinBox *m_lines;
    QPushButton *m_show, *m_rename, *m_detach, *m_delete, *m_defects;
};
