#pragma once

// Folders of instrument files as a drive instrument holds them:
// Plant/Workshop/Route/Point/<files>, with folder descriptions and route files.

#include <QMap>
#include <QString>

namespace InstrumentFixtures {

// Relative weights of the file kinds in a generated folder.
struct FolderMix {
    int fft800 = 80;    // 800-line spectra
    int twoChannel = 6; // two-channel spectra and waveforms
    int complex = 1;    // complex spectra with phase
    int tacho = 3;
    int termo = 2;
    int bearing = 3;
    int balance = 3;   // old and new layout
    int alignment = 2; // every program
};
// Parses "fft800=80,two=6,complex=1,tac=3,irt=2,b77=3,bal=3,alg=2"; missing kinds weigh 0.
bool parseMix(const QString &text, FolderMix *mix, QString *error);

struct FolderParams {
    int count = 100; // measurement files
    quint32 seed = 1;
    FolderMix mix;
    int filesPerPoint = 20;
    int pointsPerRoute = 10;
    int routesPerWorkshop = 5;
    int workshopsPerPlant = 4;
    bool folderDescriptions = true; // an upperlvl.fld in every plant folder
    bool routeFile = false;         // a routes.src with one FFT template per route
};

struct FolderSummary {
    int files = 0;        // files written (descriptions and route files included)
    int measurements = 0; // measurements the files yield (two channels count twice)
    qint64 bytes = 0;
    QMap<QString, int> kinds; // files by kind name
};

// Writes params.count measurement files below dir; false with *error on the first failure.
bool writeInstrumentFolder(const QString &dir, const FolderParams &params, FolderSummary *summary, QString *error);

// One file of every kind and layout below dir/Plant/Workshop/Route/<layout>/, named after
// what it shows, plus an upperlvl.fld and a routes.src of both entry versions.
bool writeEveryLayout(const QString &dir, FolderSummary *summary, QString *error);

} // namespace InstrumentFixtures
