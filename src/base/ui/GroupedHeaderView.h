#pragma once

#include <QHeaderView>

// A horizontal header of two lines for models that give a group (GroupRole) and a title
// (TitleRole) per column: a group heading is drawn once across the adjacent columns that
// share it, the titles below; columns without a group use both lines for their title.
class GroupedHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    // The header data roles a model answers for the two lines.
    enum Role { GroupRole = Qt::UserRole + 1, TitleRole };

    explicit GroupedHeaderView(QWidget *parent = nullptr);

    // The visual sections a group heading covers for a section ([first, last]; the
    // section itself when it has no group).
    QPair<int, int> groupSpan(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString group(int logicalIndex) const;
    QString title(int logicalIndex) const;
    void paintPart(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text) const;
};
