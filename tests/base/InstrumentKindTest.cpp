/*
 * Google tests that pin the stored instrument numbers. For each number they check its kind,
 * transport, identification code, version, short device name, and the number a kind goes back to.
 * They also check which numbers each transport reaches, which settings mask a transport choice
 * gives, and which numbers have templates or template files.
 */
#include "base/InstrumentKind.h"
#include "base/Settings.h"
#include "base/Texts.h"

#include <gtest/gtest.h>

namespace {

using K = InstrumentKind;
using T = InstrumentTransport;

// The stored numbers: files, settings and device records of earlier versions use them, so
// none may move.
struct NumberCase {
    int number;
    InstrumentKind kind;
    InstrumentTransport transport;
    const char *code;
    int version;
    const char *shortName;
};

// Unknown numbers, including -1, 0, 15, 16 and 63, map to None with a "?" short name. 14 is known
// but still has "?14". Codes are compared character for character, padding spaces included.
const NumberCase kCases[] = {
    {-1, K::None, T::None, "", 0, "?-1"},
    {0, K::None, T::None, "", 0, "?0"},
    {1, K::SerialAnalyser, T::SerialAnalyser, "", 0, "512K"},
    {2, K::Krn401, T::Drive, "KRN-401", 0, "KRN-401"},
    {3, K::Vibrometer204B, T::Drive, "512K204B", 0, "204B"},
    {4, K::Tester33F22, T::Drive, "33F22___", 0, "33F22"},
    {5, K::R622DiskA, T::Drive, "R622   A", 0, "R622(A)"},
    {6, K::R622DiskB, T::Drive, "R622   B", 0, "R622(B)"},
    {7, K::Vibrometer204Bi, T::Drive, "512K204i", 0, "204Bi"},
    {8, K::ZmrLa3, T::Drive, "KRN411", 0, "ZMR-LA 3"},
    {9, K::R622V2DiskA, T::Drive, "R622V2 A", 2, "R622(A)-2-"},
    {10, K::R622V2DiskB, T::Drive, "R622V2 B", 2, "R622(B)-2"},
    {11, K::SerialAnalyserSecond, T::SerialAnalyser, "", 0, "512K-2"},
    {12, K::Folder, T::Folder, "", 0, "Folder"},
    {13, K::ZmrVa20, T::Drive, "TqLite", 1, "ZMR-VA 20"},
    {14, K::Tq411, T::Drive, "Tq411", 1, "?14"},
    {15, K::None, T::None, "", 0, "?15"},
    {16, K::None, T::None, "", 0, "?16"},
    {63, K::None, T::None, "", 0, "?63"},
};

} // namespace

TEST(InstrumentKind, EveryStoredNumberKeepsItsKindAndFacts)
{
    for (const NumberCase &c : kCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(InstrumentKinds::kindOf(c.number), c.kind);
        EXPECT_EQ(InstrumentKinds::transportOf(c.number), c.transport);
        EXPECT_EQ(InstrumentKinds::identificationCode(c.number), QString::fromLatin1(c.code));
        EXPECT_EQ(InstrumentKinds::facts(c.number).version, c.version);
        EXPECT_EQ(Texts::getDeviceName(c.number, true), QString::fromLatin1(c.shortName));
        // A kind goes back to its own number; unknown numbers are stored as 0.
        const int stored = c.kind == K::None ? 0 : c.number;
        EXPECT_EQ(InstrumentKinds::numberOf(c.kind), stored);
    }
}

TEST(InstrumentKind, TransportsTemplatesAndProbedNumbers)
{
    using InstrumentKinds::numbersReachedBy;
    // Each list is in ascending number order; None reaches nothing.
    EXPECT_EQ(numbersReachedBy(T::SerialAnalyser), (QList<int> {1, 11}));
    EXPECT_EQ(numbersReachedBy(T::Drive), (QList<int> {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}));
    EXPECT_EQ(numbersReachedBy(T::Folder), (QList<int> {12}));
    EXPECT_TRUE(numbersReachedBy(T::None).isEmpty());
    // The settings probe exactly the numbers of the transports they allow.
    EXPECT_EQ(deviceKindMaskFor(true, false, false), (QSet<int> {1, 11}));
    EXPECT_EQ(deviceKindMaskFor(false, false, true), (QSet<int> {12}));

    // Only 1, 5 and 13 have templates. 11 shares 1's transport but has none, and an unknown number
    // such as 99 gives an empty list.
    EXPECT_EQ(InstrumentKinds::numbersWithTemplates(), (QList<int> {1, 5, 13}));
    EXPECT_EQ(InstrumentKinds::templateTypes(1), (QList<int> {1, 2, 3, 4, 6, 7, 8, 9, 11}));
    EXPECT_EQ(InstrumentKinds::templateTypes(5), (QList<int> {4}));
    EXPECT_EQ(InstrumentKinds::templateTypes(13), (QList<int> {4}));
    EXPECT_TRUE(InstrumentKinds::templateTypes(11).isEmpty());
    EXPECT_TRUE(InstrumentKinds::templateTypes(99).isEmpty());

    // Template targets written as .fft files and into routes.src by the write command.
    QList<int> fft, routes;
    // The scan runs past the table on both ends, so any unknown number carrying either flag would
    // show up in the lists.
    for (int n = -1; n <= 64; ++n) {
        if (InstrumentKinds::facts(n).fftTemplateFiles)
            fft << n;
        if (InstrumentKinds::facts(n).routeFileTemplates)
            routes << n;
    }
    EXPECT_EQ(fft, (QList<int> {5, 6, 9, 10, 13}));
    EXPECT_EQ(routes, (QList<int> {1, 5, 6, 9, 10, 11, 13}));
}
