// Writes a database-like folder of about the given size for the archive benchmark:
// one large blob file of measurement records (spectra: smooth shapes with noisy low bits,
// each behind a small header), a row file of names, dates and numbers, a file of pictures
// that are already compressed (random bytes) and a few dozen small tables.
// Usage: bench_archive_gen FOLDER [MEGABYTES]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A xorshift generator with a fixed starting state. main passes one Rng through every generator in
// a fixed order, so the same size always gives the same files, and reordering the writes changes
// every later file.
struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 11);
    }
};

// True only if every byte was written and the close succeeded.
bool writeFile(const std::string &name, const std::vector<unsigned char> &data)
{
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

void put16(std::vector<unsigned char> &v, unsigned x)
{
    v.push_back(x & 0xff);
    v.push_back((x >> 8) & 0xff);
}

std::vector<unsigned char> spectra(size_t bytes, Rng &rng)
{
    std::vector<unsigned char> v;
    v.reserve(bytes);
    int record = 0;
    // Each record takes 74 + 1600 * 2 = 3274 bytes and is written whole. The loop can overshoot by
    // up to one record, and the final resize cuts the last record short.
    while (v.size() < bytes) {
        // 74-byte header, then 1600 lines of 16-bit amplitudes.
        for (int i = 0; i < 74; ++i)
            v.push_back(i < 8 ? (record >> (i % 4 * 8)) & 0xff : (i * 7 + record % 5) & 0xff);
        const double f1 = 20 + rng.next() % 200;
        const double f2 = 300 + rng.next() % 900;
        for (int line = 0; line < 1600; ++line) {
            // Two 1/(1 + distance) peaks sit over a decaying floor. At line == f1 the first term
            // is 400, and the sum stays below about 434, so a * 64 + 63 is at most about 27,800
            // and fits in 16 bits.
            double a = 400.0 / (1 + std::fabs(line - f1)) + 250.0 / (1 + std::fabs(line - f2))
                       + 30.0 * std::exp(-line / 400.0);
            // Scaling by 64 leaves the six low bits to the random term (0..63), so only the low
            // bits are noisy.
            unsigned value = unsigned(a * 64) + (rng.next() & 0x3f);
            put16(v, value & 0xffff);
        }
        ++record;
    }
    v.resize(bytes);
    return v;
}

std::vector<unsigned char> rows(size_t bytes, Rng &rng)
{
    static const char *names[] = {"Pump", "Fan", "Motor", "Gearbox", "Compressor", "Bearing", "Shaft"};
    std::vector<unsigned char> v;
    v.reserve(bytes);
    int id = 1;
    while (v.size() < bytes) {
        char row[160];
        const int n = std::snprintf(row, sizeof row, "%08d|%07d|%s %d/%d|2026-%02d-%02d %02d:%02d:%02d|%d|%.3f|", id,
                                    id / 7, names[rng.next() % 7], rng.next() % 40, rng.next() % 12,
                                    1 + rng.next() % 12, 1 + rng.next() % 28, rng.next() % 24, rng.next() % 60,
                                    rng.next() % 60, rng.next() % 12, (rng.next() % 100000) / 1000.0);
        v.insert(v.end(), row, row + n);
        // Pads each row to the next multiple of 64. A 75-byte row gets 53 zeros and ends at 128,
        // and the outer % 64 gives a 64-byte row no padding.
        v.resize(v.size() + (64 - n % 64) % 64, 0); // fixed-size slots, zero-padded
        ++id;
    }
    v.resize(bytes);
    return v;
}

std::vector<unsigned char> noise(size_t bytes, Rng &rng)
{
    std::vector<unsigned char> v(bytes);
    for (auto &b : v)
        b = rng.next() & 0xff;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [MEGABYTES]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The default is 200 MB, and a non-numeric size reads as 0, which gives empty files.
    const size_t mb = argc > 2 ? size_t(std::atoi(argv[2])) : 200;
    const size_t total = mb << 20;
    Rng rng;
    // The size is split 70/20/8/2. For 200 MB (209,715,200 bytes) the blob file gets 146,800,640
    // bytes.
    bool ok = writeFile(dir + "/Measurements.BLB", spectra(total * 70 / 100, rng));
    // The && stops at the first failure: later files are neither generated nor written.
    ok = ok && writeFile(dir + "/Measurements.DAT", rows(total * 20 / 100, rng));
    ok = ok && writeFile(dir + "/Pictures.BLB", noise(total * 8 / 100, rng));
    static const char *tables[] = {"Factory",      "Workshop",     "Routes",    "Location",
                                   "Masks",        "MaskLinks",    "Alarms",    "ReportsData",
                                   "DeletedNodes", "Attributes",   "InfoLevel", "InfoLevelTypes",
                                   "WMBSetup",     "ElVozWorkOut", "Config",    "PictureLinks"};
    const size_t rest = total * 2 / 100;
    for (const char *t : tables) {
        // Each table gets rest/32 bytes of rows plus rest/64 of index, so the 16 tables together
        // fill three quarters of the 2 percent share.
        ok = ok && writeFile(dir + "/" + t + ".DAT", rows(rest / 32, rng));
        ok = ok && writeFile(dir + "/" + t + ".IDX", rows(rest / 64, rng));
    }
    if (!ok) {
        std::perror(dir.c_str());
        return 1;
    }
    return 0;
}
