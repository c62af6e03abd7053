// Runs a fuzz target over every file of a corpus folder (and over a few synthetic inputs),
// so that CI replays the corpus without libFuzzer.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    int count = 0;
    const QByteArray synthetic[] = {QByteArray(), QByteArray(1, '\0'), QByteArray(64, '\xff'), QByteArray(4096, '\0')};
    for (const QByteArray &input : synthetic)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    for (int i = 1; i < argc; ++i) {
        QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray input = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
            ++count;
        }
    }
    std::printf("replayed %d corpus inputs\n", count);
    return 0;
}
