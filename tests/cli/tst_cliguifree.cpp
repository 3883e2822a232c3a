// SPDX-License-Identifier: GPL-3.0-or-later
// Which libraries a run of the command line loads: one that decodes no picture (a colour,
// a page of a PDF, a JPEG or a plain PNG kept as its bytes, show, remove) starts nothing
// of Qt Gui; one whose picture must be decoded (a PNG with transparency) loads the pixel
// library, and Qt Gui with it, and places the picture's own pixels.
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "record/backgroundparams.h"
#include "support/cliprocess.h"
#include "support/pdffixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString err;
    QStringList loaded; // the file names of the shared objects the run initialised
};

// The program under the dynamic loader's own account of the libraries it starts.
Run loaderRun(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    const CliProcess::Run done = CliProcess::cli(arguments, QByteArray(), environment);
    Run run;
    run.exitCode = done.exitCode;
    run.err = done.err;
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (auto match = init.globalMatch(run.err); match.hasNext();)
        run.loaded << QFileInfo(match.next().captured(1)).fileName();
    return run;
}

bool loadsQtGui(const Run &run)
{
    static const QRegularExpression gui(QStringLiteral("^libQt[56]Gui\\.so"));
    return !run.loaded.filter(gui).isEmpty();
}

QString described(const Run &run)
{
    return QStringLiteral("exit %1; loaded: %2").arg(run.exitCode).arg(run.loaded.join(QLatin1Char(' ')));
}

} // namespace

class TestCliGuiFree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(PdfFixtures::writeSimple(path("plain.pdf"), 2));
        QImage photo(60, 40, QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 40));
        QVERIFY(photo.save(path("photo.jpg"), "JPEG"));
        QVERIFY(photo.save(path("opaque.png"), "PNG"));
        m_translucent = QImage(8, 6, QImage::Format_ARGB32);
        for (int y = 0; y < m_translucent.height(); ++y)
            for (int x = 0; x < m_translucent.width(); ++x)
                m_translucent.setPixel(x, y, qRgba(x * 30, y * 40, 90, y < 3 ? 100 : 255));
        QVERIFY(m_translucent.save(path("translucent.png"), "PNG"));
        // A file with a colour background, for show and remove.
        const Run coloured = loaderRun({"add", path("plain.pdf"), "-o", path("coloured.pdf"), "--color", "ff8800"});
        QCOMPARE(coloured.exitCode, 0);
    }

    void keepsQtGuiOut_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("add a colour") << QStringList{"add",         path("plain.pdf"), "-o",
                                                     path("c.pdf"), "--color",         "336699"};
        QTest::newRow("add a page of a PDF")
            << QStringList{"add", path("plain.pdf"), "-o", path("p.pdf"), "--pdf", path("coloured.pdf")};
        QTest::newRow("add a JPEG kept as it is")
            << QStringList{"add", path("plain.pdf"), "-o", path("j.pdf"), "--image", path("photo.jpg")};
        QTest::newRow("add a plain PNG kept as it is")
            << QStringList{"add", path("plain.pdf"), "-o", path("o.pdf"), "--image", path("opaque.png")};
        QTest::newRow("show") << QStringList{"show", path("coloured.pdf")};
        QTest::newRow("remove") << QStringList{"remove", path("coloured.pdf"), "-o", path("r.pdf")};
    }

    void keepsQtGuiOut()
    {
        QFETCH(QStringList, arguments);
        const Run run = loaderRun(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(described(run) + run.err.right(2000)));
        // The account is there (the loader wrote it), and names no Qt Gui.
        QVERIFY2(run.loaded.contains(QStringLiteral("libkpdfcore.so")), qPrintable(described(run)));
        QVERIFY2(!loadsQtGui(run), qPrintable(described(run)));
        QVERIFY2(!run.loaded.contains(QStringLiteral("libkpdfpixels.so")), qPrintable(described(run)));
    }

    void decodesWithQtGui()
    {
        const Run run = loaderRun({"add", path("plain.pdf"), "-o", path("t.pdf"), "--image", path("translucent.png")});
        QVERIFY2(run.exitCode == 0, qPrintable(described(run) + run.err.right(2000)));
        QVERIFY2(loadsQtGui(run), qPrintable(described(run)));
        QVERIFY2(run.loaded.contains(QStringLiteral("libkpdfpixels.so")), qPrintable(described(run)));

        // The picture placed is the file's, its transparency included.
        ComPtr<PdfDocument> doc = PdfDocument::open(path("t.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        BackgroundParams found;
        QVERIFY(doc->hasBackground(&found, nullptr));
        const BackgroundPicture *picture = BackgroundPicture::fromHandle(found.imageData);
        QVERIFY(picture);
        QVERIFY(picture->hasTransparency());
        QCOMPARE(picture->image(), m_translucent);
        doc->releasePicture(&found);
    }

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    QImage m_translucent;
};

QTEST_GUILESS_MAIN(TestCliGuiFree)
#include "tst_cliguifree.moc"
