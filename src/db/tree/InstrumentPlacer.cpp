#include "db/tree/InstrumentPlacer.h"

#include "app/OrvantaError.h"
#include "app/Texts.h"
#include "db/TdmData.h"
#include "db/tree/ActionChooser.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("InstrumentPlacer", text); }

// A template of a route file, under the name placing gives it:
// "<route file>/Template_<n>.tpl".
class TemplateEntry : public InstrumentRecord
{
public:
    TemplateEntry(std::shared_ptr<const InstrumentRecord> t, const QString &fileName)
        : m_t(std::move(t)), m_fileName(fileName)
    {
    }
    QString fileName() const override { return m_fileName; }
    int kind() const override { return m_t->kind(); }
    QStringList pointPath() const override { return m_t->pointPath(); }
    QDateTime measurementTime() const override { return m_t->measurementTime(); }
    int channelCount() const override { return m_t->channelCount(); }
    bool isChannelRecord() const override { return m_t->isChannelRecord(); }
    int type(int channel) const override { return m_t->type(channel); }
    bool isTemplate() const override { return m_t->isTemplate(); }
    QString name(int channel) const override { return m_t->name(channel); }
    QByteArray header(int channel) const override { return m_t->header(channel); }
    QByteArray data(int channel) const override { return m_t->data(channel); }

private:
    std::shared_ptr<const InstrumentRecord> m_t;
    QString m_fileName;
};

// Folder components of a file path ("A/B/C.FFT" -> A, B).
QStringList folders(const QString &fileName)
{
    QStringList parts = QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast();
    return parts;
}

bool startsWith(const QStringList &path, const QStringList &prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (path.at(i) != prefix.at(i))
            return false;
    return true;
}

} // namespace

InstrumentPlacer::Result InstrumentPlacer::PlaceInstrumentRecords(const InstrumentRecordList &records, const NodeRef &target)
{
    Result result;
    TdmData &m = m_ctx.module;
    TreeReader reader(m);
    TreeNodes nodes(m_ctx);

    try {
        // Defaults: the names of the target's ancestors above its own level.
        QString defaults[4];
        for (const NodeRef &a : reader.ancestors(target))
            if (a.level < 4)
                defaults[a.level] = nodes.name(a);

        // First pass: route files become their templates; folder descriptions are keyed
        // by their folder.
        InstrumentRecordList entries;
        QVector<QPair<QStringList, QStringList>> folderNames; // folder -> level names
        for (int i = 0; i < records.size(); ++i) {
            const auto &r = records.at(i);
            if (!r)
                continue;
            if (r->isRouteFile()) {
                const InstrumentRecordList templates = r->routeTemplates();
                for (int j = 0; j < templates.size(); ++j)
                    entries.append(std::make_shared<TemplateEntry>(
                        templates.at(j),
                        r->fileName() + QStringLiteral("/Template_%1.tpl").arg(10000 * i + 10000 + j)));
                continue;
            }
            if (r->kind() == InstrumentRecord::Folder)
                folderNames.append(qMakePair(folders(r->fileName()), r->levelNames()));
            entries.append(r);
        }

        int fieldLength[4];
        for (int level = 0; level < 4; ++level) {
            const TableDef &def = m.levelTable(level)->definition();
            fieldLength[level] = def.field(def.fieldIndex(TreeNodes::nameField(level))).size;
        }
        const int measNameLength = m.tbMeas.definition().field(m.tbMeas.definition().fieldIndex(QStringLiteral("Name"))).size;

        TableBatch batch({&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation, &m.tbMeas, &m.tbDeletedNodes},
                         m_ctx.observer);
        QSet<int> writtenIds;
        int remembered = 0; // the single form of an "all" answer
        DbTable &meas = m.tbMeas;

        for (const auto &r : std::as_const(entries)) {
            if (r->kind() == InstrumentRecord::Folder)
                continue;

            // Level names: from the template's point path, else from the file's folders,
            // the deepest folder description replacing the upper ones.
            QString names[4];
            const QStringList point = r->pointPath();
            if (!point.isEmpty()) {
                for (int level = 0; level < 4 && level < point.size(); ++level)
                    names[level] = point.at(level).trimmed();
            } else {
                const QStringList dirs = folders(r->fileName());
                for (int k = 0; k < 4 && k < dirs.size(); ++k)
                    names[3 - k] = dirs.at(dirs.size() - 1 - k);
                int best = -1;
                for (int f = 0; f < folderNames.size(); ++f)
                    if (startsWith(dirs, folderNames.at(f).first)
                        && (best < 0 || folderNames.at(f).first.size() > folderNames.at(best).first.size()))
                        best = f;
                if (best >= 0) {
                    const QStringList &given = folderNames.at(best).second;
                    for (int level = 0; level < 4 && level < given.size(); ++level)
                        names[level] = given.at(level).trimmed().left(InstrumentRecord::FolderNameLength);
                }
            }

            int parent = 0;
            for (int level = 0; level < 4; ++level) {
                // A name longer than the field would be stored cut and never found again.
                QString name = names[level].left(fieldLength[level]);
                if (name.isEmpty())
                    name = defaults[level];
                if (name.isEmpty()) {
                    name = nodes.autoName(level);
                    defaults[level] = name;
                }
                names[level] = name;
                parent = nodes.FindOrCreateNode(level, parent, name);
            }
            const NodeRef pointRef(NodeLevel::Point, parent);
            const QString pathText = QStringList{names[0], names[1], names[2], names[3]}.join(QLatin1Char('\\'));

            for (int channel = 0; channel < r->channelCount(); ++channel) {
                const int type = r->type(channel);
                QString name = r->name(channel);
                if (r->isTemplate() && name.isEmpty())
                    name = QFileInfo(r->fileName()).completeBaseName() + QLatin1Char('-') + Texts::dataTypeName(type);
                if (r->isChannelRecord())
                    name += channel == 0 ? QStringLiteral(" A") : QStringLiteral(" B");
                name = name.left(measNameLength);

                int existing = 0;
                for (int id : reader.findByName(NodeLevel::Measurement, pointRef.id, name))
                    if (!writtenIds.contains(id)) {
                        existing = id;
                        break;
                    }
                int action = ChooseAction::Create;
                if (existing) {
                    action = remembered;
                    if (!action) {
                        const int answer =
                            m_ctx.chooser ? m_ctx.chooser->chooseAction(
                                                tr("Choose action"),
                                                tr("In point %1 the measurement %2 is already exists.\r\nWhat you want to do?")
                                                    .arg(pathText, name))
                                          : int(ChooseAction::Skip);
                        if (answer != ChooseAction::Replace && answer != ChooseAction::ReplaceAll
                            && answer != ChooseAction::Create && answer != ChooseAction::CreateAll
                            && answer != ChooseAction::Skip && answer != ChooseAction::SkipAll) {
                            result.cancelled = true;
                            batch.commit();
                            return result;
                        }
                        action = ChooseAction::single(answer);
                        if (ChooseAction::isAll(answer))
                            remembered = action;
                    }
                }
                if (action == ChooseAction::Skip) {
                    ++result.skipped;
                    continue;
                }
                const bool replace = action == ChooseAction::Replace;
                if (replace) {
                    RecycleBin bin(m_ctx);
                    if (bin.IsMarkedDeleted(NodeRef(NodeLevel::Measurement, existing)))
                        bin.SetDeletedMark(NodeRef(NodeLevel::Measurement, existing), false);
                    TreeNodes::gotoRow(meas, existing);
                    meas.edit();
                } else {
                    meas.append();
                }
                const QDateTime time = r->measurementTime();
                meas.setValue(QStringLiteral("Name"), name);
                meas.setValue(QStringLiteral("PID"), pointRef.id);
                meas.setValue(QStringLiteral("ALARM"), 1);
                meas.setValue(QStringLiteral("TYPE"), type);
                meas.setValue(QStringLiteral("CREATION_DATE"), time);
                meas.setValue(QStringLiteral("MODIFICATION_DATE"), time);
                meas.setValue(QStringLiteral("IS_TEMPLATE"), r->isTemplate());
                meas.setBlob(QStringLiteral("HEADER"), r->header(channel));
                meas.setBlob(QStringLiteral("DATA"), r->data(channel));
                meas.post();
                const NodeRef written(NodeLevel::Measurement, meas.value(QStringLiteral("ID")).toInt());
                writtenIds.insert(written.id);
                result.written.append(written);
                TreeRow shown;
                reader.read(written, &shown);
                if (replace)
                    m_ctx.notify().nodeUpdated(shown);
                else
                    m_ctx.notify().nodeAdded(pointRef, shown);
            }
        }
        batch.commit();
    } catch (const OrvantaError &e) {
        result.error = e.message();
    }
    return result;
}
