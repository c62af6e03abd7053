#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The frequency formula of a defect-type line, compiled once by the expression evaluator
// and evaluated again for each rotation frequency. The placeholders [Fvr], [Fout], [Fin],
// [Fball], [Fsep] and [z] (in any case) stand for the bearing's frequencies and number of
// rolling elements; besides numbers, + - * / ^ and parentheses the formula may use the
// functions ARCTAN, COS, SIN, TAN, ABS, EXP, LN, LOG, SQRT, SQR, INT, FRAC, TRUNC, ROUND,
// ARCSIN, ARCCOS, SIGN and NOT. The text is only ever evaluated as an expression.
class DefectFormula
{
public:
    // The bearing's frequencies in Hz for the current rotation frequency.
    struct Inputs {
        double rotation = 0;       // [Fvr]
        double outerRace = 0;      // [Fout]
        double innerRace = 0;      // [Fin]
        double rollingElement = 0; // [Fball]
        double cage = 0;           // [Fsep]
        double elements = 0;       // [z]
    };

    // Throws FormatError with the evaluator's message when the text is not a formula.
    explicit DefectFormula(const QString &text);
    ~DefectFormula();
    DefectFormula(DefectFormula &&) noexcept;
    DefectFormula &operator=(DefectFormula &&) noexcept;

    // The frequency in Hz; NaN when the result is not finite (a division by zero) or the
    // evaluator fails.
    double frequency(const Inputs &in) const;

    // The lines of the editor's help: the placeholders and the harmonic limit.
    static QStringList helpLines();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
