// The floors of the archive benchmark, zlib called directly on one thread:
//   bench_archive_zlib deflate FOLDER OUT   every file of FOLDER into OUT/<name>.gz, level 9
//   bench_archive_zlib inflate GZFOLDER OUT every .gz file of GZFOLDER into OUT/<name>
#include <zlib.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// This is the size of both buffers, and each fread fills at most one chunk.
constexpr std::size_t kChunk = 256 * 1024;

// Streams one file through zlib, either packing it as gzip at level 9 or unpacking gzip. Success
// requires zlib to report Z_STREAM_END, because any other code that is not Z_OK ends the loop.
bool run(const std::string &in, const std::string &out, bool deflating)
{
    FILE *src = std::fopen(in.c_str(), "rb");
    FILE *dst = std::fopen(out.c_str(), "wb");
    if (!src || !dst) {
        std::fprintf(stderr, "cannot open %s or %s\n", in.c_str(), out.c_str());
        return false;
    }
    z_stream z {};
    // 16 + MAX_WBITS: the gzip wrapper, as gzip writes it.
    int rc = deflating ? deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                       : inflateInit2(&z, 16 + MAX_WBITS);
    std::vector<unsigned char> ibuf(kChunk), obuf(kChunk);
    bool eof = false;
    while (rc == Z_OK) {
        // A read shorter than kChunk marks the end of input. A file of exactly 512 KiB therefore
        // needs a third read that returns 0 before eof is set.
        if (z.avail_in == 0 && !eof) {
            z.avail_in = unsigned(std::fread(ibuf.data(), 1, kChunk, src));
            z.next_in = ibuf.data();
            eof = z.avail_in < kChunk;
        }
        z.next_out = obuf.data();
        z.avail_out = unsigned(kChunk);
        // Only deflate is told Z_FINISH, once the last chunk is loaded, so that it writes the gzip
        // trailer; inflate finds the end in the stream itself.
        rc = deflating ? deflate(&z, eof ? Z_FINISH : Z_NO_FLUSH) : inflate(&z, Z_NO_FLUSH);
        std::fwrite(obuf.data(), 1, kChunk - z.avail_out, dst);
        // Z_BUF_ERROR with the input used up and more file still to read only means no progress
        // was possible, so the loop goes on to read.
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && !eof)
            rc = Z_OK;
        // At end of file, with the input used up and output space to spare, inflate can no longer
        // advance. Ending here keeps the loop from spinning.
        if (!deflating && rc == Z_OK && eof && z.avail_in == 0 && z.avail_out != 0)
            rc = Z_DATA_ERROR; // input ended inside the stream
    }
    deflating ? deflateEnd(&z) : inflateEnd(&z);
    std::fclose(src);
    std::fclose(dst);
    if (rc != Z_STREAM_END) {
        std::fprintf(stderr, "zlib failed on %s (%d)\n", in.c_str(), rc);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "deflate") && std::strcmp(argv[1], "inflate"))) {
        std::fprintf(stderr, "usage: bench_archive_zlib deflate|inflate FOLDER OUT\n");
        return 2;
    }
    // Only "deflate" and "inflate" pass the check, so the first letter tells them apart.
    const bool deflating = argv[1][0] == 'd';
    const std::string from = argv[2], to = argv[3];
    mkdir(to.c_str(), 0755);
    DIR *dir = opendir(from.c_str());
    if (!dir) {
        std::fprintf(stderr, "cannot list %s\n", from.c_str());
        return 1;
    }
    while (const dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string target = name + ".gz";
        if (!deflating) {
            // Inflate takes only names that end in ".gz" and have something before it: "a.gz"
            // becomes "a", and a bare ".gz" is skipped.
            if (name.size() < 4 || name.compare(name.size() - 3, 3, ".gz"))
                continue;
            target = name.substr(0, name.size() - 3);
        }
        if (!run(from + "/" + name, to + "/" + target, deflating))
            return 1;
    }
    closedir(dir);
    return 0;
}
