#pragma once

#include "db/tree/PictureStore.h"

#include <QDialog>

class PictureCanvas;
class QAction;
class QPlainTextEdit;
class QScrollArea;
class TdmData;
struct TNodeData;

// The picture view window of a node (ViewNodePicture): the linked picture at its natural
// size in a scrolling area, the node's traffic-light marker on it, which the user places
// with the marker command and drags about, the link's comment in a docked memo, and the
// printed picture. Works on the descriptor the data panel shows: its marker fields change
// in place, so the panel shows the new marker when the window closes.
class PictureViewWindow : public QDialog
{
    Q_OBJECT
public:
    // Opens the window modally; false (nothing opens) when the node has no link or its
    // picture is gone. state is the state image of the node's tree item.
    static bool view(QWidget *parent, TdmData &module, TNodeData &data, int state);

    PictureViewWindow(TdmData &module, TNodeData &data, int state, const NodePicture &picture,
                      QWidget *parent = nullptr);

    PictureCanvas *canvas() const { return m_canvas; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QPlainTextEdit *comment() const { return m_comment; }
    QAction *markerAction() const { return m_markerAction; }
    QAction *stretchAction() const { return m_stretchAction; }
    QAction *printAction() const { return m_printAction; }
    // The remark lines and the stretch flag the print would take.
    QStringList remarkLines() const;

    void done(int result) override;

private:
    void toggleMarker(bool on);
    void placeMarker(const QPoint &position);
    void setStretch(bool on);
    void print();
    void postComment();
    void cancelComment();
    void refreshComment();
    void sizeToPicture();
    bool storeMarker(bool on);

    TdmData &m_module;
    TNodeData &m_data;
    int m_state = 0;
    NodeRef m_node;
    QString m_storedComment;
    PictureCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QAction *m_markerAction = nullptr;
    QAction *m_stretchAction = nullptr;
    QAction *m_printAction = nullptr;
};
