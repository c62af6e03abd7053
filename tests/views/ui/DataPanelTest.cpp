/*
 * Qt Test suite that drives DataPanel, and in some tests MainWindow or SettingsDialog, against
 * real databases in a temporary home. Each test function gets a new home from init, which cleanup
 * removes. TestDb builds a database with one Plant/Shop/Route/Point chain, adds generated
 * measurements under the point and reads stored fields back. The tests call showNode and then
 * check the visible pages, status texts, preview series, stored alarm states, remarks, attributes,
 * edited alignment values, the FFT filter, masks, zooming, pop-ups, language switching and
 * settings validation. Modal dialogs, message boxes and menus are answered from zero-delay timers
 * queued before the call that opens them.
 */
#include "app/MainWindow.h"
#include "app/ui/SettingsDialog.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/GroupedHeaderView.h"
#include "base/ui/MemoDialog.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/MachineClassStore.h"
#include "db/tree/MaskStore.h"
#include "db/tree/NodeAttributes.h"
#include "db/tree/NodeRemarks.h"
#include "db/tree/TreeContext.h"
#include "db/tree/ui/AttributeGrid.h"
#include "db/tree/ui/NodePropertiesFrame.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/RemarksGrid.h"
#include "meas/LeBytes.h"
#include "meas/MeasurementGenerator.h"
#include "meas/VibrationSeverity.h"
#include "meas/ui/MeasurementTableModel.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/ui/DataPanel.h"
#include "views/ui/FftFilterBar.h"
#include "views/ui/GraphMaskTools.h"
#include "views/ui/GraphWindow.h"
#include "views/ui/MasksTab.h"
#include "views/ui/PreviewChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// A database of the current version in the temporary home with one plant chain.
struct TestDb {
    // The database lives in a Data/ folder under the temporary home, created at the current schema
    // version.
    explicit TestDb(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        QDir().mkpath(folder);
        DbSchema::createDatabase(folder, DbSchema::currentVersion());
        module.setDataFolder(folder);
        module.openTablesChecked();
        // Each level's node takes the id of the node one level up as its parent.
        plant = add(0, 0, QStringLiteral("Plant"));
        const NodeRef shop = add(1, plant.id, QStringLiteral("Shop"));
        const NodeRef route = add(2, shop.id, QStringLiteral("Route"));
        point = add(3, route.id, QStringLiteral("Point"));
    }
    NodeRef add(int level, int pid, const QString &name)
    {
        DbTable *t = module.levelTable(level);
        t->append();
        // The plant at level 0 has no parent, so PID is written only for lower levels.
        if (level > 0)
            t->setValue(QStringLiteral("PID"), pid);
        t->setValue(QStringLiteral("NAME"), name);
        t->post();
        // The ID is read after post, once the new row has been written.
        return NodeRef(level, t->value(QStringLiteral("ID")).toInt());
    }
    NodeRef measurement(const MeasurementGenerator::Params &p, int alarm = 1)
    {
        const MeasurementRow row = MeasurementGenerator::generate(p);
        DbTable &t = module.tbMeas;
        t.append();
        t.setValue(QStringLiteral("PID"), point.id);
        // An unnamed measurement is stored as "M".
        t.setValue(QStringLiteral("Name"), p.name.isEmpty() ? QStringLiteral("M") : p.name);
        t.setValue(QStringLiteral("TYPE"), MeasurementTypes::code(p.type));
        // The default alarm is 1. Some tests store 0 so that a later value of the field can only
        // have come from the panel.
        t.setValue(QStringLiteral("ALARM"), alarm);
        t.setValue(QStringLiteral("IS_TEMPLATE"), p.isTemplate);
        t.setValue(QStringLiteral("CREATION_DATE"), p.date);
        t.setBlob(QStringLiteral("HEADER"), row.header);
        t.setBlob(QStringLiteral("DATA"), row.data);
        t.post();
        // Level 4 is the measurement level used by the tree references.
        return NodeRef(4, t.value(QStringLiteral("ID")).toInt());
    }
    QVariant field(const NodeRef &n, const char *name)
    {
        DbTable *t = module.levelTable(n.level);
        // The filter and any range are cleared first, because a filter or range left by the panel
        // could hide the row that locate must find.
        t->setFiltered(false);
        if (t->hasRange())
            t->cancelRange();
        t->locate(QStringLiteral("ID"), n.id);
        return t->value(QString::fromLatin1(name));
    }
    QString folder;
    TdmData module;
    TreeContext ctx {module};
    NodeRef plant, point;
};

// The result lists the object names of the visible tabs in tab order, so the tests can compare
// whole page sets.
QStringList visibleTabs(QTabWidget *pages)
{
    QStringList names;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            names << pages->widget(i)->objectName();
    return names;
}

// Accepts the next memo editor with this text.
void answerMemo(QObject *context, const QString &text)
{
    // The timer fires inside the memo dialog's modal loop. If no visible memo exists yet, it
    // queues itself again and keeps retrying until one appears.
    QTimer::singleShot(0, context, [context, text] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *memo = qobject_cast<MemoDialog *>(w); memo && memo->isVisible()) {
                memo->editor()->setPlainText(text);
                memo->accept();
                return;
            }
        answerMemo(context, text);
    });
}

} // namespace

class DataPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets its own home, and cleanup removes it so that no settings or data
    // carry over.
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    void cleanup() { m_home.reset(); }

    void templateShowsOnlyItsSetupPagesAndIsNotDecoded()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.isTemplate = true;
        const NodeRef t = db.measurement(p);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("Plant/Shop/Route/Point"));
        // A template shows only the setup pages and opens on Parameters.
        QCOMPARE(visibleTabs(panel.pages()), (QStringList {"tsPicture", "tsParameters", "tsProperties", "tsMask"}));
        QCOMPARE(panel.pages()->currentWidget()->objectName(), QStringLiteral("tsParameters"));
        QVERIFY(panel.statusLog().isEmpty());
        // A template's data is not calculated, so nothing is drawn and the filter bar stays
        // hidden.
        QVERIFY(!panel.shownData().measurement->calculated);
        QVERIFY(panel.previewChart()->isEmpty());
        QVERIFY(panel.filterBar()->isHidden());
    }

    void measurementPagesStatusTextsAndPreview()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params fft;
        fft.type = MeasurementType::Fft;
        const NodeRef f = db.measurement(fft);
        MeasurementGenerator::Params tacho;
        tacho.type = MeasurementType::Tacho;
        const NodeRef t = db.measurement(tacho);
        MeasurementGenerator::Params third;
        third.type = MeasurementType::ThirdOctave;
        const NodeRef o = db.measurement(third);
        DataPanel panel;
        QStringList seen;
        // Every status text emitted is recorded, so the test can check that the last one clears
        // the line.
        connect(&panel, &DataPanel::statusTextChanged, this, [&seen](const QString &s) { seen << s; });
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        QCOMPARE(visibleTabs(panel.pages()),
                 (QStringList {"tsPicture", "tsData", "tsSpectr", "tsProperties", "tsMask"}));
        QCOMPARE(panel.pages()->currentWidget()->objectName(), QStringLiteral("tsSpectr"));
        QCOMPARE(panel.statusLog(), (QStringList {"Calculating data [FFT]...", "Visualizing data [FFT]...",
                                                  "Masks calculating [FFT)..."}));
        QCOMPARE(seen.last(), QString()); // the status line is reset at the end
        QVERIFY(!panel.filterBar()->isHidden());
        // The FFT series is drawn as a QCPGraph in left steps, the chart form of the Stairs kind.
        auto *stairs = qobject_cast<QCPGraph *>(panel.previewChart()->seriesPlottable(PreviewSeries::Fft));
        QVERIFY(stairs);
        QCOMPARE(stairs->lineStyle(), QCPGraph::lsStepLeft);
        QVERIFY(stairs->dataCount() > 100);
        // Without masks the spectrum is in order: state 1.
        QCOMPARE(db.field(f, "ALARM").toInt(), 1);
        // The value table waits for the Data page.
        QVERIFY(!panel.valueTableFilled());
        // The value table is filled when the Data page becomes current.
        panel.pages()->setCurrentIndex(DataPanel::DataPage);
        QVERIFY(panel.valueTableFilled());
        QVERIFY(panel.valueModel()->rowCount() > 100);
        QVERIFY(panel.summaryGrid()->isVisibleTo(&panel));

        // 1/3 octave: bars on a logarithmic axis.
        panel.showNode(db.ctx, DatabaseRole::Working, o, QString());
        // A third-octave spectrum is drawn as QCPBars on a logarithmic x axis.
        QVERIFY(qobject_cast<QCPBars *>(panel.previewChart()->seriesPlottable(PreviewSeries::ThirdOctave)));
        QCOMPARE(panel.previewChart()->xAxis->scaleType(), QCPAxis::stLogarithmic);

        // A tachometer opens on Data, has no spectrum and no summary.
        panel.showNode(db.ctx, DatabaseRole::Working, t, QString());
        QCOMPARE(visibleTabs(panel.pages()), (QStringList {"tsPicture", "tsData", "tsProperties", "tsMask"}));
        QCOMPARE(panel.pages()->currentWidget()->objectName(), QStringLiteral("tsData"));
        QVERIFY(panel.valueTableFilled());
        QVERIFY(!panel.summaryGrid()->isVisibleTo(&panel));

        // A plant: attributes, no data pages.
        panel.showNode(db.ctx, DatabaseRole::Working, db.plant, QString());
        // A plant shows Attributes instead of data pages, and the preview is cleared.
        QCOMPARE(visibleTabs(panel.pages()), (QStringList {"tsPicture", "tsProperties", "tsAttributes"}));
        QVERIFY(panel.previewChart()->isEmpty());
    }

    void bearingStateFollowsTheLevels()
    {
        TestDb db(*m_home);
        struct Case {
            int dBi, dBm, dBc, state;
        };
        // Each row gives dBi, dBm, dBc and the expected state. dBm 49 gives 2 and 50 gives 3, dBc
        // behaves the same, and low levels give 1.
        const Case cases[] = {{10, 49, 20, 2}, {10, 50, 20, 3}, {10, 25, 18, 1}, {10, 20, 49, 2}, {10, 12, 50, 3}};
        DataPanel panel;
        for (const Case &c : cases) {
            MeasurementGenerator::Params p;
            p.type = MeasurementType::Bearing;
            p.dBi = c.dBi;
            p.dBm = c.dBm;
            p.dBc = c.dBc;
            // The alarm is stored as 0, so a matching ALARM field proves that the panel wrote the
            // state.
            const NodeRef m = db.measurement(p, 0);
            panel.showNode(db.ctx, DatabaseRole::Working, m, QString());
            QCOMPARE(panel.shownData().alarmState, c.state);
            QCOMPARE(db.field(m, "ALARM").toInt(), c.state);
        }
    }

    void fftMaskAlarmOnShowing()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.peaks = {{30, 2.0}};
        const NodeRef f = db.measurement(p, 0);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        const DecodedMeasurement &m = *panel.shownData().measurement;
        // A velocity mask 5 % below the spectrum at the peak, far above elsewhere.
        QByteArray data;
        // Each mask line is 8 bytes: two little-endian floats, the frequency and then the level.
        for (int j = 0; j < m.y[1].size(); ++j) {
            QByteArray pair(8, '\0');
            LeBytes::setF32(pair, 0, float(m.x[j]));
            LeBytes::setF32(pair, 4, float(j == 30 ? m.y[1][j] / 1.05 : 1e6));
            data += pair;
        }
        db.module.tbMasks.append();
        db.module.tbMasks.setValue(QStringLiteral("Type"), 1);
        db.module.tbMasks.setValue(QStringLiteral("Name"), QStringLiteral("V mask"));
        db.module.tbMasks.setValue(QStringLiteral("DataType"), 4);
        db.module.tbMasks.setValue(QStringLiteral("DataSubType"), 1);
        // The mask's frequency range and line count match this spectrum, so it applies to the
        // measurement.
        db.module.tbMasks.setValue(QStringLiteral("MinFrq"), m.minFrequency);
        db.module.tbMasks.setValue(QStringLiteral("MaxFrq"), m.maxFrequency);
        db.module.tbMasks.setValue(QStringLiteral("LinesCount"), int(m.y[1].size()));
        db.module.tbMasks.setBlob(QStringLiteral("Data"), data);
        db.module.tbMasks.post();
        db.module.tbMaskLinks.append();
        // The link ties the mask (MID, the new mask id) to the measurement's point (PID).
        db.module.tbMaskLinks.setValue(QStringLiteral("PID"), db.point.id);
        db.module.tbMaskLinks.setValue(QStringLiteral("MID"), db.module.tbMasks.value(QStringLiteral("ID")));
        db.module.tbMaskLinks.post();
        // Showing the node again loads the linked mask, and the exceeded line raises the stored
        // alarm to 2.
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        QCOMPARE(db.field(f, "ALARM").toInt(), 2);
        // The mask is drawn with the spectrum and named in the properties.
        QVERIFY(panel.previewChart()->seriesPlottable(PreviewSeries::Mask));
        QVERIFY(!panel.propertiesFrame()->grid()->findItems(QStringLiteral("V mask"), Qt::MatchExactly).isEmpty());
    }

    // A plant's machine class chosen in the properties reaches its point, which names it
    // as inherited until it gets its own; measurements have no box.
    void machineClassIsChosenInThePropertiesAndInherited()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        p.peaks = {{25, 300}}; // a running machine: zone D of class IV
        const NodeRef f = db.measurement(p);
        DataPanel panel;
        QComboBox *box = panel.propertiesFrame()->machineClassBox();
        panel.showNode(db.ctx, DatabaseRole::Working, db.plant, QString());
        QVERIFY(!box->isHidden());
        QVERIFY(box->isEnabled());
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->itemText(0), QStringLiteral("not set"));
        // setCurrentIndex does not emit activated, so the signal is sent by hand to run the
        // panel's handler.
        box->setCurrentIndex(2);
        Q_EMIT box->activated(2);
        // Index 2 is stored as class 2, while index 0 means "not set".
        QCOMPARE(MachineClassStore(db.module).ownClass(db.plant), 2);

        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QString());
        QCOMPARE(box->currentIndex(), 0);
        // The point has no class of its own, so the first item names the class inherited from the
        // plant.
        QCOMPARE(box->itemText(0), QStringLiteral("not set (II from above)"));
        QCOMPARE(MachineClassStore(db.module).effectiveClass(f), 2);
        // The point's own class 4 replaces the inherited 2 for its measurement.
        box->setCurrentIndex(4);
        Q_EMIT box->activated(4);
        QCOMPARE(MachineClassStore(db.module).effectiveClass(f), 4);

        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        QVERIFY(box->isHidden());
        // The spectrum's properties name its severity zone for the class its point has.
        const QList<QTableWidgetItem *> zone =
            panel.propertiesFrame()->grid()->findItems(QStringLiteral("(class IV, "), Qt::MatchContains);
        QVERIFY(!zone.isEmpty());
        QVERIFY2(zone.first()->text().endsWith(QStringLiteral(" mm/s)")), qPrintable(zone.first()->text()));
        // The stored states followed the class chosen: the spectrum's is its zone's, and its
        // point (which has no other measurement) carries it.
        const int zoneState = VibrationSeverity::stateOfZone(zone.first()->text().at(0).toLatin1());
        QVERIFY(zoneState >= 1);
        QCOMPARE(db.field(f, "ALARM").toInt(), zoneState);
        QCOMPARE(db.field(db.point, "ALARM").toInt(), zoneState);
        // A database of the template role shows the class without changing it.
        panel.showNode(db.ctx, DatabaseRole::Templates, db.plant, QString());
        QVERIFY(!box->isEnabled());
    }

    void remarksAreStoredWhenLeavingAndAnEmptyTextSurvivesAsABlank()
    {
        TestDb db(*m_home);
        DataPanel panel;
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QString());
        RemarksGrid *grid = panel.remarksGrid();
        QVERIFY(!grid->isReadOnly());
        grid->insertRemark(); // empty text
        grid->insertRemark();
        // The answer is queued before changeMemo opens the modal memo editor, so the timer can
        // fill and accept it.
        answerMemo(this, QStringLiteral("line one\nline two"));
        grid->changeMemo();
        QCOMPARE(grid->entries().size(), 2);
        QVERIFY(grid->rowHeight(0) > grid->rowHeight(1)); // the current row shows both lines
        // leaveNode writes the remarks to the node.
        panel.leaveNode();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QChar nul(u'\0');
        // Each remark is stored as date, NUL, text, NUL. The empty remark is written as a single
        // space, so it is not lost.
        QCOMPARE(db.field(db.point, "REMARK").toString(),
                 today + nul + QStringLiteral("line one\nline two") + nul + today + nul + QLatin1Char(' ') + nul);
        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QString());
        QCOMPARE(grid->entries().size(), 2);
        QCOMPARE(grid->entries().at(1).text, QStringLiteral(" "));
        QVERIFY(panel.propertiesFrame()->remarks()->toPlainText().contains(QStringLiteral("line one")));

        // Delete asks first; No keeps the remark.
        QString seen;
        // The queued answer clicks No on the confirmation, and seen receives the message text.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        grid->deleteRemark();
        QCOMPARE(seen, QStringLiteral("Are you sure you want to delete current memo?"));
        QCOMPARE(grid->entries().size(), 2);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        grid->deleteRemark();
        QCOMPARE(grid->entries().size(), 1);
        // A change is not lost when the panel is cleared without leaving.
        panel.clear();
        QCOMPARE(NodeRemarks(db.module).load(db.point).size(), 1);
    }

    void leavingANodeInTheMainWindowRewritesItsRemark()
    {
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        const QModelIndex plant = model->index(0, 0);
        const QModelIndex shop = model->index(0, 0, plant);
        TdmData *module = form.module(DatabaseRole::Working);
        // The lambda clears the filter and range of the shop table and then returns the shop's
        // MODIFICATION_DATE.
        const auto modified = [module](int id) {
            module->tbWorkShop.setFiltered(false);
            if (module->tbWorkShop.hasRange())
                module->tbWorkShop.cancelRange();
            module->tbWorkShop.locate(QStringLiteral("ID"), id);
            return module->tbWorkShop.value(QStringLiteral("MODIFICATION_DATE")).toDateTime();
        };
        const int shopId = model->id(shop);
        const QDateTime before = modified(shopId);
        tree->setCurrentIndex(shop);
        QVERIFY(form.dataSide()->isShown(DatabaseRole::Working, NodeRef(1, shopId)));
        // Waiting over a second lets a new modification date differ from the old one even at
        // one-second resolution.
        QThread::msleep(1100);
        // Selecting the plant leaves the shop, which rewrites the shop's remark and its
        // modification date.
        tree->setCurrentIndex(plant);
        const QDateTime after = modified(shopId);
        QVERIFY2(after.isValid() && (!before.isValid() || after > before),
                 qPrintable(before.toString(Qt::ISODate) + QLatin1Char(' ') + after.toString(Qt::ISODate)));
    }

    void tachometerListsItselfAndTheLaterTachometersOfItsPoint()
    {
        TestDb db(*m_home);
        // Each call stores a measurement of the given type code and rpm under the one point.
        const auto add = [&db](int type, double rpm, bool isTemplate = false) {
            MeasurementGenerator::Params p;
            p.type = MeasurementTypes::fromCode(type);
            p.rpm = rpm;
            p.isTemplate = isTemplate;
            return db.measurement(p);
        };
        add(1, 1000);
        const NodeRef second = add(1, 2000);
        add(4, 0);
        add(1, 5000, true);
        add(1, 3000);
        add(11, 0);
        add(1, 4000);
        DataPanel panel;
        // Shown for the 2000 rpm tachometer, the list starts with itself. The earlier one, the
        // template and the other type codes are left out, and the later ones follow in order.
        panel.showNode(db.ctx, DatabaseRole::Working, second, QString());
        const MeasurementTable &t = panel.valueModel()->table();
        QVector<int> rpm;
        for (int r = 0; r < t.rowCount(); ++r)
            rpm << qRound(t.value(r, QStringLiteral("TachoMin")).toDouble());
        QCOMPARE(rpm, (QVector<int> {2000, 3000, 4000}));
    }

    void attributesGridAddsInsertsCutsAndDeletes()
    {
        TestDb db(*m_home);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QString());
        AttributeGrid *grid = panel.attributeGrid();
        QVERIFY(grid->addMenu()->isEnabled());
        // The add menu offers ten attribute kinds.
        QCOMPARE(grid->addMenu()->actions().size(), 10);
        grid->addKind(4);
        // insertKind places kind 2 ahead of the kind 4 added first, so it takes row 0.
        grid->insertKind(2);
        QCOMPARE(grid->list().at(0).kind, 2);
        QCOMPARE(NodeAttributes(db.module).load(db.point).count(), 2);
        // A 300-character value is stored cut to 250.
        QVERIFY(grid->model()->setData(grid->model()->index(1, 2), QString(300, QLatin1Char('x'))));
        QCOMPARE(NodeAttributes(db.module).load(db.point).value(4).size(), 250);
        for (int k = 1; k <= 10; ++k)
            grid->addKind(k);
        QVERIFY(!grid->addMenu()->isEnabled());
        QVERIFY(!grid->insertMenu()->isEnabled());
        while (grid->list().count() > 0) {
            grid->setCurrentIndex(grid->model()->index(0, 2));
            grid->deleteCurrent();
        }
        db.module.tbAttributes.setFiltered(false);
        // After the last delete, no RECTYPE 3 record remains for the point in the attributes
        // table.
        QVERIFY(!db.module.tbAttributes.locate({QStringLiteral("ID"), QStringLiteral("RECTYPE")}, {db.point.id, 3}));
        QVERIFY(grid->addMenu()->isEnabled());
    }

    void alignmentValuesAreEditedAndWrittenBack()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Alignment;
        p.program = 8;
        const NodeRef a = db.measurement(p);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, a, QString());
        QCOMPARE(panel.pages()->currentWidget()->objectName(), QStringLiteral("tsData"));
        MeasurementTableModel *model = panel.valueModel();
        const MeasurementTable &t = model->table();
        // The column is the position of AlStrValue among the visible fields, not its field index.
        const int column = int(t.visibleFields().indexOf(t.fieldIndex(QStringLiteral("AlStrValue"))));
        QVERIFY(column >= 0);
        int editable = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            // A cell is editable exactly where its row has a non-zero FieldPointer.
            const bool canEdit = model->flags(model->index(r, column)) & Qt::ItemIsEditable;
            QCOMPARE(canEdit, t.value(r, QStringLiteral("FieldPointer")).toInt() != 0);
            if (canEdit)
                editable = r;
        }
        QVERIFY(editable >= 0);
        // FieldPointer is a 1-based byte offset into HEADER, which is why the float is read at
        // pointer - 1.
        const int pointer = t.value(editable, QStringLiteral("FieldPointer")).toInt();
        QVERIFY(model->setData(model->index(editable, column), QStringLiteral("2.5")));
        // The stored value is shown with three decimals.
        QCOMPARE(model->data(model->index(editable, column)).toString().trimmed(), QStringLiteral("2.500"));
        QByteArray header = db.field(a, "HEADER").toByteArray();
        // Writing the value keeps the header at its size.
        QCOMPARE(header.size(), 26061);
        QCOMPARE(LeBytes::f32(header, pointer - 1), 2.5f);
        // Not a number: 0.
        QVERIFY(model->setData(model->index(editable, column), QStringLiteral("abc")));
        header = db.field(a, "HEADER").toByteArray();
        QCOMPARE(LeBytes::f32(header, pointer - 1), 0.0f);
        QCOMPARE(db.field(a, "DATA").toByteArray().size(), 4);
        // Rows without a stored value refuse editing.
        QVERIFY(!model->setData(model->index(0 == editable ? 1 : 0, column), QStringLiteral("1")));
    }

    void fftFilterBarNarrowsTheValueGrid()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        // A low noise floor under two peaks makes a decibel threshold keep only a few lines.
        p.noiseFloor = 0.001;
        p.peaks = {{40, 5.0}, {80, 0.5}};
        const NodeRef f = db.measurement(p);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        panel.pages()->setCurrentIndex(DataPanel::DataPage);
        const int all = panel.valueModel()->rowCount();
        FftFilterBar *bar = panel.filterBar();
        QVERIFY(!bar->toggle()->isEnabled());
        bar->valueField()->setValue(30);
        // The toggle needs both a threshold and a quantity; it stays off until both are set.
        QVERIFY(!bar->toggle()->isEnabled()); // no quantity chosen yet
        bar->quantityChoice()->setCurrentIndex(1);
        QVERIFY(bar->toggle()->isEnabled());
        QCOMPARE(bar->toggle()->toolTip(), QStringLiteral("Set filter"));
        // Setting the filter flips the tooltip and locks the threshold field until the filter is
        // cleared.
        bar->toggle()->click();
        QCOMPARE(bar->toggle()->toolTip(), QStringLiteral("Clear filter"));
        QVERIFY(!bar->valueField()->isEnabled());
        const int kept = panel.valueModel()->rowCount();
        // At least the two peak lines must remain, and fewer than half of all rows.
        QVERIFY2(kept >= 2 && kept < all / 2, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(all)));
        bar->toggle()->click();
        QCOMPARE(panel.valueModel()->rowCount(), all);
    }

    void groupedTitlesSpanTheirColumnsAndSummaryHeightComesBack()
    {
        IniFile ini(m_home->file(QStringLiteral("Orvanta.ini")));
        // The saved summary height is written before the panel is built, so that the panel reads
        // it when it shows the node.
        ini.writeInt(QStringLiteral("SummaryHeight"), QStringLiteral("Node7"), 150);
        ini.save();
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Balance;
        const NodeRef b = db.measurement(p);
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, b, QString());
        auto *grid = panel.findChild<QTableView *>(QStringLiteral("gridData"));
        auto *header = qobject_cast<GroupedHeaderView *>(grid->horizontalHeader());
        QVERIFY(header);
        const MeasurementTableModel *model = panel.valueModel();
        int amp = -1;
        // amp ends up as the first column whose group title is "0_Run".
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal, MeasurementTableModel::GroupRole).toString()
                == QStringLiteral("0_Run"))
                amp = amp < 0 ? c : amp;
        QVERIFY(amp >= 0);
        QCOMPARE(model->headerData(amp, Qt::Horizontal, MeasurementTableModel::TitleRole).toString(),
                 QStringLiteral("Amp."));
        // groupSpan returns the first and last column of the group, so a difference of 1 means the
        // group spans two columns.
        const QPair<int, int> span = header->groupSpan(amp);
        QCOMPARE(span.second - span.first, 1); // "Amp." and "Deg" under one "0_Run"
        // Group titles put a second row in the header, so it must be at least two text lines tall.
        QVERIFY(header->sizeHint().height() >= 2 * header->fontMetrics().height());
        QVERIFY(panel.summaryGrid()->isVisibleTo(&panel));
        // The summary area comes back at the stored height of 150 or more.
        QVERIFY(panel.summaryGrid()->parentWidget()->height() >= 150);
    }

    // "Show mask" draws a spectrum mask on a measurement of its own frequency range and
    // kind, so the graph window finds the mask it was asked to show: a 1/3-octave mask
    // saved from a 0-1000 Hz spectrum, and an envelope mask beside a linear one.
    void showMaskOpensTheGraphOnTheMaskItself()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::ThirdOctave;
        p.maxFrequency = 1000;
        const NodeRef third = db.measurement(p);
        p.type = MeasurementType::Fft;
        p.integrator = Integrator::Envelope;
        p.quantity = Quantity::Acceleration;
        const NodeRef envelope = db.measurement(p);
        DataPanel panel;
        MaskStore store(db.module);
        // saveMask shows the node and stores a mask lying 1 above each level. For a third-octave
        // spectrum it uses the band levels instead of a parameter's values.
        const auto saveMask = [&](const NodeRef &n, int parameter) {
            panel.showNode(db.ctx, DatabaseRole::Working, n, QString());
            const DecodedMeasurement m = *panel.shownData().measurement;
            QVector<QPointF> points;
            const QVector<double> &levels = m.type == MeasurementType::ThirdOctave ? m.bands : m.y[parameter];
            for (qsizetype i = 0; i < levels.size(); ++i)
                points << QPointF(m.x[i], levels[i] + 1);
            store.storeSpectrumMask(points, m, db.point.id, parameter, 0, QStringLiteral("mask"));
            QCOMPARE(m.maxFrequency, 1000);
        };
        saveMask(third, 1);
        saveMask(envelope, 0);
        // This third mask is a copy of the envelope spectrum with the integrator changed to
        // linear, so two masks differ only in kind.
        DecodedMeasurement linear = *panel.shownData().measurement;
        linear.integrator = Integrator::Linear;
        store.storeSpectrumMask({{1, 1}}, linear, db.point.id, 0, 0, QStringLiteral("linear"));

        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QString());
        const QVector<MaskInfo> masks = store.linkedMasks(db.point.id);
        QCOMPARE(masks.size(), 3);
        for (int row = 0; row < masks.size(); ++row) {
            panel.masksTab()->list()->setCurrentRow(row);
            int found = -1;
            // The check runs from the event loop that the click enters. It reads the graph
            // window's mask id and closes the window, and -2 means no window opened.
            QTimer::singleShot(0, this, [&] {
                GraphWindow *w = panel.graphWindow();
                found = w ? w->maskTools()->maskId() : -2;
                if (w)
                    w->close();
            });
            panel.masksTab()->findChild<QPushButton *>(QStringLiteral("btnShowMask"))->click();
            QCOMPARE(found, masks[row].id);
        }
    }

    void previewZoomKeepsAxesAtZeroAndOpenGraphIsOffered()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        const NodeRef f = db.measurement(p);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        PreviewChart *chart = panel.previewChart();
        const QCPRange full = chart->xAxis->range();
        chart->zoomIn();
        // One zoomIn narrows the x range by a factor of 1.2.
        QVERIFY(qAbs(chart->xAxis->range().size() - full.size() / 1.2) < 1e-6 * full.size());
        chart->zoomOut();
        chart->zoomOut();
        chart->zoomOut();
        // Zooming out repeatedly never moves either axis below zero.
        QVERIFY(chart->xAxis->range().lower >= 0);
        QVERIFY(chart->yAxis->range().lower >= 0);
        chart->zoom100();
        QCOMPARE(chart->xAxis->range().lower, full.lower);
        QVERIFY(chart->openGraphAction()->isEnabled());
        QVERIFY(panel.canOpenGraph());
        // Here a mark shows five decimals, an axis label one decimal, and a whole number shows no
        // decimals.
        QCOMPARE(PreviewChart::markText(12.3456789), QStringLiteral("12.34568"));
        QCOMPARE(PreviewChart::axisLabelText(12.36), QStringLiteral("12.4"));
        QCOMPARE(PreviewChart::axisLabelText(4), QStringLiteral("4"));
    }

    // The data grids' pop-up prints the data and opens the pages; the chart's offers the
    // pages too. A right click on a grid opens it.
    void gridAndChartPopupsOpenThePages()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        const NodeRef f = db.measurement(p);
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        panel.pages()->setCurrentIndex(DataPanel::DataPage);
        QStringList items;
        QTimer poll;
        // The poll timer waits for a QMenu to appear, records the text of its non-separator items
        // and closes it.
        UiTest::onDialog<QMenu>(poll, this, [&](QMenu *menu) {
            items.clear();
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    items << a->text();
            menu->close();
        });
        QTableView *grid = panel.findChild<QTableView *>(QStringLiteral("gridData"));
        // The signal is emitted directly, as a right click on the grid would emit it.
        Q_EMIT grid->customContextMenuRequested(QPoint(10, 10));
        // QTRY_COMPARE keeps the event loop running until the menu has been caught.
        QTRY_COMPARE(items, (QStringList {"Print data", "Spectrum", "Data", "Picture"}));
        poll.stop();
        QMenu *popup = panel.gridPopup();
        int printed = 0;
        connect(panel.printDataAction(), &QAction::triggered, this, [&printed] { ++printed; });
        const struct {
            const char *item;
            int page;
        } cases[] = {
            {"Spectrum", DataPanel::SpectrumPage}, {"Picture", DataPanel::PicturePage}, {"Data", DataPanel::DataPage}};
        for (const auto &c : cases) {
            for (QAction *a : popup->actions())
                if (a->text() == QLatin1String(c.item))
                    a->trigger();
            QCOMPARE(panel.pages()->currentIndex(), c.page);
        }
        panel.printDataAction()->trigger();
        QCOMPARE(printed, 1);
        QStringList chartItems;
        for (QAction *a : panel.previewChart()->popup()->actions())
            chartItems << a->text();
        QVERIFY2(chartItems.contains(QStringLiteral("Spectrum")) && chartItems.contains(QStringLiteral("Data")),
                 qPrintable(chartItems.join(QLatin1Char('|'))));
        // A plant has no Data or Spectrum page: those items are off.
        panel.showNode(db.ctx, DatabaseRole::Working, db.plant, QString());
        // aboutToShow is emitted by hand so that the popup updates which items are enabled without
        // being shown.
        Q_EMIT panel.previewChart()->popup()->aboutToShow();
        for (QAction *a : panel.previewChart()->popup()->actions())
            if (a->text() == QLatin1String("Spectrum") || a->text() == QLatin1String("Data"))
                QVERIFY(!a->isEnabled());
    }

    // A language switch (the main window retranslates the panel on it) reaches the graph
    // window opened before it and the Mask page, there and back.
    void languageSwitchReachesTheGraphWindowAndTheMaskPage()
    {
        TestDb db(*m_home);
        MeasurementGenerator::Params p;
        p.type = MeasurementType::Fft;
        const NodeRef f = db.measurement(p);
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, f, QString());
        // The guard puts language 2 back however the test ends, so later tests keep their texts.
        const auto back = qScopeGuard([] { Language::instance().setLanguage(2); });
        // The tip is read from a timer that runs inside openGraph, once the graph window exists,
        // and the window is then closed.
        const auto graphTip = [&] {
            QString tip;
            QTimer::singleShot(0, this, [&] {
                GraphWindow *w = panel.graphWindow();
                tip = w->findChild<QAction *>(QStringLiteral("acDecibel"))->toolTip();
                w->close();
            });
            panel.openGraph();
            return tip;
        };
        const auto showMask = [&] {
            return panel.masksTab()->findChild<QPushButton *>(QStringLiteral("btnShowMask"))->text();
        };
        QCOMPARE(graphTip(), QStringLiteral("Levels in dB"));
        const struct {
            int language;
            const char *tip, *button, *noMasks;
        } cases[] = {{1, "Уровни в дБ", "Показать маску", nullptr},
                     {2, "Levels in dB", "Show mask", "(masks not defined)"}};
        for (const auto &c : cases) {
            Language::instance().setLanguage(c.language);
            // The panel is retranslated by hand, in the way the main window does on a language
            // switch.
            panel.retranslateUi();
            QCOMPARE(showMask(), QString::fromUtf8(c.button));
            if (c.noMasks)
                QCOMPARE(panel.masksTab()->list()->item(0)->text(), QString::fromUtf8(c.noMasks));
            QCOMPARE(graphTip(), QString::fromUtf8(c.tip));
        }
    }

    void settingsDialogRefusesEqualFoldersWhateverTheCase()
    {
        SettingsDialog dialog;
        SettingsRecord r;
        r.BackupFolder = m_home->path();
        r.DataFolder = m_home->path() + QStringLiteral("Data/Main");
        // These folders differ from the data folder only in letter case and a trailing slash, so
        // the check must ignore both.
        r.AnotherFolder = m_home->path() + QStringLiteral("DATA/main/");
        dialog.setRecord(r);
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!dialog.validate());
        QCOMPARE(seen, QStringLiteral("Additional data and data folders must differ!"));
        // Refusing the settings turns the dialog to the Database page.
        QCOMPARE(dialog.pages()->currentIndex(), int(SettingsDialog::DatabasePage));
        // The folder field can take focus only while the dialog is visible.
        QVERIFY(dialog.anotherFolderEdit()->hasFocus() || !dialog.isVisible());
    }

    void settingsDialogTellsWhenShowDeletedChangedAndShiftShowsTwoLowRows()
    {
        settings().BackupFolder = m_home->path();
        // Save with ShowDeleted toggled: the caller learns it, so that both trees reload.
        const auto saveWith = [this](bool toggle) {
            QTimer::singleShot(0, this, [toggle] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<SettingsDialog *>(w); d && d->isVisible()) {
                        if (toggle)
                            d->checkBox(QStringLiteral("ShowDeleted"))->toggle();
                        d->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
                    }
            });
            // changed starts opposite to the expected value, so a pass shows that the dialog set
            // it.
            bool changed = !toggle;
            const bool saved = SettingsDialog::showSettingsDialog(nullptr, 0, {}, &changed);
            return saved && changed == toggle;
        };
        QVERIFY(saveWith(true));
        QVERIFY(settings().ShowDeleted);
        QVERIFY(saveWith(false));
        // The second save leaves ShowDeleted unchanged, so it stays true from the first save.
        QVERIFY(settings().ShowDeleted);

        // Shift held while the dialog opens: two low-frequency rows.
        QWidget target;
        target.show();
        // Shift is held before the dialog is built, because the dialog reads it at construction.
        QTest::keyPress(&target, Qt::Key_Shift, Qt::ShiftModifier);
        {
            SettingsDialog dialog;
            QCOMPARE(dialog.lowFreqGrid()->rowCount(), 2);
        }
        // Once Shift is released, a new dialog has one row again.
        QTest::keyRelease(&target, Qt::Key_Shift, Qt::NoModifier);
        SettingsDialog dialog;
        QCOMPARE(dialog.lowFreqGrid()->rowCount(), 1);
    }

private:
    std::unique_ptr<WindowTestHome> m_home;
};

QTEST_MAIN(DataPanelTest)
#include "DataPanelTest.moc"
