#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TdmData;

// "Linear masks": the bearing catalogue (every linear mask, by name) with Add / Edit /
// Delete through the linear-mask editor, and Import of a maker's bearing table. Three uses: a chooser that previews the
// highlighted mask, a bearing chooser without preview and the catalogue for browsing.
class LinearMaskList : public QDialog
{
    Q_OBJECT
public:
    enum class Use { Chooser, Bearing, Catalogue };
    LinearMaskList(TdmData &db, Use use, int currentId, std::function<void(int)> preview, QWidget *parent = nullptr);

    // The chosen id, or 0 on Cancel.
    static int choose(QWidget *parent, TdmData &db, int currentId, std::function<void(int)> preview);
    static int chooseBearing(QWidget *parent, TdmData &db, int currentId);
    static void browse(QWidget *parent, TdmData &db);

    int currentId() const;
    QTableWidget *table() const { return m_table; }
    // The list's commands: the editor for a new or the highlighted mask; delete after asking.
    void addMask();
    void editMask();
    bool deleteCurrent();
    // "Import...": a maker's bearing table (LinearMaskCsv) chosen in a file dialog.
    void importTable();
    // Adds the bearings of the table; refused rows are listed first and the others imported
    // only when the user agrees. Returns how many were added, -1 when nothing was.
    int importFile(const QString &file);

private:
    void reload(int keepId);
    void previewCurrent();

    TdmData &m_db;
    std::function<void(int)> m_preview;
    QTableWidget *m_table;
    QCheckBox *m_previewOn;
    QLabel *m_search;
};
