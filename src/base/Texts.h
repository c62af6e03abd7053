#pragma once

#include <QHash>
#include <QString>

// The shared text catalogue: texts that no single window owns (data-type names, units,
// enumerations, device names, alignment captions...), addressed by their catalogue
// identifiers. English texts are the source; the active language's translation is
// applied through Qt's translators, so the catalogue works without any GUI library.
namespace Texts {

// While one lives, text() on its thread remembers the text of every identifier asked for,
// for long runs that name thousands of things with the same few texts (placing the files
// of an instrument). The language must not change while one lives; an inner one leaves
// the outer one's texts in use.
class TextCache
{
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache &) = delete;
    TextCache &operator=(const TextCache &) = delete;

private:
    QHash<QString, QString> m_texts;
    bool m_active = false;
};

// The text of a catalogue identifier in the active language. Identifiers compare without
// regard to case. An unknown identifier gives an empty text.
QString text(const QString &id);
// The English source text of an identifier (empty when unknown).
QString english(const QString &id);
bool isKnown(const QString &id);
// Every identifier of the catalogue, in catalogue order.
QStringList identifiers();

// Name of measurement type code 0..11; codes without a name give "Error record".
QString dataTypeName(int type);
// Unit of measured parameter 0 (A), 1 (V), 2 (S); other codes give an empty text.
QString modeUnit(int parameter);
QString decibelUnit();
// Chart series names 0..12.
QString seriesName(int index);
// Attribute kinds 1..10 ("Company" ... "Other").
QString attributeKind(int kind);
// Bearing defects 1..11 and mask defects 1..5.
QString defectName(int n);
QString maskDefectName(int n);
// Averaging methods 0 and 1.
QString averageMethodName(int method);
// Name of alignment program code n (1..8); others give an empty text.
QString alignmentProgramName(int code);

// Instrument names by kind (0..15); shortName picks the short form.
QString getDeviceName(int kind, bool shortName);

} // namespace Texts
