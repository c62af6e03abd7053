/*
 * Turns the text of a defect-type frequency formula into a muParser expression and evaluates it
 * for a bearing's frequencies. The constructor upper-cases the text, replaces each placeholder
 * with a parser variable, defines only the listed functions, binds the variables to the array in
 * Impl and parses once, so a bad formula throws FormatError at construction. frequency() then
 * copies the inputs into that array and evaluates again, giving NaN for any failure or result that
 * is not finite.
 */
#include "views/DefectFormula.h"

#include "base/OrvantaError.h"

#include <muParser.h>

#include <QCoreApplication>

#include <cmath>

namespace {

double sqr(double x) { return x * x; }
// Truncates toward zero, so INT(-2.7) and TRUNC(-2.7) are both -2.
double integral(double x) { return std::trunc(x); }
// Keeps the sign of x: FRAC(-2.5) is -0.5, not 0.5.
double fraction(double x) { return x - std::trunc(x); }
// Halves to even, as the rounding of the rest of the program.
double roundEven(double x) { return std::nearbyint(x); }
double sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
// 0 becomes 1 and any other value, NaN included, becomes 0.
double logicalNot(double x) { return x == 0 ? 1.0 : 0.0; }
double ln(double x) { return std::log(x); }
double logTen(double x) { return std::log10(x); }
double absolute(double x) { return std::fabs(x); }
double squareRoot(double x) { return std::sqrt(x); }
double exponent(double x) { return std::exp(x); }
double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }
double tangent(double x) { return std::tan(x); }
double arcSine(double x) { return std::asin(x); }
double arcCosine(double x) { return std::acos(x); }
double arcTangent(double x) { return std::atan(x); }

// Placeholder (upper case) and the evaluator's variable that stands for it.
struct Placeholder {
    const char *text;
    const char *variable;
};
// The order of this table is the order of Impl::values and of the array built in frequency(); all
// three must change together.
const Placeholder kPlaceholders[] = {{"[FVR]", "_FVR"},     {"[FOUT]", "_FOUT"}, {"[FIN]", "_FIN"},
                                     {"[FBALL]", "_FBALL"}, {"[FSEP]", "_FSEP"}, {"[Z]", "_Z"}};

} // namespace

struct DefectFormula::Impl {
    mu::Parser parser;
    // Impl lives on the heap behind the unique_ptr, so a moved DefectFormula keeps these
    // addresses, which the parser holds through DefineVar.
    double values[6] = {0, 0, 0, 0, 0, 0}; // in the order of kPlaceholders
};

DefectFormula::DefectFormula(const QString &text) : d(std::make_unique<Impl>())
{
    // Upper-casing first lets placeholders match in any case and makes lower-case function names
    // such as sin match their upper-case definitions.
    QString expr = text.toUpper();
    for (const Placeholder &p : kPlaceholders)
        expr.replace(QLatin1String(p.text), QLatin1String(p.variable));
    mu::Parser &parser = d->parser;
    try {
        // Only the functions formulas are written with; no constants.
        parser.ClearFun();
        // Without this the parser's built-in constants would also be accepted in formulas.
        parser.ClearConst();
        parser.DefineFun("ARCTAN", arcTangent);
        parser.DefineFun("COS", cosine);
        parser.DefineFun("SIN", sine);
        parser.DefineFun("TAN", tangent);
        parser.DefineFun("ABS", absolute);
        parser.DefineFun("EXP", exponent);
        parser.DefineFun("LN", ln);
        parser.DefineFun("LOG", logTen);
        parser.DefineFun("SQRT", squareRoot);
        parser.DefineFun("SQR", sqr);
        parser.DefineFun("INT", integral);
        parser.DefineFun("FRAC", fraction);
        parser.DefineFun("TRUNC", integral);
        parser.DefineFun("ROUND", roundEven);
        parser.DefineFun("ARCSIN", arcSine);
        parser.DefineFun("ARCCOS", arcCosine);
        parser.DefineFun("SIGN", sign);
        parser.DefineFun("NOT", logicalNot);
        for (int i = 0; i < 6; ++i)
            parser.DefineVar(kPlaceholders[i].variable, &d->values[i]);
        parser.SetExpr(expr.toStdString());
        parser.Eval(); // parses the text: a fault shows now, not at the first frequency
    } catch (const mu::Parser::exception_type &e) {
        // The parser's message becomes the text the caller shows in FormulaFault.
        throw FormatError(QString::fromStdString(e.GetMsg()));
    }
}

DefectFormula::~DefectFormula() = default;
DefectFormula::DefectFormula(DefectFormula &&) noexcept = default;
DefectFormula &DefectFormula::operator=(DefectFormula &&) noexcept = default;

double DefectFormula::frequency(const Inputs &in) const
{
    // Same order as kPlaceholders: rotation, outer race, inner race, rolling element, cage,
    // element count.
    const double values[6] = {in.rotation, in.outerRace, in.innerRace, in.rollingElement, in.cage, in.elements};
    std::copy(std::begin(values), std::end(values), d->values);
    try {
        const double f = d->parser.Eval();
        // An infinite result, such as a division by a zero bearing frequency, is reported as NaN
        // like a failure.
        return std::isfinite(f) ? f : std::nan("");
    } catch (const mu::Parser::exception_type &) {
        return std::nan("");
    }
}

QStringList DefectFormula::helpLines()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("DefectFormula", text); };
    // Each line is passed through the translator under the context DefectFormula.
    return {tr("[Fvr]   - Rotation frequency"),
            tr("[Fout]  - Rotation frequency on outer diameter"),
            tr("[Fin]   - Rotation frequency on inner diameter"),
            tr("[Fball] - Ball or roller rotation frequency"),
            tr("[Fsep]  - Separator rotation frequency"),
            tr("[z]     - Rolling solid quantity"),
            QString(),
            tr("Harmonic=0 - All harmonics on interval"),
            tr("Harmonic=n -  n harmonics on interval")};
}
