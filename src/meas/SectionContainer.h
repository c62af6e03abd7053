#pragma once

#include <QByteArray>

// The section container of `.FFT` and `.ALG` images: a word with the number of sections
// (low byte) and a format flag (high byte), the section lengths, then the data. Stored
// images use the normalised form: a fixed 34-byte table (word 0 the count, the lengths,
// marker words 0xFFFF - index for unused sections, word 16 the flag) with the data at 34.
namespace SectionContainer {

constexpr int TableSize = 34;
constexpr int AlgMaximum = 26061;

// Builds the normalised table from a container in raw form (words big-endian as on the
// instrument, or host order), moving the data to offset 34. The buffer holds at least
// `minimum` bytes plus 32; a count below minSections is raised to it.
QByteArray normaliseContainer(const QByteArray &raw, bool bigEndian, int minimum, int minSections);

// Sum of the section lengths of a normalised image.
int sectionSum(const QByteArray &image);

// Brings a stored alignment image (host order) to the normalised form: six sections
// without markers whose data do not already repeat at 34 came from the raw container and
// are rebuilt. Returns the image (possibly rebuilt) and, through length, its length.
QByteArray normaliseAlgImage(const QByteArray &image, int *length = nullptr);

} // namespace SectionContainer
