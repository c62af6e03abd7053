#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QObject;

// The main window's action table: one QAction per command with its object name, its text
// (translated in the MainWindow context), its shortcut and whether this build offers the
// command at all. The window connects the actions, puts them into menus and toolbars and
// decides, from its selection and databases, which are enabled.
class MainWindowActions
{
public:
    // Creates every action as a child of owner.
    explicit MainWindowActions(QObject *owner);

    // The action of a name ("acAdd"); nullptr for an unknown name.
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QAction *action(const char *name) const { return action(QString::fromLatin1(name)); }
    QList<QAction *> all() const { return m_actions.values(); }
    // Whether this build offers the command (commands of missing subsystems stay disabled).
    bool isAvailable(QAction *action) const;

    // Sets every text in the current language.
    void retranslate();
    // Command states: enableAvailable() enables exactly what this build offers, restrict()
    // then disables an action whose condition does not hold.
    void enableAvailable();
    void restrict(const char *name, bool condition);

private:
    struct Entry {
        const char *text;
        bool available;
    };
    QHash<QString, QAction *> m_actions;
    QHash<QAction *, Entry> m_entries;
};
