// The Parameters page in the data panel: which pages a template shows, editing with real
// key presses and clicks, Save and Cancel, the stores that follow a page change, and that
// nothing but a template row is ever written.

#include "InstrumentFixtures.h"
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "db/DbColumns.h"
#include "db/DbSchema.h"
#include "db/TdmData.h"
#include "db/tree/LinearMask.h"
#include "db/tree/MaskStore.h"
#include "db/tree/ShownNodeRows.h"
#include "db/tree/TreeContext.h"
#include "db/tree/TreeNodes.h"
#include "db/tree/ui/NodeTreeModel.h"
#include "db/tree/ui/TemplateTypeDialog.h"
#include "device/files/RouteFile.h"
#include "device/ui/DeviceChoiceDialog.h"
#include "meas/ui/SetupEditor.h"
#include "support/PointChain.h"
#include "support/UiTest.h"
#include "support/WindowTestHome.h"
#include "views/ui/DataPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

namespace {

namespace Col = DbColumns::Measurements;

// Byte 15 of a header carries these flags. The test passes the value shifted right by two to
// Texts::getDeviceName, so the bits above the low two choose the device, and the low two bits are
// set apart from it.
constexpr quint8 Serial = 1 << 2;
constexpr quint8 TwoDisk = 5 << 2 | 3;
constexpr quint8 SingleChannel = 13 << 2 | 3;

// Builds the 74-byte header that the rows store, all zero except the format flags at offset 15 and
// the given offset/value pairs. The pairs are written after the flags, so a pair at offset 15
// overrides them. For example, header(Serial, {{18, 6}}) has byte 15 = 4, byte 18 = 6 and every
// other byte 0.
QByteArray header(quint8 formatFlags, std::initializer_list<std::pair<int, quint8>> bytes = {})
{
    QByteArray h(74, '\0');
    h[15] = char(formatFlags);
    for (const auto &[off, v] : bytes)
        h[off] = char(v);
    return h;
}

// A database with one point under which the tests put templates and measurements.
struct TemplateDb {
    // The point is created in the body rather than in the initialiser list because
    // PointChain::create needs module, and module is declared after folder.
    explicit TemplateDb(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        point = NodeRef(3, PointChain::create(module, folder));
    }
    // Appends a row under the point and posts it. The fixed creation date is not null, so a test
    // can see whether storing clears it or leaves it alone. Rows default to templates, and the
    // name is "T" followed by the type, e.g. "T4".
    NodeRef row(int type, const QByteArray &h, bool isTemplate = true, const QByteArray &data = {})
    {
        DbTable &t = module.tbMeas;
        t.append();
        t.setValue(QStringLiteral("PID"), point.id);
        t.setValue(Col::Name, QStringLiteral("T%1").arg(type));
        t.setValue(Col::TYPE, type);
        t.setValue(Col::IS_TEMPLATE, isTemplate);
        t.setValue(Col::CREATION_DATE, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        t.setBlob(Col::HEADER, h);
        // An empty data argument leaves the DATA blob unset rather than writing an empty one.
        if (!data.isEmpty())
            t.setBlob(Col::DATA, data);
        t.post();
        // The ID is read after post, so it is the one the table gave the new row; 4 is the first
        // argument these tests use for measurement rows, and 3 is the one they use for the point.
        return NodeRef(4, t.value(QStringLiteral("ID")).toInt());
    }
    // Moves the table's cursor to the row and returns the table itself, so any later at() call
    // moves the same cursor. Read from the result before making another call.
    DbTable &at(const NodeRef &n)
    {
        TreeNodes::gotoRow(module.tbMeas, n.id);
        return module.tbMeas;
    }
    // Reads the header as the database holds it, not as the editor shows it, so it only changes
    // once something has actually been stored.
    QByteArray storedHeader(const NodeRef &n) { return at(n).blob(Col::HEADER); }
    QString folder;
    TdmData module;
    // Must stay declared after module, because it is built from it.
    TreeContext ctx {module};
    NodeRef point;
};

// Returns the object names of the visible tabs in tab order; hidden tabs are left out, so the list
// is exactly the pages a template shows.
QStringList visibleTabs(QTabWidget *pages)
{
    QStringList names;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            names << pages->widget(i)->objectName();
    return names;
}

// Looks a widget up by object name and aborts the run with qFatal when none is found, so a renamed
// widget fails loudly instead of dereferencing null.
template<typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Picks an entry of a list with the keyboard, as a user does.
void pick(QComboBox *box, int index)
{
    // Focus first so the key presses reach the box; then Down or Up is pressed one step at a time
    // until the index matches.
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

} // namespace

// Every test builds its own TemplateDb in the fresh home created by init(), and so starts from an
// empty database.
class SetupEditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_home = std::make_unique<WindowTestHome>(); }
    // Dropping the home after each test keeps one test's files from reaching the next.
    void cleanup() { m_home.reset(); }

    // Each row gives a template type, the format flags for byte 15, and the tab names expected on
    // the outer and on the analyser tab widgets. Type 1 expects neither.
    void pagesByTypeAndTarget_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("formatFlags");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("analyserPages");
        const QStringList none;
        const QStringList an {"tsAnalyzer"};
        QTest::newRow("bearing") << 2 << int(Serial) << QStringList {"tsBearing"} << none;
        QTest::newRow("1/3 octave") << 3 << int(Serial) << an
                                    << QStringList {"tsInput", "tsBand", "tsAveraging", "tsStart"};
        QTest::newRow("FFT serial") << 4 << int(Serial) << an
                                    << QStringList {"tsInput", "tsBand", "tsAveraging", "tsStart"};
        QTest::newRow("FFT two-disk") << 4 << int(TwoDisk) << an << QStringList {"tsChannels"};
        QTest::newRow("time function") << 6 << int(Serial) << an
                                       << QStringList {"tsInput", "tsBand", "tsAveraging", "tsStart"};
        QTest::newRow("balancing") << 7 << int(Serial) << QStringList {"tsBalancing"} << none;
        QTest::newRow("APFC") << 8 << int(Serial) << an << QStringList {"tsInput", "tsStart", "tsApfc"};
        QTest::newRow("slide bearing") << 9 << int(Serial) << QStringList {"tsSlideBearing"} << none;
        QTest::newRow("thermometer") << 11 << int(Serial) << QStringList {"tsThermometer"} << none;
        QTest::newRow("tachometer") << 1 << int(Serial) << none << none;
    }
    void pagesByTypeAndTarget()
    {
        QFETCH(int, type);
        QFETCH(int, formatFlags);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, analyserPages);
        TemplateDb db(*m_home);
        const NodeRef t = db.row(type, header(quint8(formatFlags)));
        DataPanel panel;
        // Showing the node is what selects the editor's pages; nothing is clicked.
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        QCOMPARE(visibleTabs(editor->pages()), pages);
        QCOMPARE(visibleTabs(editor->analyserPages()), analyserPages);
        // The device label is checked only where the analyser page shows, with the name taken from
        // the device bits of the flags.
        if (pages == QStringList {"tsAnalyzer"})
            QCOMPARE(child<QLabel>(editor, "lblDevice")->text(),
                     QStringLiteral("Device: ") + Texts::getDeviceName(formatFlags >> 2, false));
        // The analyser form: resolution and cut-offs for FFT and time function only, the
        // sampling for the latter.
        if (analyserPages.contains(QStringLiteral("tsInput"))) {
            // Resolution and both cut-off boxes must be enabled for types 4 and 6 only, so the
            // 1/3-octave and APFC rows expect them disabled.
            for (const char *name : {"cbResolution", "cbLowPass", "cbHighPass"})
                QCOMPARE(child<QComboBox>(editor, name)->isEnabled(), type == 4 || type == 6);
            QCOMPARE(child<QSpinBox>(editor, "seSamplingLength")->isEnabled(), type == 6);
            QCOMPARE(child<QCheckBox>(editor, "chTracking")->isEnabled(), type == 4 || type == 6);
            // The header is all zero apart from the flags, which leaves averaging off, so the
            // quantity box stays disabled for every type.
            QCOMPARE(child<QSpinBox>(editor, "seQuantity")->isEnabled(), false); // averaging is off
        }
    }

    void editingAndSaveStoreTheHeaderAndRememberIt()
    {
        TemplateDb db(*m_home);
        // Byte 18 = 6 is an AmpCode the form does not edit, so storing replaces it.
        const NodeRef t = db.row(4, header(Serial, {{18, 6}})); // an AmpCode the form does not edit
        DataPanel panel;
        panel.resize(800, 600);
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        // Byte 18 is already 0 before any edit, which proves that showing the page wrote the
        // form's set-up back.
        QCOMPARE(db.storedHeader(t).at(18), char(0)); // showing stores once the page is shown

        pick(child<QComboBox>(editor, "cbVibrationParam"), 2); // um: picks the tt amplifier
        auto *lowPass = child<QComboBox>(editor, "cbLowPass");
        lowPass->setFocus();
        lowPass->lineEdit()->selectAll();
        QTest::keyClicks(lowPass->lineEdit(), QStringLiteral("10000"));
        QTest::keyClick(lowPass->lineEdit(), Qt::Key_Return);
        // The box snaps the typed 10000 to 10016, which is the value that ends up in bytes 64–65.
        QCOMPARE(lowPass->currentText(), QStringLiteral("10016"));
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);

        const QByteArray h = db.storedHeader(t);
        // The amplifier choice made through cbVibrationParam lands in the low nibble of byte 1.
        QCOMPARE(quint8(h[1]) & 0x0F, 0x0A);
        // Bytes 64 (low) and 65 (high) form the low-pass in little-endian order: 0x10 | 0x27 << 8
        // = 10016.
        QCOMPARE(quint8(h[64]) | quint8(h[65]) << 8, 10016);
        QCOMPARE(quint8(h[3]) & 0x04, 0x04);
        // Saving clears the creation date that row() set.
        QVERIFY(db.at(t).value(Col::CREATION_DATE).isNull());
        QVERIFY(editor->rememberedTemplate());
        // The editor remembers the exact bytes it stored, which lets Add template start from them.
        QCOMPARE(editor->rememberedTemplate()->header, h);

        // Add template starts from the set-up remembered.
        const NodeRef added =
            TreeNodes(db.ctx).addTemplate(db.point, 1, MeasurementType::Fft, editor->rememberedTemplate()->header);
        // The new template equals the saved header except byte 28, which addTemplate sets to 3.
        QByteArray expected = h;
        expected[28] = 3; // channel 2 off, as every new template
        QCOMPARE(db.storedHeader(added), expected);

        // 1000 typed over the 10000 Hz filter: the analyser's 1001 Hz, with the 1000 Hz filter
        // (code 3), not the 10000 Hz one the template had (code 0).
        QCOMPARE((quint8(h[0]) >> 2) & 7, 0);
        // The same box is edited again after the save, so the second save checks that the filter
        // code follows the newly typed cut-off.
        lowPass->setFocus();
        lowPass->lineEdit()->selectAll();
        QTest::keyClicks(lowPass->lineEdit(), QStringLiteral("1000"));
        QTest::keyClick(lowPass->lineEdit(), Qt::Key_Return);
        QCOMPARE(lowPass->currentText(), QStringLiteral("1001"));
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
        const QByteArray lowered = db.storedHeader(t);
        QCOMPARE(quint8(lowered[64]) | quint8(lowered[65]) << 8, 1001);
        // Bits 2–4 of byte 0 move from 0 to 3 once the cut-off falls from 10016 to 1001.
        QCOMPARE((quint8(lowered[0]) >> 2) & 7, 3);
    }

    void cancelTakesBackTheEdits()
    {
        TemplateDb db(*m_home);
        const NodeRef t = db.row(4, header(Serial));
        DataPanel panel;
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        // Read after showNode, so it already holds what showing stored; Cancel and the page change
        // must leave exactly this.
        const QByteArray before = db.storedHeader(t);
        auto *window = child<QComboBox>(editor, "cbWindow");
        pick(window, 2);
        // The edit is visible in setup() at once, but nothing is stored until Save.
        QCOMPARE(editor->setup().analyser.window, 2);
        QTest::mouseClick(child<QPushButton>(editor, "btnCancel"), Qt::LeftButton);
        QCOMPARE(window->currentIndex(), 0);
        QCOMPARE(db.storedHeader(t), before);
        // Leaving the page stores the set-up, and after Cancel that set-up is the original one, so
        // the bytes stay equal.
        panel.pages()->setCurrentIndex(DataPanel::PropertiesPage);
        QCOMPARE(db.storedHeader(t), before);
    }

    void pageChangeStoresEvenWithoutEdits()
    {
        TemplateDb db(*m_home);
        // Byte 0 = 0x20 is a value the thermometer form drops on showing, as the next check shows.
        const NodeRef t = db.row(11, header(Serial, {{3, 1}, {0, 0x20}})); // a temperature beside the unit
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        // Showing already stored the set-up: byte 0 is back to 0 and only byte 3 = 1 remains.
        QCOMPARE(db.storedHeader(t), header(Serial, {{3, 1}}));
        QVERIFY(db.at(t).value(Col::CREATION_DATE).isNull());
        // The creation date is put back by hand, so the only way for it to become null again is
        // another store.
        db.at(t).edit();
        db.module.tbMeas.setValue(Col::CREATION_DATE, QDateTime::currentDateTime());
        db.module.tbMeas.post();
        // Switching pages stores the set-up once more even though nothing was edited, which clears
        // the date again.
        panel.pages()->setCurrentIndex(DataPanel::PropertiesPage);
        QVERIFY(db.at(t).value(Col::CREATION_DATE).isNull());
    }

    void nothingButATemplateRowIsWritten()
    {
        TemplateDb db(*m_home);
        const QByteArray h = header(Serial, {{18, 6}, {70, 1}});
        // A measurement row (not a template) with bytes a store would rewrite, so any write would
        // show.
        const NodeRef m = db.row(4, h, false);
        DataPanel panel;
        panel.showNode(db.ctx, DatabaseRole::Working, m, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        // store() refuses the measurement and returns false.
        QVERIFY(!editor->store());
        panel.pages()->setCurrentIndex(DataPanel::PropertiesPage);
        QCOMPARE(db.storedHeader(m), h);
        QVERIFY(!db.at(m).value(Col::CREATION_DATE).isNull());
        // With a point shown there is no template to store either.
        panel.showNode(db.ctx, DatabaseRole::Working, db.point, QStringLiteral("N0/N1/N2/N3"));
        QVERIFY(!editor->store());
        // The row writer refuses a measurement whatever its caller.
        QVERIFY(!ShownNodeRows::writeTemplateSetup(db.module, m, header(Serial), {}));
        QCOMPARE(db.storedHeader(m), h);
    }

    void singleChannelAnalyserOffersChannelOneOnly()
    {
        TemplateDb db(*m_home);
        // The line count goes into bytes 20–21 in little-endian order: 3200 is 0x80 and 0x0C.
        QByteArray h = header(SingleChannel, {{20, 3200 & 0xFF}, {21, 3200 >> 8}});
        const NodeRef t = db.row(4, h, true, QByteArray(65, '\0'));
        DataPanel panel;
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        QVERIFY(!child<QComboBox>(editor, "cbInput2")->isVisible());
        QVERIFY(!child<QComboBox>(editor, "cbInput1")->isEnabled());
        QVERIFY(!child<QComboBox>(editor, "cbEnvelopeCarrier")->isEnabled());
        // The single-channel instrument offers three amplifier modes; the two-disk one, further
        // down, offers four.
        QCOMPARE(child<QComboBox>(editor, "cbAmpMode1")->count(), 3);
        // 3200 stored lines are more than the instrument measures: the editor shows 1600, the
        // most it offers, and the set-up it stores on showing has that.
        auto *lines = child<QComboBox>(editor, "cbLines");
        QCOMPARE(lines->currentText(), QStringLiteral("1600"));
        QCOMPARE(lines->count(), 5); // 100 ... 1600
        // The stored header already holds 1600, written when the page was shown.
        QCOMPARE(quint8(db.storedHeader(t)[20]) | quint8(db.storedHeader(t)[21]) << 8, 1600);
        // Index 3 sits one below the last entry, 1600, and is stored as 800.
        pick(lines, 3);
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
        QCOMPARE(quint8(db.storedHeader(t)[20]) | quint8(db.storedHeader(t)[21]) << 8, 800);

        // The next drive template gets channel 2 and the longer lists back.
        const NodeRef other = db.row(4, header(TwoDisk), true, QByteArray(65, '\0'));
        // The same editor instance is reused, so its lists must grow back when the next template
        // is shown.
        panel.showNode(db.ctx, DatabaseRole::Working, other, QStringLiteral("N0/N1/N2/N3"));
        QVERIFY(child<QComboBox>(editor, "cbInput2")->isVisible());
        QCOMPARE(child<QComboBox>(editor, "cbAmpMode1")->count(), 4);
        QCOMPARE(lines->count(), 7);
    }

    // "Select" takes the inner diameter of the chosen bearing as the shaft diameter and the
    // initial level follows; Cancel in the chooser changes nothing.
    void selectTakesTheShaftDiameterFromTheChosenBearing()
    {
        TemplateDb db(*m_home);
        LinearMask bearing;
        bearing.geometry = {12, 12.7, 0, 70, 49.6, 90.4};
        bearing.lines = {{QStringLiteral("outer"), 3.5f, true}};
        // The mask id that is returned is the value the stub chooser hands back to pick this
        // bearing.
        const int id = MaskStore(db.module).storeLinearMask(0, QStringLiteral("6310"), bearing);
        const NodeRef t = db.row(2, header(Serial));
        DataPanel panel;
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        auto *select = child<QPushButton>(editor, "btnSelectBearing");
        QVERIFY(select->isEnabled());
        auto *speed = child<QSpinBox>(editor, "seRotation");
        // The speed feeds the initial level checked below.
        speed->setValue(1500);

        int answer = 0;
        // The stub replaces the dialog; a result of 0 means nothing was chosen, as Cancel in the
        // dialog would give.
        editor->setBearingChooser([&answer](TdmData &) { return answer; });
        QTest::mouseClick(select, Qt::LeftButton);
        // With no bearing chosen the shaft diameter stays 0.
        QCOMPARE(editor->setup().bearing.shaftDiameter, 0);

        answer = id;
        QTest::mouseClick(select, Qt::LeftButton);
        QCOMPARE(child<QSpinBox>(editor, "seShaftDiameter")->value(), 50);
        QCOMPARE(editor->setup().bearing.shaftDiameter, 50);
        // With D = 50 and n = 1500: 5^0.625 ≈ 2.734; 2.734 × 1500 / 316 ≈ 12.98; 20 lg 12.98 ≈
        // 22.3; minus 5 gives about 17.3, stored as 17.
        QCOMPARE(editor->setup().bearing.initialLevel, 17); // 20 lg((0.1 D)^0.625 n / 316) - 5
    }

    void commentGoesIntoData()
    {
        TemplateDb db(*m_home);
        const NodeRef t = db.row(4, header(TwoDisk), true, QByteArray(65, '\0'));
        DataPanel panel;
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        auto *comment = child<QLineEdit>(panel.setupEditor(), "edComment");
        comment->setFocus();
        QTest::keyClicks(comment, QStringLiteral("Pump DE"));
        QTest::mouseClick(child<QPushButton>(panel.setupEditor(), "btnSave"), Qt::LeftButton);
        const QByteArray d = db.at(t).blob(Col::DATA);
        // The data blob keeps its 65 bytes; the comment is written into its start.
        QCOMPARE(d.size(), 65);
        // A length byte comes first, 7 for "Pump DE", followed by the text.
        QCOMPARE(d.left(8), QByteArray("\x07Pump DE"));
    }

    void sensitivityOutsideTheRangeIsRefused()
    {
        TemplateDb db(*m_home);
        const NodeRef t = db.row(4, header(Serial));
        DataPanel panel;
        panel.show();
        panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
        SetupEditor *editor = panel.setupEditor();
        auto *box = child<QLineEdit>(editor, "edSensitivity");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("30000"));
        QString seen;
        // The answer must be armed before Return, because the refusal opens a modal message box
        // that would otherwise block the test.
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(seen.contains(QStringLiteral("20000")));
        // A refused value resets the box and the set-up to 0.
        QCOMPARE(box->text(), QStringLiteral("0"));
        QCOMPARE(editor->setup().sensitivity, 0.0);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12.5"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(editor->setup().sensitivity, 12.5);
        // Only accepted values enter the history, so the refused 30000 is absent.
        QCOMPARE(editor->sensitivityHistory(), QList<double> {12.5}); // refused values are not remembered
    }

    // Templates as the drive instruments' route files and the serial analyser carry them
    // are stored back unchanged.
    void instrumentTemplatesComeBackUnchanged()
    {
        TemplateDb db(*m_home);
        InstrumentFixtures::RouteEntry fft;
        fft.path = QStringLiteral("P/S/R/Pt");
        fft.description = QStringLiteral("Motor DE");
        // A route file built from one FFT entry; its first entry supplies the type, the header and
        // the description data.
        const std::optional<RouteFile> file = parseRouteFile(InstrumentFixtures::routesSrc({fft}), QDateTime());
        QVERIFY(file);
        const RouteTemplate fromRoute = routeEntryToTemplate(file->entries.first().bytes, file->version);
        QList<std::pair<int, QByteArray>> headers {{fromRoute.type, fromRoute.header}};
        // Serial analyser set-ups as its form writes them.
        headers << std::pair {4, header(Serial | 1, {{0, 0xB2}, {1, 0x65}, {2, 0x25}, {3, 0x58}, {64, 0x90}, {65, 1}})}
                << std::pair {6, header(Serial | 1, {{1, 0x91}, {3, 0x04}, {10, 100}, {20, 4}})}
                << std::pair {3, header(Serial | 1, {{0, 0x01}, {2, 0x01}})}
                << std::pair {2, header(Serial | 1, {{0, 50}, {2, 0xDC}, {3, 5}, {4, 17}})};
        DataPanel panel;
        // Each header goes into a new row that carries the route's description data, so the DATA
        // blob's round trip is checked as well.
        for (const auto &[type, h] : headers) {
            const NodeRef t = db.row(type, h, true, fromRoute.descriptionData());
            panel.showNode(db.ctx, DatabaseRole::Working, t, QStringLiteral("N0/N1/N2/N3"));
            // store() writes, yet every byte of header and data must come back as it was.
            QVERIFY(panel.setupEditor()->store());
            QCOMPARE(db.storedHeader(t), h);
            QCOMPARE(db.at(t).blob(Col::DATA), fromRoute.descriptionData());
        }
    }

    // Add template in the main window starts from the set-up saved last.
    void addTemplateStartsFromTheSetUpSavedLast()
    {
        // The main-window test runs on the demo database rather than on TemplateDb.
        QVERIFY(UiTest::makeDemo(m_home->file(QStringLiteral("Data"))));
        MainWindow form;
        form.show();
        NodeTreeModel *model = form.treeModel(DatabaseRole::Working);
        QTreeView *tree = form.tree(DatabaseRole::Working);
        const QModelIndex point = model->find(NodeLevel::Point, 1);
        QVERIFY(point.isValid());
        // The timers answer the two dialogs that Add template opens: the device choice and the
        // template type.
        QTimer chooser, type;
        UiTest::onDialog<DeviceChoiceDialog>(
            chooser, this, [](DeviceChoiceDialog *d) { Q_EMIT d->list()->itemDoubleClicked(d->list()->item(0)); });
        UiTest::onDialog<TemplateTypeDialog>(type, this, [](TemplateTypeDialog *d) {
            // Button 4 picks the FFT type, which the next checks confirm.
            d->group()->button(4)->click();
            d->accept();
        });
        SetupEditor *editor = form.dataSide()->setupEditor();
        tree->setCurrentIndex(point);
        form.action(QStringLiteral("acAddTemplate"))->trigger();
        QCOMPARE(editor->setup().type, MeasurementType::Fft);
        // A fresh template starts with quantity 0 until a set-up has been saved.
        QCOMPARE(editor->setup().analyser.quantity, 0);
        // Index 2 of cbVibrationParam gives quantity 2 with the TT amplifier, which the second
        // template must inherit.
        pick(child<QComboBox>(editor, "cbVibrationParam"), 2);
        QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);

        tree->setFocus();
        // Selecting the point again re-enables Add template, which was off while the template was
        // selected.
        tree->setCurrentIndex(model->find(NodeLevel::Point, 1));
        // Back on a point, the Add template hidden on the template comes back.
        QVERIFY(form.action(QStringLiteral("acAddTemplate"))->isEnabled());
        form.action(QStringLiteral("acAddTemplate"))->trigger();
        // The timers stop once both dialogs have been answered, so they cannot answer a later
        // dialog.
        chooser.stop();
        type.stop();
        QVERIFY(model->info(tree->currentIndex()).isTemplate);
        // The second template starts from the set-up saved last: quantity 2 and the TT amplifier.
        QCOMPARE(editor->setup().analyser.quantity, 2);
        QCOMPARE(editor->setup().analyser.amplifier, int(TemplateSetup::AmpTT));
    }

private:
    // Owns the home directory for the current test only; init() and cleanup() replace and release
    // it.
    std::unique_ptr<WindowTestHome> m_home;
};

// Builds the test application and runs every private slot in turn, with init() before each and
// cleanup() after.
QTEST_MAIN(SetupEditorTest)
#include "SetupEditorTest.moc"
