// orvanta-cli diagnose: the defect levels of one FFT spectrum for every defect type, with
// the thresholds reached and the recommendation, from the point's bearing (linear mask)
// and tachometer value - what the graph window reads, for scripts.
#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/OrvantaError.h"
#include "base/Settings.h"
#include "cli/CliCommand.h"
#include "cli/CliDatabase.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "db/tree/TNodeData.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeReader.h"
#include "meas/CoefficientTables.h"
#include "meas/TableText.h"
#include "views/DefectCalculator.h"
#include "views/DefectLevels.h"
#include "views/GraphSource.h"
#include "views/MeasurementPresentation.h"
#include "views/MiddleLine.h"

namespace {

int runDiagnose(const QStringList &argsIn, CliContext &ctx)
{
    QStringList args = argsIn;
    const QString folder = CliArgs::takeOption(args, QStringLiteral("--db"));
    const QString which = CliArgs::takeOption(args, QStringLiteral("--id"));
    const QString format = CliArgs::takeOption(args, QStringLiteral("--format"), QStringLiteral("text"));
    CliArgs::expectPositional(args, 0, 0);
    if (folder.isEmpty() || which.isEmpty())
        throw CliUsageError {QStringLiteral("--db and --id are needed")};
    if (format != QLatin1String("text") && format != QLatin1String("csv"))
        throw CliUsageError {QStringLiteral("--format must be text or csv")};

    TdmData module;
    openCliDatabase(module, folder);
    TreeContext tree(module);
    TNodeData data;
    const NodeRef ref = readCliMeasurement(tree, which, folder, &data);
    DecodedMeasurement &m = *data.measurement;
    if (m.type != MeasurementType::Fft)
        throw DatabaseError(QStringLiteral("%1 is a %2 measurement; defect levels are read from FFT spectra")
                                .arg(which, data.typeName));

    IniFile ini(HomeFolder::settingsFile());
    CoefficientTables::writeMissingDefaults(ini);
    SetCoefficients(CoefficientTables::fromIni(ini));
    MeasurementPresentation::Options calc;
    calc.noiseReduction = settings().NoiseReduction;
    MeasurementPresentation::calculate(m, calc);

    DatabaseGraphSource source(tree, TreeReader(module).parentOf(ref).id, m);
    DefectCalculator defects(LevelTypeStore(module).defectTypes());
    defects.setMeasurement(&m, qBound(0, Quantities::index(m.quantity), 2));
    defects.loadPoint(source);
    for (const DefectCalculator::FormulaFault &f : defects.faults())
        ctx.err << cliPrintable(f.text) << '\n';
    const double rpm = source.rpm();
    if (rpm == 0)
        ctx.err << "The point's tachometer value is 0: set it (the graph window's rpm field) to read defect levels.\n";
    if (!source.linearMask())
        ctx.err << "The point has no linear (bearing) mask: link one to read defect levels.\n";
    if (!MiddleLine::applies(m) && source.spectrumMask(defects.parameter()).isEmpty())
        ctx.err << "The point has no spectrum mask for this spectrum: the levels of a spectrum that is not an "
                   "envelope are read against its mask, so they are 0.\n";

    const bool csv = format == QLatin1String("csv");
    if (csv) {
        ctx.out << "ltype,name,level,thresholds_reached,threshold_percent,recommendation\n";
    } else {
        ctx.out << cliPrintable(data.descriptorText()) << '\n';
        ctx.out << "Rotation speed " << QString::number(rpm, 'f', 2) << " rpm";
        if (MiddleLine::applies(m))
            ctx.out << ", refined " << QString::number(DefectLevels::refinedRpm(defects, rpm, 3), 'f', 2)
                    << " rpm (+-3 %)";
        ctx.out << '\n';
    }
    for (int i = 0; i < defects.count(); ++i) {
        const LevelType &t = defects.type(i);
        const double level = defects.defectLevel(i);
        const int reached = t.range(level);
        const QString percent = QString::number(DefectLevels::thresholdPercent(t, level), 'f', 1);
        const QString text = t.dbmText[reached].simplified();
        if (csv)
            ctx.out << t.ltype << ',' << TableText::csvField(t.name) << ',' << QString::number(level, 'f', 2) << ','
                    << reached << ',' << percent << ',' << TableText::csvField(text) << '\n';
        else
            ctx.out << cliPrintable(t.name) << ": " << QString::number(level, 'f', 2) << ", " << reached << " of 3 "
                    << "thresholds (" << percent << " % of the next)\n    " << cliPrintable(text) << '\n';
    }
    return CliOk;
}

const CliRegistration reg({QStringLiteral("diagnose"),
                           QStringLiteral("Print the defect levels of an FFT spectrum for every defect type"),
                           QStringLiteral("--db FOLDER --id N|PATH [--format text|csv]"), runDiagnose});

} // namespace
