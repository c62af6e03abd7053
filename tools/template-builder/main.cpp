// Builds the template archives OrvantaDataEn.z and OrvantaDataRu.z into a folder:
//   template-builder <output folder>
#include "TemplateBuilder.h"

#include "base/OrvantaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: template-builder <output folder>\n");
        return 2;
    }
    // The tables carry verifiers of the built-in passwords, whatever the builder's user
    // has in a settings file.
    QTemporaryDir home;
    qputenv("ORVANTA_HOME", home.path().toUtf8());
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    try {
        QDir().mkpath(out);
        TemplateBuilder::buildArchive(out + QStringLiteral("OrvantaDataEn.z"), ReferenceData::Language::English);
        TemplateBuilder::buildArchive(out + QStringLiteral("OrvantaDataRu.z"), ReferenceData::Language::Russian);
    } catch (const OrvantaError &e) {
        std::fprintf(stderr, "template-builder: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
