#pragma once

#include "db/tree/NodeRef.h"

#include <QWidget>

class PictureCanvas;
class QLabel;
class QPlainTextEdit;
class TdmData;
struct TNodeData;

// The picture of the data panel's "Picture" page: the picture linked to the shown node,
// centred and scaled down when it is larger than the page, the node's marker on it with
// the node's state image, and the link's remark ("Picture notation"), stored when the
// memo loses the focus. A node without a link, or whose picture is gone, shows nothing;
// a picture that cannot be decoded shows a note.
class NodePicturePage : public QWidget
{
    Q_OBJECT
public:
    explicit NodePicturePage(QWidget *parent = nullptr);

    // ShowNodePicture for the node of data; state is the state image of its tree item.
    void showNode(TdmData &module, const TNodeData &data, int state);
    void clear();
    // The node has a link to an existing picture (which may not decode).
    bool isLinked() const { return m_linked; }
    // A picture is shown.
    bool hasPicture() const;
    // Stores the link's remark when the user changed it; errors are reported.
    void storeNotation();
    void retranslateUi();

    PictureCanvas *canvas() const { return m_canvas; }
    QPlainTextEdit *notation() const { return m_notation; }

Q_SIGNALS:
    // A double click on the picture: open it in the view window.
    void viewRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureCanvas *m_canvas = nullptr;
    QLabel *m_notationLabel = nullptr;
    QPlainTextEdit *m_notation = nullptr;
    TdmData *m_module = nullptr;
    QString m_folder;
    NodeRef m_node;
    bool m_linked = false;
    QString m_storedNotation;
};
