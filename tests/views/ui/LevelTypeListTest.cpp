/*
 * Checks the level-type list dialog for defect and bearing types against a database built from the
 * demo template. It covers inserting through the editor, refusing a formula that does not
 * evaluate, Close leaving the stored type unchanged, and deleting only after Yes. init gives every
 * test function a fresh TempHome, settings, language, default coefficients and no error boxes, and
 * cleanup drops the home. Modal dialogs are driven by code: onNext or answerNextMessageBox must be
 * scheduled before the blocking call that opens the dialog, because that call does not return
 * until the dialog closes.
 */
#include "base/Language.h"
#include "base/Settings.h"
#include "base/ui/ErrorReport.h"
#include "db/TdmData.h"
#include "db/tree/LevelTypes.h"
#include "meas/CoefficientTables.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "views/ui/LevelTypeEditor.h"
#include "views/ui/LevelTypeList.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

namespace {

// A database made from the template archive: eleven defect types, twelve bearing types.
struct TemplateDb {
    // The data folder sits under the temporary home, so each test writes only to its own copy of
    // the template.
    explicit TemplateDb(const TempHome &home) : folder(home.path() + QStringLiteral("Data/"))
    {
        QVERIFY(UiTest::makeDemo(folder));
        // The folder must be set before the tables are opened, because opening reads from it.
        module.SetDataFolder(folder);
        module.OpenTablesChecked();
    }
    QString folder;
    TdmData module;
};

// Runs fn on the next visible dialog of type T (then stops looking).
template<typename T, typename Fn>
void onNext(QObject *context, Fn fn)
{
    // A zero-delay timer fires only once the caller has entered the modal dialog's event loop.
    // Using context as the receiver drops the callback if the test object is destroyed first.
    QTimer::singleShot(0, context, [context, fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                fn(d);
                return;
            }
        // When no matching dialog is visible yet, the lambda reschedules itself and checks again
        // on the next pass of the event loop.
        onNext<T>(context, fn);
    });
}

} // namespace

class LevelTypeListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new home per test function keeps databases and settings from leaking between tests.
        // cleanup resets it.
        m_home = std::make_unique<TempHome>();
        LoadSettings();
        Language::instance().create();
        SetCoefficients(CoefficientTables::defaults());
        ErrorReport::setBoxShown(false);
        // Test mode points QStandardPaths at test locations, so user directories are not touched.
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanup() { m_home.reset(); }

    void insertEditAndDeleteADefectTypeAfterAsking()
    {
        TemplateDb db(*m_home);
        LevelTypeList list(db.module, LevelTypeList::Kind::Defects);
        // These are the template's eleven defect types, shown in four columns.
        QCOMPARE(list.table()->rowCount(), 11);
        QCOMPARE(list.table()->columnCount(), 4);
        // Insert: the editor on a new type numbered one below the smallest (-12).
        onNext<LevelTypeEditor>(this, [](LevelTypeEditor *e) {
            QCOMPARE(e->type().ltype, -12);
            e->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Gear mesh"));
            e->addLine();
            e->lines()->item(0, 0)->setText(QStringLiteral("mesh"));
            e->lines()->item(0, 1)->setText(QStringLiteral("[Fvr]*"));
            e->lines()->item(0, 2)->setText(QStringLiteral("3"));
            // A formula the evaluator rejects is not saved; the message names the line.
            QString seen;
            // The answer is queued before save() because save() shows its message modally and
            // blocks. seen receives the message text.
            UiTest::answerNextMessageBox(e, QStringLiteral("OK"), &seen);
            QVERIFY(!e->save());
            QVERIFY2(seen.contains(QStringLiteral("Line 1 \"mesh\"")), qPrintable(seen));
            // With a valid formula, the Save click closes the editor, which lets insertType below
            // return.
            e->lines()->item(0, 1)->setText(QStringLiteral("23*[Fvr]"));
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        });
        // This blocks until the editor scheduled above has closed.
        list.insertType();
        QCOMPARE(list.table()->rowCount(), 12);
        // The new type becomes the current row, named as typed in the editor.
        QCOMPARE(list.table()->item(list.table()->currentRow(), 0)->text(), QStringLiteral("Gear mesh"));
        // The new type is expected last in the stored order.
        LevelType stored = LevelTypeStore(db.module).defectTypes().last();
        QCOMPARE(stored.ltype, -12);
        QCOMPARE(stored.lines.size(), 1);
        QCOMPARE(stored.lines[0].formula, QStringLiteral("23*[Fvr]"));
        QCOMPARE(stored.lines[0].harmonics, 3);

        // Close in the editor writes nothing.
        onNext<LevelTypeEditor>(this, [](LevelTypeEditor *e) {
            e->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Renamed"));
            // Both the rename and the line removal are dropped by Close.
            e->removeLine();
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        });
        list.editType();
        stored = LevelTypeStore(db.module).defectTypes().last();
        QCOMPARE(stored.name, QStringLiteral("Gear mesh"));
        QCOMPARE(stored.lines.size(), 1);

        // Delete asks; No keeps the row, Yes deletes it.
        QString seen;
        // The ampersand in "&No" is the button's mnemonic, which is part of its text.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        // deleteType returns false when the question is declined, and the row stays.
        QVERIFY(!list.deleteType());
        QCOMPARE(seen, QStringLiteral("Delete \"Gear mesh\"?"));
        QCOMPARE(LevelTypeStore(db.module).defectTypes().size(), 12);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(list.deleteType());
        QCOMPARE(LevelTypeStore(db.module).defectTypes().size(), 11);
        QCOMPARE(list.table()->rowCount(), 11);
    }

    void bearingTypesZeroToElevenStay()
    {
        TemplateDb db(*m_home);
        LevelTypeList list(db.module, LevelTypeList::Kind::Bearings);
        QCOMPARE(list.table()->rowCount(), 12);
        QCOMPARE(list.table()->columnCount(), 7);
        // Row 3 lies among the template's bearing types 0 to 11, which the list refuses to delete.
        list.table()->setCurrentCell(3, 0);
        QString seen;
        UiTest::answerNextMessageBox(this, QStringLiteral("OK"), &seen);
        QVERIFY(!list.deleteType());
        QVERIFY(seen.contains(QStringLiteral("cannot be deleted")));
        QCOMPARE(LevelTypeStore(db.module).bearingTypes().size(), 12);
        // A new bearing type (12) with its lubrication thresholds, deleted after Yes.
        onNext<LevelTypeEditor>(this, [](LevelTypeEditor *e) {
            // Bearing types are numbered upward, so the next one after 0 to 11 is 12, unlike
            // defect types, which go below the smallest.
            QCOMPARE(e->type().ltype, 12);
            e->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Fan bearing"));
            // The field suffix is one-based while the arrays are zero-based: dBc2 is stored in
            // dbc[1] and dBc4 in dbcText[3], as the checks below show.
            e->findChild<QDoubleSpinBox *>(QStringLiteral("seThresholddBc2"))->setValue(27);
            e->findChild<QPlainTextEdit *>(QStringLiteral("mmRecommenddBc4"))->setPlainText(QStringLiteral("Dry."));
            QTest::mouseClick(e->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        });
        list.insertType();
        const LevelType added = LevelTypeStore(db.module).bearingTypes().last();
        QCOMPARE(added.name, QStringLiteral("Fan bearing"));
        QCOMPARE(added.dbc[1], 27.0);
        QCOMPARE(added.dbcText[3], QStringLiteral("Dry."));
        // After the insert, the new bearing is the current row, so deleteType targets it rather
        // than a protected type.
        UiTest::answerNextMessageBox(this, QStringLiteral("&No"), &seen);
        QVERIFY(!list.deleteType());
        QCOMPARE(LevelTypeStore(db.module).bearingTypes().size(), 13);
        UiTest::answerNextMessageBox(this, QStringLiteral("&Yes"), &seen);
        QVERIFY(list.deleteType());
        QCOMPARE(LevelTypeStore(db.module).bearingTypes().size(), 12);
    }

private:
    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(LevelTypeListTest)
#include "LevelTypeListTest.moc"
