/*
 * Holds one process-wide Language that owns the built-in Russian translator and an optional
 * override translator and puts them into or takes them out of the application. create() and
 * reload() load the override and read the stored language. setLanguage() settles the number, lets
 * install() match the installed translators to m_active and then emits languageChanged.
 * m_installed and m_overrideInstalled record what is installed, so a translator is neither
 * installed twice nor removed when absent.
 */
#include "base/Language.h"

#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

Language &Language::instance()
{
    // Created on first use and never deleted.
    static Language *language = new Language;
    return *language;
}

void Language::loadOverride()
{
    // The old override is taken out of the application before it is deleted.
    if (m_override) {
        QCoreApplication::removeTranslator(m_override);
        delete m_override;
        m_override = nullptr;
        m_overrideInstalled = false;
    }
    const QString sil = HomeFolder::overrideTranslationFile();
    if (!QFileInfo::exists(sil))
        return;
    auto *t = new QTranslator;
    if (!t->load(sil)) {
        Log::append(QStringLiteral("Translation file %1 could not be read; built-in texts are used").arg(sil));
        delete t;
        return;
    }
    m_override = t;
}

void Language::create()
{
    loadOverride();
    // A missing setting gives 2, English.
    int n =
        IniFile(HomeFolder::settingsFile()).readInt(QStringLiteral("Settings"), QStringLiteral("ActiveLanguage"), 2);
    setLanguage(n);
}

bool Language::overrideLoaded() const { return m_override != nullptr; }

QString Language::otherLanguageName() const
{
    if (!m_override)
        return QString();
    const QString lang = m_override->language();
    // Empty, Russian and English override languages give an empty result.
    if (lang.isEmpty() || lang.startsWith(QStringLiteral("ru")) || lang.startsWith(QStringLiteral("en")))
        return QString();
    return lang;
}

void Language::install()
{
    // Without an application object nothing can be installed; a later call does it. The Russian
    // translator is loaded only on the first install.
    if (!QCoreApplication::instance())
        return;
    if (!m_russian) {
        m_russian = new QTranslator;
        if (!m_russian->load(QStringLiteral(":/i18n/orvanta_ru.qm")))
            Log::append(QStringLiteral("Russian translation is missing from the program"));
    }
    // Remove first so that the override is always installed last (Qt searches the most
    // recently installed translator first).
    if (m_overrideInstalled) {
        QCoreApplication::removeTranslator(m_override);
        m_overrideInstalled = false;
    }
    // A Russian translator that loaded nothing is not installed.
    const bool wantRussian = m_active == 1 && m_russian && !m_russian->isEmpty();
    if (wantRussian && !m_installed)
        m_installed = QCoreApplication::installTranslator(m_russian);
    else if (!wantRussian && m_installed) {
        QCoreApplication::removeTranslator(m_russian);
        m_installed = false;
    }
    if (m_override) {
        const QString lang = m_override->language();
        // An override without a language is installed for both languages. One naming another
        // language, such as "de", is loaded but never installed.
        const bool matches = lang.isEmpty() || (m_active == 1 && lang.startsWith(QStringLiteral("ru")))
                             || (m_active == 2 && lang.startsWith(QStringLiteral("en")));
        if (matches)
            m_overrideInstalled = QCoreApplication::installTranslator(m_override);
    }
}

void Language::setLanguage(int n)
{
    // 1 stays 1; 0, 2 or 3 become 2.
    m_active = (n == 1) ? 1 : 2;
    install();
    Q_EMIT languageChanged(m_active);
}

void Language::chooseLanguage(int n)
{
    setLanguage(n);
    settings().ActiveLanguage = m_active;
    saveSettings();
}

void Language::reload()
{
    // create() activates the stored language, so the active one is restored after it;
    // languageChanged is emitted twice.
    const int remembered = m_active;
    create();
    setLanguage(remembered);
}
