/*
 * Supplies the catalogue names, letters and units of measurement types, quantities and integrator
 * states, each looked up in Texts by its code or array index.
 */
#include "meas/MeasurementCodes.h"

#include "base/Texts.h"

QString MeasurementTypes::name(MeasurementType type) { return Texts::dataTypeName(code(type)); }

namespace Quantities {

QChar letter(Quantity q)
{
    static const char letters[Count] = {'A', 'V', 'S'};
    // The array is indexed only after isValid, so a damaged code outside 0..2 never reads past
    // letters and shows '?'.
    return isValid(q) ? QLatin1Char(letters[index(q)]) : QLatin1Char('?');
}

QString letterText(Quantity q) { return QString(letter(q)); }

std::optional<Quantity> fromLetter(QStringView text)
{
    if (text.size() != 1)
        return std::nullopt;
    for (Quantity q : all)
        if (text.front().toUpper() == letter(q))
            return q;
    return std::nullopt;
}

QString unit(Quantity q) { return Texts::modeUnit(index(q)); }

} // namespace Quantities

QString Integrator::name() const
{
    switch (m_state) {
    case Linear:
        return Texts::text(QStringLiteral("strIntStateLine"));
    case First:
        return Texts::text(QStringLiteral("strIntStateOne"));
    case Second:
        return Texts::text(QStringLiteral("strIntStateTwo"));
    case Envelope:
        return Texts::text(QStringLiteral("strIntStateEnv"));
    }
    // Reached only for a state value outside the four enumerators.
    return QString();
}
