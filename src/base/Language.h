#pragma once

#include <QObject>
#include <QString>

class QTranslator;

// The translation dispatcher: which language the program speaks and the translators that
// make it so. Language 1 is Russian, 2 English (the source texts). An optional override
// translation "Orvanta.SIL" (a Qt .qm file) in the home folder is installed last, so its
// texts win; a missing or corrupt file leaves the built-in texts.
//
// Installing or removing a translator makes Qt send every widget a LanguageChange event;
// windows retranslate themselves on it, so a switch changes every open window at once.
class Language : public QObject
{
    Q_OBJECT
public:
    static Language &instance();

    // Reads ActiveLanguage from the settings file (outside 1..2 counts as 2), loads the
    // override file when present and activates the language.
    void create();
    // Activates language n (1 or 2; anything else is English).
    void setLanguage(int n);
    // The language command of the Service menu: activate, store as ActiveLanguage, save
    // the settings.
    void chooseLanguage(int n);
    // Re-reads the override file and the settings, then returns to the active language.
    void reload();

    int active() const { return m_active; }
    bool overrideLoaded() const;
    // The language the override file names when it is neither Russian nor English.
    QString otherLanguageName() const;

Q_SIGNALS:
    void languageChanged(int language);

private:
    Language() = default;
    void loadOverride();
    void install();

    int m_active = 2;
    QTranslator *m_russian = nullptr;
    QTranslator *m_override = nullptr;
    bool m_installed = false;
    bool m_overrideInstalled = false;
};
