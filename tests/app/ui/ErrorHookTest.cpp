/*
 * Checks the application's error hook: an exception escaping a slot called by a click is caught
 * and logged to Orvanta.log as " - text." with CRLF, with no box shown. OperationCancelled leaves
 * the log empty. main builds an OrvantaApplication itself because the test casts qApp to that
 * class.
 */
#include "app/OrvantaApplication.h"
#include "base/OrvantaError.h"
#include "base/ui/ErrorReport.h"
#include "support/TempHome.h"

#include <QPushButton>
#include <QtTest>

#include <stdexcept>

class ErrorHookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unhandledErrorsAreLoggedWithAPoint()
    {
        TempHome home;
        ErrorReport::setBoxShown(false);
        static_cast<OrvantaApplication *>(qApp)->installErrorHook();
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&clicks] {
            // The first click throws a FileError and the second a plain std::runtime_error, so
            // both kinds must reach the log with their text.
            if (++clicks == 1)
                throw FileError(QStringLiteral("Cannot open /data/x.DAT"));
            throw std::runtime_error("plain failure");
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        const QString log = QString::fromUtf8(home.read(QStringLiteral("Orvanta.log")));
        QVERIFY2(log.contains(QStringLiteral(" - Cannot open /data/x.DAT.\r\n")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral(" - plain failure.\r\n")), qPrintable(log));
    }

    void cancelledOperationsEndQuietly()
    {
        TempHome home;
        ErrorReport::setBoxShown(false);
        QPushButton button;
        // This test does not install the hook itself; it runs after the test above in the same
        // application.
        connect(&button, &QPushButton::clicked, this, [] { throw OperationCancelled(); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(home.read(QStringLiteral("Orvanta.log")).isEmpty());
    }
};

int main(int argc, char **argv)
{
    OrvantaApplication app(argc, argv);
    ErrorHookTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ErrorHookTest.moc"
