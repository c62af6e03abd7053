#pragma once

#include <QString>

// The demo database: a new database with a small plant holding generated measurements of
// every type, so that a newcomer sees every view of the program at once. A pump house
// whose motor carries velocity spectra four weeks apart with a growing bearing tone, an
// envelope spectrum, the bearing linked as a linear mask, one point per group of the
// generator's catalogue, and a locomotive depot whose traction motor bearing shows its
// node resource against the locomotive's mileage.
namespace DemoPlant {

struct Result {
    QString folder;       // absolute, with a trailing '/'
    QString error;        // empty when the database was made
    int measurements = 0; // measurements written
};

// Creates the demo in folder, which must be new or empty (nothing is replaced); language
// is the template's (1 Russian, 2 English).
Result create(const QString &folder, int language);

} // namespace DemoPlant
