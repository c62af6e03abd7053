// Writes the large bench database into a folder:
//   bench_scale_gen FOLDER [MEASUREMENTS]     (1,000,000 by default)
// and prints its figures as "name<TAB>value" lines.
#include "ScaleDatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_scale_gen FOLDER [MEASUREMENTS]\n");
        return 2;
    }
    bool ok = true;
    const qint64 count = argc == 3 ? QString::fromLocal8Bit(argv[2]).toLongLong(&ok) : 1000000;
    if (!ok || count < 52000) {
        std::fprintf(stderr, "MEASUREMENTS must be a number of at least 52000\n");
        return 2;
    }
    const ScaleDatabase::Figures f = ScaleDatabase::generate(QString::fromLocal8Bit(argv[1]), count);
    std::printf("plants\t%d\npoints\t%d\nmeasurements\t%lld\nheavy_point\t%d\nfirst_route\t%d\n"
                "large_route\t%d\nlarge_route_shop\t%d\n",
                f.plants, f.points, static_cast<long long>(f.measurements), f.heavyPoint, f.firstRoute, f.largeRoute,
                f.largeRouteShop);
    return 0;
}
