#include "meas/RecSizes.h"

#include "base/SavedFile.h"

#include <QDir>

namespace {

// Sizes of the instrument's memory records: data page, cluster, first data page, node
// table, first cluster record (the measurement header) and the coefficient record.
struct RecordSize {
    const char *label;
    int size;
};
constexpr RecordSize kSizes[] = {
    {"Size of TDataPage:", 32768}, {"Size of TCluster:", 128},        {"Size of TFirstDataPage:", 32768},
    {"Size of TNodes:", 3824},     {"Size of TFirstClusterRec:", 74}, {"Size of TKoeffsRec:", 256},
};

} // namespace

QByteArray recSizesText()
{
    QByteArray text;
    for (const RecordSize &r : kSizes)
        text += QByteArray(r.label) + QByteArray::number(r.size) + "\r\n";
    return text;
}

bool writeRecSizes(const QString &folder, QString *error)
{
    return saveFileIfChanged(QDir(folder).filePath(QStringLiteral("RecSizes.txt")), recSizesText(), error);
}
