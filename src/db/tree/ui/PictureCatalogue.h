#pragma once

#include "db/tree/PictureStore.h"

#include <QDialog>

class PictureCanvas;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TdmData;

// The "Pictures folder": every picture of the database in a list with editable names,
// the current picture at its natural size, its comment, and the commands that load,
// export, copy, cut and paste pictures. The current row is edited in a buffer that the
// navigator's Post stores (or Cancel drops); closing with unstored changes asks "Save
// changes?". With "Select" the window closes with the current picture chosen.
class PictureCatalogue : public QDialog
{
    Q_OBJECT
public:
    // ChoosePicture: opens the catalogue modally; the chosen picture's ID, or -1.
    static int choose(QWidget *parent, TdmData &module);

    explicit PictureCatalogue(TdmData &module, QWidget *parent = nullptr);

    enum class State { Browse, Edit, Insert };
    State state() const { return m_state; }
    int currentRow() const { return m_current; }
    int rowCount() const { return int(m_rows.size()); }
    // The ID of the current picture (-1 when there is none or it is not stored yet).
    int currentId() const;
    int selectedId() const { return m_selected; }

    // The commands, without their file dialogs (the window's buttons ask for the name).
    // Loading: false after telling the user why nothing was loaded.
    bool loadFile(const QString &fileName);
    // Writes the shown picture in its own format under fileName with the format's
    // extension; returns the name written (empty after a failure was shown).
    QString exportTo(const QString &fileName);
    void copyPicture();
    void cutPicture();
    void pastePicture();
    void insertRow();
    bool post();
    void cancelEdit();
    // Deletes the current picture after "Delete record?"; false when not deleted.
    bool deleteCurrent();
    void selectAndClose();

    QTableWidget *list() const { return m_list; }
    PictureCanvas *canvas() const { return m_canvas; }
    QPlainTextEdit *comment() const { return m_comment; }
    QLineEdit *sizeField() const { return m_sizeField; }
    QLineEdit *formatField() const { return m_formatField; }
    QAction *action(const char *name) const;

    void done(int result) override;

private:
    struct Row {
        int id = -1;
        QString name;
        QString remark;
        QByteArray data;
    };
    void reload(int selectId);
    void showCurrent();
    void goTo(int row);
    void beginEdit();
    void updateActions();
    bool canEdit() const;
    bool askSaveChanges(); // false: stay open
    void loadFromDialog();
    void exportFromDialog();
    void setBufferData(const QByteArray &bytes);
    const Row *shownRow() const;

    TdmData &m_module;
    QVector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Browse;
    Row m_buffer;
    int m_selected = -1;
    bool m_filling = false;

    QTableWidget *m_list = nullptr;
    PictureCanvas *m_canvas = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QLineEdit *m_sizeField = nullptr;
    QLineEdit *m_formatField = nullptr;
};
