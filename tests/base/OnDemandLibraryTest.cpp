/*
 * Checks that OnDemandLibrary resolves a shared-library function when it is first asked for, using
 * the system zlib as a library that exists. A missing function or a missing library raises
 * OrvantaError, and its message names the missing item and the purpose given to the constructor.
 */
#include "base/OnDemandLibrary.h"
#include "base/OrvantaError.h"

#include <gtest/gtest.h>

namespace {

using VersionFunction = const char *(*)();

TEST(OnDemandLibrary, LoadsAtTheFirstFunctionAndNamesWhatIsMissing)
{
    OnDemandLibrary zlib("libz.so.1", QStringLiteral("compression"));
    const auto version = zlib.function<VersionFunction>("zlibVersion");
    ASSERT_NE(version, nullptr);
    // A zlib 1.x version string begins with its major version.
    EXPECT_EQ(version()[0], '1');

    // What cannot be had is named in the error, with what it was needed for.
    struct Case {
        const char *library, *function, *purpose, *named;
    };
    // In the first case the library loads but the function is absent, so the function is named; in
    // the second the library itself is named.
    for (const Case &c : {Case {"libz.so.1", "noSuchFunction", "compression", "noSuchFunction"},
                          Case {"liborvanta-absent.so.9", "anything", "Excel export", "liborvanta-absent.so.9"}}) {
        OnDemandLibrary library(c.library, QString::fromLatin1(c.purpose));
        try {
            library.function<VersionFunction>(c.function);
            ADD_FAILURE() << c.library << " " << c.function << " was resolved";
        } catch (const OrvantaError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.purpose))) << e.message().toStdString();
        }
    }
}

} // namespace
