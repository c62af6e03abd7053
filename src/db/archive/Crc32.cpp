/*
 * Computes the same CRC-32 as zlib. On x86-64 built with GCC or Clang, update checks once at run
 * time for PCLMUL and SSE4.1. If both are there, it gives buffers of 64 bytes or more, rounded
 * down to a multiple of 16, to foldedCrc and finishes the rest with zlib's crc32. The folded path
 * works on the inverted CRC, so update inverts before and after the call. Everything else goes
 * straight to zlib, in chunks that fit its uInt length.
 */
#include "db/archive/Crc32.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANTA_CRC32_CLMUL 1
#include <immintrin.h>
#endif

namespace {

#ifdef ORVANTA_CRC32_CLMUL

// One lane folded over 128 bits further on and the next 16 bytes added.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    // Multiplies the low 64-bit halves together and the high halves together, one product for each
    // half of the 128-bit fold constant.
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Folds 64-byte blocks four lanes at a time, then one lane, then reduces to 32 bits
// (Barrett), all in the bit-reflected domain of the CRC-32 polynomial 0x04C11DB7.
// size: a multiple of 16, at least 64. crc and the result are in inverted form.
__attribute__((target("pclmul,sse4.1"))) quint32 foldedCrc(const unsigned char *p, qsizetype size, quint32 crc)
{
    alignas(16) static const quint64 k1k2[] = {0x0154442bd4, 0x01c6e41596}; // x^(4*128+32), x^(4*128-32)
    alignas(16) static const quint64 k3k4[] = {0x01751997d0, 0x00ccaa009e}; // x^(128+32), x^(128-32)
    alignas(16) static const quint64 k5k0[] = {0x0163cd6124, 0};            // x^64
    alignas(16) static const quint64 poly[] = {0x01db710641, 0x01f7011641}; // P', u'

    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48));
    // The running CRC enters by XOR into the first 32 bits of the first lane.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(crc)));
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    // The first 64 bytes are already in x1 to x4, which is why size must be at least 64.
    p += 64;
    size -= 64;

    while (size >= 64) {
        x1 = fold(x1, k, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
        x2 = fold(x2, k, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)));
        x3 = fold(x3, k, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)));
        x4 = fold(x4, k, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 48)));
        p += 64;
        size -= 64;
    }

    // The four lanes are merged into x1 with the one-lane constants before the remaining blocks
    // are folded in.
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    // After the 64-byte loop fewer than 64 bytes are left, so this runs at most three times.
    while (size >= 16) {
        x1 = fold(x1, k, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
        p += 16;
        size -= 16;
    }

    // 128 bits to 64.
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x00), x2);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, mask32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    // The 32-bit result sits in the second 32-bit element of the register.
    return quint32(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    // A function-local static, so the CPU is queried once and the initialisation is thread-safe.
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

#endif

} // namespace

namespace Crc32 {

quint32 update(quint32 crc, const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
#ifdef ORVANTA_CRC32_CLMUL
    if (size >= 64 && canFold()) {
        // 100 bytes give bulk 96, and the remaining 4 go to zlib below.
        const qsizetype bulk = size & ~qsizetype(15);
        crc = ~foldedCrc(p, bulk, ~crc);
        p += bulk;
        size -= bulk;
    }
#endif
    while (size > 0) {
        // Chunks of at most 2^30 bytes keep the length within zlib's uInt; a size of 0 returns crc
        // unchanged.
        const qsizetype n = std::min<qsizetype>(size, qsizetype(1) << 30);
        crc = quint32(crc32(crc, p, uInt(n)));
        p += n;
        size -= n;
    }
    return crc;
}

} // namespace Crc32
