// Writes the 50,000-measurement bench database into a folder (the start-up benchmark opens
// it as its data folder): bench_database_gen FOLDER
#include "BenchDatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_database_gen FOLDER\n");
        return 2;
    }
    BenchDatabase::generate(QString::fromLocal8Bit(argv[1]), nullptr);
    return 0;
}
