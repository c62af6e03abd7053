#pragma once

#include <QLibrary>
#include <QString>

// A shared library the program loads when it first needs it rather than at start: the
// libraries of rarely used features (Excel export, metafile pictures) cost every start
// their loading time otherwise. soname is the file name the build linked against (such as
// "libxlsxwriter.so.4"), purpose says in a message what the library is for.
class OnDemandLibrary
{
public:
    OnDemandLibrary(const char *soname, const QString &purpose);

    // The function symbol of the library (loaded on the first call). Throws OrvantaError
    // naming the library, what it is for and why it could not be loaded.
    template<typename Function>
    Function function(const char *symbol)
    {
        return reinterpret_cast<Function>(resolve(symbol));
    }

private:
    QFunctionPointer resolve(const char *symbol);

    QLibrary m_library;
    QString m_purpose;
};

// Declares a table of function pointers named after the functions of a C library, filled
// from the library at its first use: ORVANTA_ON_DEMAND_FUNCTIONS(XlsxFunctions, LIST)
// where LIST(X) lists X(function) for every function the program calls.
#define ORVANTA_ON_DEMAND_POINTER(name) decltype(&::name) name = nullptr;
#define ORVANTA_ON_DEMAND_RESOLVE(name) name = library.function<decltype(&::name)>(#name);
#define ORVANTA_ON_DEMAND_FUNCTIONS(Table, LIST)                                                                       \
    struct Table {                                                                                                     \
        LIST(ORVANTA_ON_DEMAND_POINTER)                                                                                \
        explicit Table(OnDemandLibrary &library) { LIST(ORVANTA_ON_DEMAND_RESOLVE) }                                   \
    };
