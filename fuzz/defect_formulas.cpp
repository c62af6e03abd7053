// fuzz-links: orvanta_views
// Reads the input as a defect type's `DData` (formula lines of 514 bytes) and evaluates
// every formula: a text the evaluator rejects throws FormatError, any other gives a
// frequency, finite or NaN, for every rotation frequency; nothing else may happen.
#include "base/OrvantaError.h"
#include "db/tree/LevelTypes.h"
#include "views/DefectFormula.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const DefectFormulaLine &line : DefectFormulaLine::decode(bytes)) {
        try {
            const DefectFormula formula(line.formula);
            for (const double r : {0.0, 25.0, -1.0}) {
                const double f = formula.frequency({r, 3.58 * r, 5.42 * r, 2.36 * r, 0.4 * r, 9});
                if (std::isinf(f))
                    std::abort(); // infinities are NaN by contract
            }
        } catch (const FormatError &) {
            // Rejected by the evaluator: what the user is told about.
        }
    }
    // The lines survive a round trip of their own encoding.
    const QVector<DefectFormulaLine> lines = DefectFormulaLine::decode(bytes);
    if (DefectFormulaLine::decode(DefectFormulaLine::encode(lines)).size() != lines.size())
        std::abort();
    return 0;
}
