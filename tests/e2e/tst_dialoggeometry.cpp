// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog at a scale of 1.25, as the editor program shows it: whether Qt
// scales (Qt 6 on a high-DPI screen, QT_SCALE_FACTOR), the dialog scales itself (a screen
// of 120 dpi that Qt leaves alone, the host's [Style] DpiScale) or both are told, the
// dialog has the one size recorded below, the same for the Qt 5 and the Qt 6 build.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The dialog in device pixels, as both builds draw it. Qt's own scaling rounds a little
// otherwise than the dialog's, and Qt 5's offscreen screen says 100 dpi where Qt 6's says
// 96, hence the tolerance; scaled twice at 1.25 it would be 1078 x 839.
const QSize kRecordedAt100(690, 537);
const QSize kRecordedAt125(863, 671);
const int kTolerance = 3;

} // namespace

class TestDialogGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizeAsRecorded_data();
    void sizeAsRecorded();

private:
    // The editor's screenshot of the dialog, with QT_SCALE_FACTOR `qtScale` (none when
    // empty) and the host's DpiScale `dialogScale` (none when empty).
    QImage dialogShot(const QString &qtScale, const QString &dialogScale);

    QTemporaryDir m_dir;
    int m_shots = 0;
};

void TestDialogGeometry::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QImage TestDialogGeometry::dialogShot(const QString &qtScale, const QString &dialogScale)
{
    const QString name = QStringLiteral("shot-%1").arg(++m_shots);
    const QString config = m_dir.filePath(name + QStringLiteral(".ini"));
    const QString picture = m_dir.filePath(name + QStringLiteral(".png"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QImage();
        file.write("[Translation]\nLocale=en_US\n");
        if (!dialogScale.isEmpty())
            file.write("[Style]\nDpiScale=" + dialogScale.toLatin1() + "\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PDFBG_HOST_CONFIG"), config);
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    if (!qtScale.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), qtScale);
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(PDFBG_EDITOR),
                 {QStringLiteral("--screenshot"), picture, QStringLiteral("--run"),
                  QStringLiteral("AddBackGround_Insert"), QStringLiteral(PDFBG_SAMPLE_PDF)});
    if (!editor.waitForFinished(25000)) {
        editor.kill();
        editor.waitForFinished();
        return QImage();
    }
    if (editor.exitStatus() != QProcess::NormalExit || editor.exitCode() != 0)
        qWarning("%s", editor.readAllStandardError().constData());
    return QImage(picture);
}

void TestDialogGeometry::sizeAsRecorded_data()
{
    QTest::addColumn<QString>("qtScale");
    QTest::addColumn<QString>("dialogScale");
    QTest::addColumn<QSize>("recorded");
    QTest::newRow("unscaled") << ""
                              << "" << kRecordedAt100;
    QTest::newRow("Qt scales") << "1.25"
                               << "" << kRecordedAt125;
    QTest::newRow("the dialog scales itself") << ""
                                              << "1.25" << kRecordedAt125;
    QTest::newRow("both are told 1.25") << "1.25"
                                        << "1.25" << kRecordedAt125;
}

void TestDialogGeometry::sizeAsRecorded()
{
    QFETCH(QString, qtScale);
    QFETCH(QString, dialogScale);
    QFETCH(QSize, recorded);
    const QImage shot = dialogShot(qtScale, dialogScale);
    QVERIFY2(!shot.isNull(), "the editor drew no dialog");
    const QSize size = shot.size();
    QVERIFY2(qAbs(size.width() - recorded.width()) <= kTolerance
                 && qAbs(size.height() - recorded.height()) <= kTolerance,
             qPrintable(QStringLiteral("%1 x %2 where %3 x %4 was recorded (Qt %5)")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(recorded.width())
                            .arg(recorded.height())
                            .arg(QT_VERSION_STR)));
}

QTEST_MAIN(TestDialogGeometry)
#include "tst_dialoggeometry.moc"
