/*
 * Wraps QLibrary so that the library loads at the first resolve(), and each failure throws an
 * OrvantaError with a translated text naming the library, its purpose and the cause.
 */
#include "base/OnDemandLibrary.h"

#include "base/OrvantaError.h"

#include <QCoreApplication>

OnDemandLibrary::OnDemandLibrary(const char *soname, const QString &purpose)
    : m_library(QString::fromLatin1(soname)), m_purpose(purpose)
{}

QFunctionPointer OnDemandLibrary::resolve(const char *symbol)
{
    // A failed load is not remembered; each later call tries to load the library again.
    if (!m_library.isLoaded() && !m_library.load())
        throw OrvantaError(QCoreApplication::translate("OnDemandLibrary",
                                                       "The library %1 (%2) cannot be loaded: %3. Install it "
                                                       "with the system's package manager.")
                               .arg(m_library.fileName(), m_purpose, m_library.errorString()));
    // A null result means the library loaded but lacks the symbol.
    if (QFunctionPointer f = m_library.resolve(symbol))
        return f;
    throw OrvantaError(QCoreApplication::translate("OnDemandLibrary",
                                                   "The library %1 (%2) has no function %3: it is another "
                                                   "version than the one Orvanta was built with.")
                           .arg(m_library.fileName(), m_purpose, QString::fromLatin1(symbol)));
}
