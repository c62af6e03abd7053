/*
 * Defines the two column layouts used to show measurements, the value grid and the summary, and a
 * sparse table that stores cell values against them. A layout is an ordered list of fields, each
 * with a lookup name, a type, an untranslated label with its translation context, a display format
 * and sizes; a field's index is its position in that list. Rows keep only the cells that were set,
 * as (field index, value) pairs. Callers build a layout, find fields by case-insensitive name,
 * append rows, set values and read them back as text formatted by the field's type and format.
 */
#include "meas/MeasurementTable.h"

#include "meas/DisplayFormat.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

using FT = MeasurementTable::FieldType;

// Name is read as Latin-1, but label and format as UTF-8 because some contain "°". The label
// context is not set here, so the Field default stays unless a caller overwrites it, as the P
// pairs and summaryData do.
MeasurementTable::Field f(const char *name, FT type, const char *label, const char *format = "", int width = 0,
                          int size = 0)
{
    MeasurementTable::Field fld;
    fld.name = QString::fromLatin1(name);
    fld.type = type;
    fld.labelSource = QString::fromUtf8(label);
    fld.displayFormat = QString::fromUtf8(format);
    fld.width = width;
    fld.size = size;
    return fld;
}

// String fields carry no display format; size goes into Field.size and width stays 0 unless given.
MeasurementTable::Field str(const char *name, int size, const char *label, int width = 0)
{
    return f(name, FT::String, label, "", width, size);
}

// Formats shared by many fields of both layouts, so changing one changes every column that uses
// it.
const char *const kValue = "0.####";
const char *const kAngle = "##0°";
const char *const kSummary = ",##0.0###";

} // namespace

// Translation happens on each call, so the text follows the translator installed at that moment.
// An empty source returns an empty string without a lookup. Labels such as "0_Run|Amp." are
// translated whole, bar included.
QString MeasurementTable::Field::label() const
{
    if (labelSource.isEmpty())
        return QString();
    const QByteArray src = labelSource.toUtf8();
    return QCoreApplication::translate(labelContext, src.constData());
}

MeasurementTable MeasurementTable::gridData()
{
    // The English titles, listed here so that the translation tools find them.
    static const char *const titles[] = {
        QT_TRANSLATE_NOOP("GridData", "Date"),
        QT_TRANSLATE_NOOP("GridData", "RPM"),
        QT_TRANSLATE_NOOP("GridData", "Period, msec"),
        QT_TRANSLATE_NOOP("GridData", "Frequency, Hz"),
        QT_TRANSLATE_NOOP("GridData", "Pulses per turn"),
        QT_TRANSLATE_NOOP("GridData", "Dmm"),
        QT_TRANSLATE_NOOP("GridData", "dBi"),
        QT_TRANSLATE_NOOP("GridData", "dBm"),
        QT_TRANSLATE_NOOP("GridData", "dBc"),
        QT_TRANSLATE_NOOP("GridData", "Pr/sens"),
        QT_TRANSLATE_NOOP("GridData", "F(Hz)"),
        QT_TRANSLATE_NOOP("GridData", "RMS"),
        QT_TRANSLATE_NOOP("GridData", "A(M/S^2)"),
        QT_TRANSLATE_NOOP("GridData", "V(mm/S)"),
        QT_TRANSLATE_NOOP("GridData", "S(uM)"),
        QT_TRANSLATE_NOOP("GridData", "Frequency (Hz)"),
        QT_TRANSLATE_NOOP("GridData", "Frequency (rpm)"),
        QT_TRANSLATE_NOOP("GridData", "Amplitude"),
        QT_TRANSLATE_NOOP("GridData", "Phase"),
        QT_TRANSLATE_NOOP("GridData", "Plane"),
        QT_TRANSLATE_NOOP("GridData", "Point"),
        QT_TRANSLATE_NOOP("GridData", "0_Run|Amp."),
        QT_TRANSLATE_NOOP("GridData", "0_Run|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Trial_Run|Amp."),
        QT_TRANSLATE_NOOP("GridData", "Trial_Run|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Initial Wght Info|Wght"),
        QT_TRANSLATE_NOOP("GridData", "Initial Wght Info|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Compens. Value|Amp."),
        QT_TRANSLATE_NOOP("GridData", "Compens. Value|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Influence Coefficients|Amp."),
        QT_TRANSLATE_NOOP("GridData", "Influence Coefficients|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Theoretical residue imbalance|Amp."),
        QT_TRANSLATE_NOOP("GridData", "Theoretical residue imbalance|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Correction Wghts Info|Wght"),
        QT_TRANSLATE_NOOP("GridData", "Correction Wghts Info|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Run_Final|Amp."),
        QT_TRANSLATE_NOOP("GridData", "Run_Final|Deg"),
        QT_TRANSLATE_NOOP("GridDataCoefficientsP", "Influence Coefficients|Amp."),
        QT_TRANSLATE_NOOP("GridDataCoefficientsP", "Influence Coefficients|Deg"),
        QT_TRANSLATE_NOOP("GridData", "Frequency|rotation"),
        QT_TRANSLATE_NOOP("GridData", "Frequency|carrier"),
        QT_TRANSLATE_NOOP("GridData", "Threshold|Scoring"),
        QT_TRANSLATE_NOOP("GridData", "Threshold|Wear-out"),
        QT_TRANSLATE_NOOP("GridData", "Threshold|Wear-out indic."),
        QT_TRANSLATE_NOOP("GridData", "Threshold|Grip"),
        QT_TRANSLATE_NOOP("GridData", "Threshold|Grip indic."),
        QT_TRANSLATE_NOOP("GridData", "Result|Scoring"),
        QT_TRANSLATE_NOOP("GridData", "Result|Wear-out"),
        QT_TRANSLATE_NOOP("GridData", "Result|Grip"),
        QT_TRANSLATE_NOOP("GridData", "Parameter"),
        QT_TRANSLATE_NOOP("GridData", "Value"),
        QT_TRANSLATE_NOOP("GridData", "Unit"),
        QT_TRANSLATE_NOOP("GridData", "Num"),
        QT_TRANSLATE_NOOP("GridData", "Fixed ref."),
        QT_TRANSLATE_NOOP("GridData", "Dist"),
        QT_TRANSLATE_NOOP("GridData", "Ver"),
        QT_TRANSLATE_NOOP("GridData", "Hor"),
        QT_TRANSLATE_NOOP("GridData", "t °C"),
        QT_TRANSLATE_NOOP("GridData", "t °F"),
    };
    // The array exists only for the translation tools. At run time the labels are passed to f as
    // plain strings, so each must match an entry here in text and context exactly, otherwise
    // translate returns the English source unchanged.
    Q_UNUSED(titles);

    MeasurementTable t;
    // Fields are appended in call order, so this sequence fixes the indices that fieldIndex
    // returns and that rows store.
    auto add = [&t](const Field &fld) { t.m_fields.append(fld); };
    add(f("Date", FT::DateTime, "Date", "dd.mm.yy hh:nn:ss", 17));
    add(f("TachoMin", FT::Float, "RPM", "0.###"));
    add(f("TachoHz", FT::Float, "Period, msec", "0.###"));
    add(f("TachoSec", FT::Float, "Frequency, Hz", "0.###"));
    add(f("EPC", FT::Integer, "Pulses per turn", "", 5));
    // Shares the "RPM" label, and thus its translation, with TachoMin.
    add(f("N", FT::Integer, "RPM", "", 5));
    add(f("D", FT::Integer, "Dmm", "", 4));
    add(f("dBi", FT::Integer, "dBi", "", 4));
    add(f("dBm", FT::Integer, "dBm", "", 4));
    add(f("dBc", FT::Integer, "dBc", "", 4));
    add(f("BS", FT::Float, "Pr/sens", "####0.00", 6));
    add(f("F", FT::Float, "F(Hz)", "0.##", 8));
    add(f("Frms", FT::Float, "RMS", kValue));
    add(f("A", FT::Float, "A(M/S^2)", kValue));
    add(f("V", FT::Float, "V(mm/S)", kValue));
    add(f("S", FT::Float, "S(uM)", kValue));
    add(f("Frequency", FT::Float, "Frequency (Hz)", "#0.###"));
    add(f("FrequencyMin", FT::Float, "Frequency (rpm)", "#0.###"));
    add(f("Ampl", FT::Float, "Amplitude", "#0.###"));
    // An Integer field with the angle format, so displayText routes it through formatFloat.
    add(f("Fazes", FT::Integer, "Phase", kAngle, 4));
    add(f("PlaneNo", FT::Integer, "Plane", "", 5));
    add(f("PointNo", FT::Integer, "Point", "", 5));
    // Each entry yields two consecutive Float fields. For example, "AP0" gives "AP0Value" labelled
    // "0_Run|Amp." and "AP0Angle" labelled "0_Run|Deg".
    const struct {
        const char *prefix, *group, *valueTitle;
    } pairs[] = {{"AP0", "0_Run", "Amp."},
                 {"AP1", "Trial_Run", "Amp."},
                 {"TrWeight", "Initial Wght Info", "Wght"},
                 {"AO", "Compens. Value", "Amp."},
                 {"AD", "Influence Coefficients", "Amp."},
                 {"AOC", "Theoretical residue imbalance", "Amp."},
                 {"QR", "Correction Wghts Info", "Wght"},
                 {"RestVib", "Run_Final", "Amp."},
                 {"P", "Influence Coefficients", "Amp."}};
    for (const auto &p : pairs) {
        const QByteArray prefix(p.prefix);
        const QByteArray group(p.group);
        Field v = f((prefix + "Value").constData(), FT::Float, (group + "|" + p.valueTitle).constData(), kValue);
        Field a = f((prefix + "Angle").constData(), FT::Float, (group + "|Deg").constData(), kAngle);
        // "P" uses the same group text as "AD". Its own context, which matches the
        // GridDataCoefficientsP entries above, lets the two be translated differently.
        if (prefix == "P")
            v.labelContext = a.labelContext = "GridDataCoefficientsP";
        add(v);
        add(a);
    }
    add(f("slbFreq", FT::Integer, "Frequency|rotation"));
    add(f("slbCarrier", FT::Integer, "Frequency|carrier"));
    add(f("slbFinThrsh", FT::Float, "Threshold|Scoring", kValue));
    add(f("slbTearThrsh", FT::Float, "Threshold|Wear-out", kValue));
    add(f("slbTearThrshInd", FT::Float, "Threshold|Wear-out indic.", kValue));
    add(f("slbGripThrsh", FT::Float, "Threshold|Grip", kValue));
    add(f("slbGripThrshInd", FT::Float, "Threshold|Grip indic.", kValue));
    // The three result columns are 12-character strings, marked right-aligned.
    for (const auto &r : {std::pair {"slbFin_Excess", "Result|Scoring"}, std::pair {"slbTear", "Result|Wear-out"},
                          std::pair {"slbGrip", "Result|Grip"}}) {
        Field s = str(r.first, 12, r.second);
        s.rightAligned = true;
        add(s);
    }
    add(str("AlText", 40, "Parameter"));
    add(f("AlValue", FT::Float, "Value", "0.###"));
    // Fields with an empty label, such as this one and FieldPointer, FieldType and Format, always
    // return an empty label().
    add(f("AlNeedImage", FT::Boolean, ""));
    add(f("AlImageOffset", FT::Integer, ""));
    add(str("AlUnit", 10, "Unit"));
    add(f("AlNum", FT::Integer, "Num"));
    add(str("AlRef", 30, "Fixed ref.", 10));
    add(f("AlDist", FT::Float, "Dist"));
    add(f("AlVer", FT::Float, "Ver", "0.000"));
    add(f("AlHor", FT::Float, "Hor", "0.000"));
    add(str("AlStrValue", 60, "Value"));
    add(f("FieldPointer", FT::Integer, ""));
    add(f("FieldType", FT::Integer, ""));
    add(str("Format", 30, ""));
    add(f("Termo", FT::Float, "t °C", "0."));
    add(f("TermoFaren", FT::Float, "t °F", "0."));
    return t;
}

// Builds the summary layout. Several names also exist in the grid layout (AlNum, AlRef, AlText and
// others), but these are separate tables; AlNum is a String here and an Integer in the grid.
MeasurementTable MeasurementTable::summaryData()
{
    static const char *const titles[] = {
        QT_TRANSLATE_NOOP("SummaryData", "RMS(A)"),
        QT_TRANSLATE_NOOP("SummaryData", "RMS(V)"),
        QT_TRANSLATE_NOOP("SummaryData", "RMS(S)"),
        QT_TRANSLATE_NOOP("SummaryData", "^(ampl)"),
        QT_TRANSLATE_NOOP("SummaryData", "Peak-to-peak"),
        QT_TRANSLATE_NOOP("SummaryData", "MAX Ampl"),
        QT_TRANSLATE_NOOP("SummaryData", "MIN Ampl"),
        QT_TRANSLATE_NOOP("SummaryData", "Mode"),
        QT_TRANSLATE_NOOP("SummaryData", "Points"),
        QT_TRANSLATE_NOOP("SummaryData", "Planes"),
        QT_TRANSLATE_NOOP("SummaryData", "Unkn. Infl. Coefs."),
        QT_TRANSLATE_NOOP("SummaryData", "Optimiz."),
        QT_TRANSLATE_NOOP("SummaryData", "Tachosensor angle"),
        QT_TRANSLATE_NOOP("SummaryData", "Rotating frequency"),
        QT_TRANSLATE_NOOP("SummaryData", "-"),
        QT_TRANSLATE_NOOP("SummaryData", "Fixed ref."),
        QT_TRANSLATE_NOOP("SummaryData", "Dist"),
        QT_TRANSLATE_NOOP("SummaryData", "Y data"),
        QT_TRANSLATE_NOOP("SummaryData", "X data"),
        QT_TRANSLATE_NOOP("SummaryData", "Parameter"),
        QT_TRANSLATE_NOOP("SummaryData", "Value"),
        QT_TRANSLATE_NOOP("SummaryData", "Unit"),
        QT_TRANSLATE_NOOP("SummaryData", "Pos. adjust.-Foot 1"),
        QT_TRANSLATE_NOOP("SummaryData", "Pos. adjust.-Foot 2"),
    };
    Q_UNUSED(titles);

    MeasurementTable t;
    // Takes the field by value so that it can force the "SummaryData" context on every field,
    // which is the context the titles list above uses.
    auto add = [&t](Field fld) {
        fld.labelContext = "SummaryData";
        t.m_fields.append(fld);
    };
    add(f("rms A", FT::Float, "RMS(A)", kSummary, 10));
    add(f("rms V", FT::Float, "RMS(V)", kSummary, 10));
    add(f("rms S", FT::Float, "RMS(S)", kSummary, 10));
    add(f("Amplituda", FT::Float, "^(ampl)", kSummary, 10));
    add(f("Diff", FT::Float, "Peak-to-peak", kSummary, 10));
    add(f("MaxAmp", FT::Float, "MAX Ampl", kSummary, 10));
    add(f("MinAmp", FT::Float, "MIN Ampl", kSummary, 10));
    add(str("Mode", 5, "Mode"));
    add(f("PointCount", FT::Integer, "Points", "", 5));
    add(f("PlaneCount", FT::Integer, "Planes", "", 10));
    add(f("UnknownK", FT::Integer, "Unkn. Infl. Coefs."));
    add(f("Opti", FT::Integer, "Optimiz.", "", 7));
    add(f("Angle", FT::Integer, "Tachosensor angle"));
    add(f("Frqc", FT::Float, "Rotating frequency"));
    add(str("AlNum", 5, "-"));
    add(str("AlRef", 30, "Fixed ref.", 10));
    add(f("AlDist", FT::Float, "Dist"));
    add(f("AlVer", FT::Float, "Y data", "0.000"));
    add(f("AlHor", FT::Float, "X data", "0.000"));
    add(str("AlText", 40, "Parameter", 20));
    add(f("AlValue", FT::Float, "Value", "0.###"));
    add(str("AlUnit", 10, "Unit"));
    add(f("AlCorF1", FT::Float, "Pos. adjust.-Foot 1", "0.###"));
    add(f("AlCorF2", FT::Float, "Pos. adjust.-Foot 2", "0.###"));
    add(str("AlYPos", 15, "-", 5));
    return t;
}

// Linear, case-insensitive scan that returns the first match. For example, "tachomin" finds
// "TachoMin". An unknown name gives -1, which the index-based overloads treat as out of range.
int MeasurementTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Names stay unique: if the name already exists, the existing index is returned and the new
// definition is discarded.
int MeasurementTable::addField(const Field &field)
{
    const int i = fieldIndex(field.name);
    if (i >= 0)
        return i;
    m_fields.append(field);
    return int(m_fields.size() - 1);
}

// An unknown name resolves to -1, which the index overload ignores.
void MeasurementTable::setVisible(const QString &name, bool visible) { setVisible(fieldIndex(name), visible); }

// Out-of-range indices are silently ignored.
void MeasurementTable::setVisible(int index, bool visible)
{
    if (index >= 0 && index < m_fields.size())
        m_fields[index].visible = visible;
}

bool MeasurementTable::isVisible(const QString &name) const
{
    const int i = fieldIndex(name);
    return i >= 0 && m_fields[i].visible;
}

// Field 0 (Date in the grid layout) keeps whatever visibility it had.
void MeasurementTable::hideAllButFirst()
{
    for (int i = 1; i < m_fields.size(); ++i)
        m_fields[i].visible = false;
}

// Indices are returned in layout order, not in the order they were made visible.
QVector<int> MeasurementTable::visibleFields() const
{
    QVector<int> out;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].visible)
            out.append(i);
    return out;
}

// The new row starts with no cells; its index is its position, counted from 0.
int MeasurementTable::appendRow()
{
    m_rows.emplace_back();
    return int(m_rows.size() - 1);
}

// Invalid row or field indices are silently ignored. An existing cell for the field is
// overwritten; otherwise a new pair is appended, so a row's cells are ordered by first assignment,
// not by field index, and each lookup is a linear scan.
void MeasurementTable::setValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= int(m_rows.size()) || field < 0 || field >= m_fields.size())
        return;
    Row &r = m_rows[std::size_t(row)];
    for (auto &cell : r)
        if (cell.first == field) {
            cell.second = value;
            return;
        }
    r.emplace_back(field, value);
}

// An unknown name becomes -1 and the call does nothing.
void MeasurementTable::setValue(int row, const QString &name, const QVariant &value)
{
    setValue(row, fieldIndex(name), value);
}

// The field index is not range-checked here; a field with no cell, including an invalid one, gives
// an invalid QVariant.
QVariant MeasurementTable::value(int row, int field) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return QVariant();
    for (const auto &cell : m_rows[std::size_t(row)])
        if (cell.first == field)
            return cell.second;
    return QVariant();
}

QVariant MeasurementTable::value(int row, const QString &name) const { return value(row, fieldIndex(name)); }

// Returns an empty string for unset or null cells and for out-of-range fields. Integer fields that
// have a format are shown through formatFloat as a double; for example, Fazes 90 uses the angle
// format. Boolean cells give the untranslated literals "True" and "False".
QString MeasurementTable::displayText(int row, int field) const
{
    const QVariant v = value(row, field);
    if (!v.isValid() || v.isNull() || field < 0 || field >= m_fields.size())
        return QString();
    const Field &fld = m_fields[field];
    switch (fld.type) {
    case FieldType::DateTime:
        // Date fields without their own format fall back to a four-digit-year pattern; the grid's
        // Date field supplies its own two-digit one.
        return DisplayFormat::formatDateTime(
            v.toDateTime(), fld.displayFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn:ss") : fld.displayFormat);
    case FieldType::Float:
        return fld.displayFormat.isEmpty() ? DisplayFormat::floatToText(v.toDouble())
                                           : DisplayFormat::formatFloat(v.toDouble(), fld.displayFormat);
    case FieldType::Integer:
        return fld.displayFormat.isEmpty() ? QString::number(v.toLongLong())
                                           : DisplayFormat::formatFloat(double(v.toLongLong()), fld.displayFormat);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::String:
        return v.toString();
    }
    // Reached only for a type value outside the cases listed in the switch.
    return QString();
}

QString MeasurementTable::displayText(int row, const QString &name) const { return displayText(row, fieldIndex(name)); }
