#include "db/tree/InstrumentPlacer.h"

#include "base/OrvantaError.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "db/DbColumns.h"
#include "db/TdmData.h"
#include "db/UnfinishedOperation.h"
#include "db/tree/ActionChooser.h"
#include "db/tree/AlarmStates.h"
#include "db/tree/RecycleBin.h"
#include "db/tree/TableBatch.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/TreeReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("InstrumentPlacer", text); }

// A template of a route file, under the name placing gives it:
// "<route file>/Template_<n>.tpl".
class TemplateEntry : public InstrumentRecord
{
public:
    TemplateEntry(std::shared_ptr<const InstrumentRecord> t, const QString &fileName)
        : m_t(std::move(t)), m_fileName(fileName)
    {}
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
    QStringList parts =
        QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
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

// What one placing run has learnt of the tree, so that the files of one folder (thousands
// on a drive instrument) do not look up the same plant, workshop, route and point again
// each, nor each measurement name under its point with a query of its own. Placing only
// adds rows and unmarks them, and nothing else changes the tree while it runs, so what
// the cache holds stays true for the run.
class PlacingCache
{
public:
    // beforeWrite is called before the cache lets the tree change (a node created or taken
    // out of the recycle bin); holding tells whether the run's operation holds the database
    // (nobody else writes its tree until the operation ends).
    // maxPoints: the points whose measurement names are held at most.
    PlacingCache(TreeNodes &nodes, TreeReader &reader, DbTable &bin, std::function<void()> beforeWrite,
                 std::function<bool()> holding, int maxPoints)
        : m_nodes(nodes), m_reader(reader), m_bin(bin), m_beforeWrite(std::move(beforeWrite)),
          m_holding(std::move(holding)), m_maxPoints(maxPoints)
    {}

    // findOrCreateNode, once per level, parent and exact name in the run. A node that
    // exists and is not marked deleted is only looked up.
    int node(int level, int parentId, const QString &name)
    {
        QHash<QString, int> &known = m_known[key(level, parentId)];
        const auto it = known.constFind(name);
        if (it != known.constEnd())
            return *it;
        const QString stored = m_nodes.storedName(level, name);
        if (m_holding()) {
            // While the operation holds the database, the children of a parent are read
            // once, all of them (a lookup per name is a round trip each on a server), and a
            // name missing among them is missing from the table.
            const Children &children = childrenOf(level, parentId);
            const auto child = children.constFind(stored);
            if (child != children.constEnd() && !child->deleted) {
                known.insert(name, child->id);
                return child->id;
            }
            m_beforeWrite();
            const int id = child != children.constEnd() ? m_nodes.findOrCreateNode(level, parentId, name)
                                                        : m_nodes.createNode(level, parentId, stored);
            m_children[key(level, parentId)].insert(stored, {id, false});
            return added(level, name, known, id, child == children.constEnd());
        }
        const QVector<int> found = m_reader.findByName(level, parentId, stored);
        if (!found.isEmpty() && !m_reader.isMarkedDeleted(NodeRef(level, found.first()))) {
            known.insert(name, found.first());
            return found.first();
        }
        m_beforeWrite();
        bool created = false;
        const int id = m_nodes.findOrCreateNode(level, parentId, name, &created);
        return added(level, name, known, id, created);
    }

    // The measurements under point named name (ID order), read once while the point is
    // held; they may include rows the run has written, which the caller leaves out.
    QVector<int> measurements(int point, const QString &name)
    {
        auto it = m_measurements.find(point);
        if (it == m_measurements.end())
            it = hold(point, m_reader.idsByName(NodeLevel::Measurement, point));
        return it->value(name);
    }

private:
    struct Child {
        int id = 0; // the lowest ID of the name
        bool deleted = false;
    };
    using Children = QHash<QString, Child>; // by stored name

    int added(int level, const QString &name, QHash<QString, int> &known, int id, bool created)
    {
        known.insert(name, id);
        if (created && level == NodeLevel::Point)
            hold(id, {}); // a new point has no measurements yet
        return id;
    }

    const Children &childrenOf(int level, int parentId)
    {
        const quint64 k = key(level, parentId);
        auto it = m_children.find(k);
        if (it != m_children.end())
            return *it;
        Children children;
        QVector<int> ids;
        const QHash<QString, QVector<int>> byName = m_reader.idsByName(level, parentId);
        for (auto n = byName.cbegin(); n != byName.cend(); ++n) {
            children.insert(n.key(), {n->first(), false});
            ids.append(n->first());
        }
        if (!children.isEmpty()) {
            const QSet<int> deleted = TreeReader::idsAmong(
                m_bin, DbColumns::ID, QStringLiteral("\"%1\" = %2").arg(DbColumns::DeletedNodes::TYPE).arg(level), ids);
            for (Child &c : children)
                c.deleted = deleted.contains(c.id);
        }
        return *m_children.insert(k, children);
    }

    using Names = QHash<QString, QVector<int>>;
    QHash<int, Names>::iterator hold(int point, const Names &names)
    {
        // The names of the points placed last are held; the others are read again.
        if (m_measurements.size() >= m_maxPoints)
            m_measurements.clear();
        return m_measurements.insert(point, names);
    }
    static quint64 key(int level, int parentId) { return (quint64(quint32(level)) << 32) | quint32(parentId); }

    TreeNodes &m_nodes;
    TreeReader &m_reader;
    DbTable &m_bin;
    std::function<void()> m_beforeWrite;
    std::function<bool()> m_holding;
    int m_maxPoints;
    QHash<quint64, QHash<QString, int>> m_known;
    QHash<quint64, Children> m_children;
    QHash<int, Names> m_measurements;
};

} // namespace

// The state of one placing run, kept from batch to batch.
struct InstrumentPlacer::Run {
    // Points whose measurement names the cache holds at most; beyond, it starts again
    // (the run's own rows are told apart by writtenIds, so names read again are right).
    static constexpr int CachedPoints = 2048;

    explicit Run(TreeContext &ctx)
        : ctx(ctx), m(ctx.module), reader(m), nodes(ctx), meas(m.tbMeas),
          stampModified(std::exchange(meas.beforePost, nullptr)),
          cache(
              nodes, reader, ctx.module.tbDeletedNodes, [this] { beforeWrite(); },
              [this] { return operation.has_value(); }, CachedPoints),
          nameField(meas.fieldByName(DbColumns::Measurements::Name)),
          pidField(meas.fieldByName(DbColumns::Measurements::PID)),
          alarmField(meas.fieldByName(DbColumns::Measurements::ALARM)),
          typeField(meas.fieldByName(DbColumns::Measurements::TYPE)),
          createdField(meas.fieldByName(DbColumns::Measurements::CREATION_DATE)),
          modifiedField(meas.fieldByName(DbColumns::Measurements::MODIFICATION_DATE)),
          templateField(meas.fieldByName(DbColumns::Measurements::IS_TEMPLATE)),
          headerField(meas.fieldByName(DbColumns::Measurements::HEADER)),
          dataField(meas.fieldByName(DbColumns::Measurements::DATA)),
          idField(meas.fieldByName(DbColumns::Measurements::ID))
    {}
    // Both dates of a placed record are its measurement time: the table's stamp of the
    // current time on every post is held back for the run.
    ~Run() { meas.beforePost = stampModified; }

    // The tables' transaction starts with the first change: a run that only finds
    // duplicates (a folder imported again) starts and commits none. The first change
    // also begins the run's operation on the folder, which every batch joins.
    void beforeWrite()
    {
        if (!operation)
            operation.emplace(m.tbFactory.folder(), tr("import"));
        if (!batch)
            batch.emplace(std::initializer_list<DbTable *> {&m.tbFactory, &m.tbWorkShop, &m.tbRoute, &m.tbLocation,
                                                            &m.tbMeas, &m.tbDeletedNodes},
                          ctx.observer, tr("import"));
    }

    void placeRecord(const InstrumentRecord &r);
    void commitBatch()
    {
        if (!batch)
            return;
        AlarmStates::updateWritten(ctx, batchIds);
        batch->commit();
        batch.reset();
        batchIds.clear();
    }

    TreeContext &ctx;
    TdmData &m;
    Texts::TextCache texts;
    TreeReader reader;
    TreeNodes nodes;
    DbTable &meas;
    decltype(DbTable::beforePost) stampModified;
    std::optional<UnfinishedOperation> operation;
    std::optional<TableBatch> batch;
    PlacingCache cache;
    Result result;
    bool ended = false;
    QString defaults[4]; // the names of the target's ancestors above its own level
    int fieldLength[4] = {};
    int measNameLength = 0;
    QVector<QPair<QStringList, QStringList>> folderNames; // folder -> level names
    QHash<QString, QStringList> namesOfFolder;            // folder of a file -> its level names
    QSet<int> writtenIds;
    QVector<int> batchIds; // written by the batch under way
    int remembered = 0;    // the single form of an "all" answer
    // The columns written, looked up once for the run.
    DbField nameField, pidField, alarmField, typeField, createdField, modifiedField, templateField, headerField,
        dataField, idField;
};

InstrumentPlacer::InstrumentPlacer(TreeContext &context) : m_ctx(context) {}

InstrumentPlacer::~InstrumentPlacer() = default;

void InstrumentPlacer::begin(const NodeRef &target, int placeable, const InstrumentRecordList &folderDescriptions)
{
    m_run.reset();
    m_failed.clear();
    try {
        m_run = std::make_unique<Run>(m_ctx);
    } catch (const OrvantaError &e) {
        m_run = nullptr;
        m_failed = e.message();
        return;
    }
    Run &run = *m_run;
    try {
        for (const NodeRef &a : run.reader.ancestors(target))
            if (a.level < 4)
                run.defaults[a.level] = run.nodes.name(a);
        for (int level = 0; level < 4; ++level) {
            const TableDef &def = run.m.levelTable(level)->definition();
            run.fieldLength[level] = def.field(def.fieldIndex(TreeNodes::nameField(level))).size;
        }
        const TableDef &measDef = run.meas.definition();
        run.measNameLength = measDef.field(measDef.fieldIndex(DbColumns::Measurements::Name)).size;
    } catch (const OrvantaError &e) {
        run.result.error = e.message();
        run.ended = true;
    }
    for (const auto &r : folderDescriptions)
        if (r && r->kind() == InstrumentRecord::Folder)
            run.folderNames.append(qMakePair(folders(r->fileName()), r->levelNames()));
    // One step per record placed; Stop ends placing before the next record, and what
    // was placed stays (committed), as when the Cancel answer of the dialog ends it.
    if (ProgressReporter *progress = m_ctx.progress) {
        progress->setMaximum(placeable);
        progress->setPosition(0);
    }
}

bool InstrumentPlacer::stopRequested()
{
    if (!m_run || m_run->ended)
        return true;
    if (m_ctx.progress && m_ctx.progress->isCancelled()) {
        m_run->result.cancelled = true;
        m_run->ended = true;
    }
    return m_run->ended;
}

bool InstrumentPlacer::placeBatch(const InstrumentRecordList &records, int firstIndex)
{
    if (!m_run || m_run->ended)
        return false;
    Run &run = *m_run;
    try {
        // Route files become their templates.
        InstrumentRecordList entries;
        for (int k = 0; k < records.size(); ++k) {
            const auto &r = records.at(k);
            if (!r || r->kind() == InstrumentRecord::Folder)
                continue;
            if (r->isRouteFile()) {
                const int i = firstIndex + k;
                const InstrumentRecordList templates = r->routeTemplates();
                for (int j = 0; j < templates.size(); ++j)
                    entries.append(std::make_shared<TemplateEntry>(
                        templates.at(j),
                        r->fileName() + QStringLiteral("/Template_%1.tpl").arg(10000 * i + 10000 + j)));
                continue;
            }
            entries.append(r);
        }
        for (const auto &r : std::as_const(entries)) {
            if (stopRequested())
                break;
            run.placeRecord(*r);
            if (run.ended)
                break;
            if (m_ctx.progress)
                m_ctx.progress->step();
        }
        run.commitBatch();
    } catch (const OrvantaError &e) {
        // The batch's rows posted before stay, as its TableBatch leaves them.
        run.batch.reset();
        run.batchIds.clear();
        run.result.error = e.message();
        run.ended = true;
    }
    return !run.ended;
}

void InstrumentPlacer::Run::placeRecord(const InstrumentRecord &r)
{
    // Level names: from the template's point path, else from the file's folders,
    // the deepest folder description replacing the upper ones (worked out once
    // per folder: a folder holds many files).
    QString names[4];
    const QStringList point = r.pointPath();
    if (!point.isEmpty()) {
        for (int level = 0; level < 4 && level < point.size(); ++level)
            names[level] = point.at(level).trimmed();
    } else {
        const QString fileName = r.fileName();
        const QString folderKey = fileName.left(
            std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1);
        auto known = namesOfFolder.constFind(folderKey);
        if (known == namesOfFolder.constEnd()) {
            QStringList found(4);
            const QStringList dirs = folders(fileName);
            for (int k = 0; k < 4 && k < dirs.size(); ++k)
                found[3 - k] = dirs.at(dirs.size() - 1 - k);
            int best = -1;
            for (int f = 0; f < folderNames.size(); ++f)
                if (startsWith(dirs, folderNames.at(f).first)
                    && (best < 0 || folderNames.at(f).first.size() > folderNames.at(best).first.size()))
                    best = f;
            if (best >= 0) {
                const QStringList &given = folderNames.at(best).second;
                for (int level = 0; level < 4 && level < given.size(); ++level)
                    found[level] = given.at(level).trimmed().left(InstrumentRecord::FolderNameLength);
            }
            known = namesOfFolder.insert(folderKey, found);
        }
        for (int level = 0; level < 4; ++level)
            names[level] = known->at(level);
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
        parent = cache.node(level, parent, name);
    }
    const NodeRef pointRef(NodeLevel::Point, parent);
    const QString pathText = QStringList {names[0], names[1], names[2], names[3]}.join(QLatin1Char('\\'));

    for (int channel = 0; channel < r.channelCount(); ++channel) {
        const int type = r.type(channel);
        QString name = r.name(channel);
        if (r.isTemplate() && name.isEmpty())
            name = QFileInfo(r.fileName()).completeBaseName() + QLatin1Char('-') + Texts::dataTypeName(type);
        if (r.isChannelRecord())
            name += channel == 0 ? QStringLiteral(" A") : QStringLiteral(" B");
        name = name.left(measNameLength);

        int existing = 0;
        for (int id : cache.measurements(pointRef.id, name))
            if (!writtenIds.contains(id)) {
                existing = id;
                break;
            }
        int action = ChooseAction::Create;
        if (existing) {
            action = remembered;
            if (!action) {
                const int answer = ctx.chooser ? ctx.chooser->chooseAction(
                                       tr("Choose action"),
                                       tr("In point %1 the measurement %2 is already exists.\r\nWhat you want to do?")
                                           .arg(pathText, name))
                                               : int(ChooseAction::Skip);
                if (answer != ChooseAction::Replace && answer != ChooseAction::ReplaceAll
                    && answer != ChooseAction::Create && answer != ChooseAction::CreateAll
                    && answer != ChooseAction::Skip && answer != ChooseAction::SkipAll) {
                    result.cancelled = true;
                    ended = true;
                    return;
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
        beforeWrite();
        if (replace) {
            RecycleBin bin(ctx);
            if (bin.isMarkedDeleted(NodeRef(NodeLevel::Measurement, existing)))
                bin.setDeletedMark(NodeRef(NodeLevel::Measurement, existing), false);
            TreeNodes::gotoRow(meas, existing);
            meas.edit();
        } else {
            meas.append();
        }
        const QDateTime time = r.measurementTime();
        nameField.setValue(name);
        pidField.setValue(pointRef.id);
        const QByteArray header = r.header(channel);
        // Written with its state when it is known already, so that working out the states
        // after the batch finds nothing to write back for it.
        alarmField.setValue(r.isTemplate() ? 1 : AlarmStates::stateOfNew(type, header));
        typeField.setValue(type);
        createdField.setValue(time);
        modifiedField.setValue(time);
        templateField.setValue(r.isTemplate());
        headerField.setValue(header);
        dataField.setValue(r.data(channel));
        meas.post();
        // What the tree shows of the row is all known here; the row was just
        // posted (and, when replaced, taken out of the recycle bin).
        TreeRow shown;
        shown.level = NodeLevel::Measurement;
        shown.id = idField.value().toInt();
        shown.pid = pointRef.id;
        shown.name = nameField.value().toString();
        shown.type = MeasurementTypes::fromCode(typeField.value().toInt());
        shown.isTemplate = templateField.value().toBool();
        shown.alarm = alarmField.value().toInt();
        writtenIds.insert(shown.id);
        batchIds.append(shown.id);
        result.written.append(shown.ref());
        if (replace)
            ctx.notify().nodeUpdated(shown);
        else
            ctx.notify().nodeAdded(pointRef, shown);
    }
}

InstrumentPlacer::Result InstrumentPlacer::finish()
{
    if (!m_run) {
        Result failed;
        failed.error = std::exchange(m_failed, QString());
        return failed;
    }
    Result result = std::move(m_run->result);
    // The run's operation ends here, whatever ended the run: what each batch committed
    // stays.
    try {
        if (m_run->operation)
            m_run->operation->finish();
    } catch (const OrvantaError &e) {
        if (result.error.isEmpty())
            result.error = e.message();
    }
    m_run.reset();
    return result;
}

InstrumentPlacer::Result InstrumentPlacer::placeInstrumentRecords(const InstrumentRecordList &records,
                                                                  const NodeRef &target)
{
    int placeable = 0;
    InstrumentRecordList folderDescriptions;
    for (const auto &r : records) {
        if (!r)
            continue;
        if (r->isRouteFile())
            placeable += int(r->routeTemplates().size());
        else if (r->kind() == InstrumentRecord::Folder)
            folderDescriptions.append(r);
        else
            ++placeable;
    }
    begin(target, placeable, folderDescriptions);
    placeBatch(records, 0);
    return finish();
}
