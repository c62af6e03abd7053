/*
 * Turns a parsed route file into template records. The constructor decodes every entry with
 * routeEntryToTemplate under the file's version and wraps each in a TemplateRecord, which answers
 * the InstrumentRecord queries from that template and shares the file's relative path and date.
 */
#include "device/files/RouteFileRecord.h"

namespace {

// One template of a route file.
class TemplateRecord : public InstrumentRecord
{
public:
    TemplateRecord(const QString &fileName, const RouteTemplate &t, const QDateTime &date)
        : m_fileName(fileName), m_t(t), m_date(date)
    {}
    QString fileName() const override { return m_fileName; }
    int kind() const override { return m_t.type; }
    QStringList pointPath() const override
    {
        // Pads short paths with empty names and cuts long ones to exactly four parts: "A/B" gives
        // A, B, "", "".
        QStringList parts = m_t.pointPath.split(QLatin1Char('/'));
        while (parts.size() < 4)
            parts.append(QString());
        return parts.mid(0, 4);
    }
    QDateTime measurementTime() const override { return m_date; }
    // The index is ignored, so every index gives the same template's type, name, header and data.
    int type(int) const override { return m_t.type; }
    bool isTemplate() const override { return true; }
    QString name(int) const override { return m_t.name; }
    QByteArray header(int) const override { return m_t.header; }
    QByteArray data(int) const override { return m_t.descriptionData(); }

private:
    QString m_fileName;
    RouteTemplate m_t;
    QDateTime m_date;
};

} // namespace

RouteFileRecord::RouteFileRecord(const QString &relativePath, const RouteFile &file) : m_fileName(relativePath)
{
    for (const RouteFile::Entry &e : file.entries)
        m_templates.append(
            std::make_shared<TemplateRecord>(relativePath, routeEntryToTemplate(e.bytes, file.version), file.date));
}
