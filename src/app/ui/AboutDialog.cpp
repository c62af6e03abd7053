/*
 * Builds the About dialog from fixed labels, two clickable mail labels, an optional database label
 * and a list of system facts. The memory figures come from the Linux /proc/meminfo file, so they
 * read as zero where that file is missing. The version line turns the build date into a compact
 * number.
 */
#include "app/ui/AboutDialog.h"

#include "app/BuildInfo.h"

#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char *const kSupportMail = "support@talvir.com";

// A label that underlines and turns navy under the mouse and opens a mail to support.
class MailLabel : public QLabel
{
public:
    // The pointing-hand cursor marks the label as clickable. Hover styling is set on enter and
    // removed on leave.
    MailLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { setCursor(Qt::PointingHandCursor); }

protected:
    void enterEvent(QEnterEvent *) override
    {
        setStyleSheet(QStringLiteral("color: navy; text-decoration: underline;"));
    }
    // An empty style sheet returns the label to the inherited style.
    void leaveEvent(QEvent *) override { setStyleSheet(QString()); }
    void mousePressEvent(QMouseEvent *) override
    {
        // The mailto URL opens the system mail client with the subject prefilled.
        QDesktopServices::openUrl(
            QUrl(QStringLiteral("mailto:%1?subject=ZMR-LA GUI").arg(QLatin1String(kSupportMail))));
    }
};

// Returns the numeric field of a /proc/meminfo line such as "MemTotal:   16384 kB", which gives
// 16384 (in kB). It returns 0 when the file cannot be opened, the key is absent or the value is
// not a number.
qint64 meminfo(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

QString AboutDialog::versionLine()
{
    // The build is named by its date; the database version is fixed.
    const QString build = QDate::fromString(QLatin1String(BuildInfo::date), QStringLiteral("dd.MM.yyyy"))
                              .toString(QStringLiteral("yyyyMMdd"));
    return tr("Version %1 Build %2 DB Version %3").arg(QLatin1String(BuildInfo::version), build, QStringLiteral("3.6"));
}

QStringList AboutDialog::systemInformation()
{
    QStringList lines;
    lines << QStringLiteral(" %1 %2 Build : %3")
                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    lines << QStringLiteral(" %1 %2").arg(QThread::idealThreadCount()).arg(QSysInfo::currentCpuArchitecture());
    // Both values are in kB, as /proc/meminfo reports them.
    const qint64 total = meminfo("MemTotal"), available = meminfo("MemAvailable");
    lines << QStringLiteral("Phys.: %1 kb Free: %2 kb").arg(total).arg(available);
    // The percentage uses integer division, guarded against a zero total. For example, total 16000
    // and available 4000 give 100*12000/16000 = 75.
    lines << QStringLiteral("Used: %1%").arg(total > 0 ? 100 * (total - available) / total : 0);
    const qint64 swap = meminfo("SwapTotal"), swapFree = meminfo("SwapFree");
    // The kB sums are turned into MB by integer division. For example, 16384 kB of memory plus
    // 2048 kB of swap gives 18.
    lines << QStringLiteral("Virt: %1 Mb Free: %2 Mb").arg((total + swap) / 1024).arg((available + swapFree) / 1024);
    return lines;
}

AboutDialog::AboutDialog(const QString &databaseInfo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About ZMR-LA Tool"));
    auto *layout = new QVBoxLayout(this);
    auto *product = new QLabel(QStringLiteral("ZMR-LA GUI"), this);
    QFont f = product->font();
    // The product name is drawn 6 points larger than the default font, and bold.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    product->setFont(f);
    layout->addWidget(product);
    layout->addWidget(new MailLabel(QStringLiteral("Talvir"), this));
    layout->addWidget(new QLabel(versionLine(), this));
    layout->addWidget(new QLabel(tr("Built %1").arg(QLatin1String(BuildInfo::date)), this));
    layout->addWidget(
        new QLabel(tr("Copyright (c) %1 Talvir. All rights reserved.").arg(QStringLiteral("2019")), this));
    layout->addWidget(new QLabel(tr("Talvir, Industrial Diagnostics"), this));
    layout->addWidget(new MailLabel(tr("Support: %1").arg(QLatin1String(kSupportMail)), this));
    // The database label appears only when the caller passes text, and it wraps because that text
    // can be long.
    if (!databaseInfo.isEmpty()) {
        auto *db = new QLabel(databaseInfo, this);
        db->setWordWrap(true);
        layout->addWidget(db);
    }
    auto *info = new QListWidget(this);
    info->addItems(systemInformation());
    layout->addWidget(info);
    auto *ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
