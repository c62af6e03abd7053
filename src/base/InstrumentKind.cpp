/*
 * Derives texts and lists from the header's instrument table: a code only for drive instruments,
 * the measurement types packed in one number's mask, and the numbers whose mask is not zero.
 */
#include "base/InstrumentKind.h"

namespace InstrumentKinds {

QString identificationCode(int number)
{
    return transportOf(number) == InstrumentTransport::Drive ? QString::fromLatin1(facts(number).identificationCode)
                                                             : QString();
}

QList<int> templateTypes(int number)
{
    QList<int> out;
    const unsigned bits = facts(number).templateTypes;
    // Bit n set means type n, so a mask with only bit 4 gives [4].
    for (int type = 0; type < 32; ++type)
        if (bits & (1u << type))
            out << type;
    return out;
}

QList<int> numbersWithTemplates()
{
    QList<int> out;
    for (const InstrumentFacts &f : detail::table)
        if (f.templateTypes)
            out << f.number;
    return out;
}

} // namespace InstrumentKinds
