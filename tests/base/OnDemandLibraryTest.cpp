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
    EXPECT_EQ(version()[0], '1');

    try {
        zlib.function<VersionFunction>("noSuchFunction");
        ADD_FAILURE() << "an unknown function was resolved";
    } catch (const OrvantaError &e) {
        EXPECT_TRUE(e.message().contains("noSuchFunction")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("compression")) << e.message().toStdString();
    }

    OnDemandLibrary missing("liborvanta-absent.so.9", QStringLiteral("Excel export"));
    try {
        missing.function<VersionFunction>("anything");
        ADD_FAILURE() << "a missing library was loaded";
    } catch (const OrvantaError &e) {
        EXPECT_TRUE(e.message().contains("liborvanta-absent.so.9")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Excel export")) << e.message().toStdString();
    }
}

} // namespace
