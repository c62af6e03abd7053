/*
 * Shows the picture linked to a node with its marker, and lets the user edit the link's remark.
 * showNode first stores the previous node's remark, then clears the page and reads the new node's
 * picture through PictureStore. The module, data folder and node it remembers are what
 * storeNotation later uses to write the remark back, on focus loss or at the next showNode.
 * m_linked and m_storedNotation decide whether a write is needed.
 */
#include "db/tree/ui/NodePicturePage.h"

#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/tree/PictureStore.h"
#include "db/tree/TNodeData.h"
#include "db/tree/ui/PictureCanvas.h"
#include "db/tree/ui/PictureDecoder.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

NodePicturePage::NodePicturePage(QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_canvas = new PictureCanvas(this);
    m_canvas->setObjectName(QStringLiteral("imgPicture"));
    m_canvas->setFit(true);
    v->addWidget(m_canvas, 1);
    m_notationLabel = new QLabel(this);
    v->addWidget(m_notationLabel);
    m_notation = new QPlainTextEdit(this);
    m_notation->setObjectName(QStringLiteral("memoPictureNotation"));
    m_notation->setMaximumHeight(60);
    m_notation->installEventFilter(this);
    m_notationLabel->setBuddy(m_notation);
    v->addWidget(m_notation);
    connect(m_canvas, &PictureCanvas::doubleClicked, this, [this] {
        // A double click on an empty canvas does nothing.
        if (hasPicture())
            Q_EMIT viewRequested();
    });
    retranslateUi();
    clear();
}

void NodePicturePage::retranslateUi()
{
    m_notationLabel->setText(tr("Picture notation"));
    m_canvas->setToolTip(tr("Picture"));
}

bool NodePicturePage::hasPicture() const { return m_canvas->hasImage(); }

void NodePicturePage::clear()
{
    m_canvas->clearImage();
    // Signals are blocked so that clearing the memo raises no text-change signals.
    m_notation->blockSignals(true);
    m_notation->clear();
    m_notation->blockSignals(false);
    m_notation->setEnabled(false);
    m_module = nullptr;
    m_folder.clear();
    m_node = NodeRef();
    m_linked = false;
    m_storedNotation.clear();
}

void NodePicturePage::showNode(TdmData &module, const TNodeData &data, int state)
{
    // This must come before clear(), which drops the module and node that storing needs.
    storeNotation();
    clear();
    PictureStore store(module);
    std::optional<NodePicture> picture;
    try {
        picture = store.nodePicture(data.node);
    } catch (const OrvantaError &) {
        // As the page does with any failure while loading: no picture.
    }
    if (!picture)
        return;
    m_module = &module;
    // Remembered so that storeNotation can tell whether the same database is still the one open.
    m_folder = module.dataFolder();
    m_node = data.node;
    m_linked = true;
    // This is the baseline; only text that differs from it is written back.
    m_storedNotation = picture->linkRemark;
    m_notation->setPlainText(picture->linkRemark);
    m_notation->setEnabled(true);
    // With a read-only store the memo is read-only, and storeNotation then skips it.
    m_notation->setReadOnly(store.isReadOnly());
    const DecodedPicture decoded = PictureDecoder::decode(picture->data);
    m_canvas->setImage(decoded.image, decoded.note);
    // The marker needs a marker on the node and a decoded picture; state chooses the marker's
    // image.
    if (data.hasAlarmMarker && !decoded.isNull())
        m_canvas->showMarker(QPoint(data.alarmX, data.alarmY), state, data.alarmRemark);
}

void NodePicturePage::storeNotation()
{
    // Nothing is written for an unlinked page, a read-only memo or an unchanged remark.
    if (!m_linked || !m_module || m_notation->isReadOnly() || m_notation->toPlainText() == m_storedNotation)
        return;
    if (m_module->dataFolder() != m_folder || !m_module->tablesOpen())
        return; // the database shown has been closed or changed
    try {
        PictureStore(*m_module).setLinkRemark(m_node, m_notation->toPlainText());
        // The baseline moves only after a successful write, so a failed write is tried again at
        // the next focus loss.
        m_storedNotation = m_notation->toPlainText();
    } catch (const OrvantaError &e) {
        ErrorReport::show(tr("The picture notation could not be stored: %1").arg(e.message()));
    }
}

bool NodePicturePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notation && event->type() == QEvent::FocusOut)
        storeNotation();
    return QWidget::eventFilter(watched, event);
}
