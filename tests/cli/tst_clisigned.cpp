// SPDX-License-Identifier: GPL-3.0-or-later
// Signed, certified and --incremental inputs through the command line: a signed file
// (signed at test time by pdfsig with a throw-away key) keeps a valid signature after
// add, update and remove, its signed bytes first in every result, and the user is told
// once what the signature covers; a certified file is refused; --incremental appends on
// any file and a full rewrite stays the default.

#include "support/cliprocess.h"
#include "support/pdffixtures.h"
#include "support/renderercheck.h"
#include "support/signingfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using CliProcess::cli;
using CliProcess::describe;
using CliProcess::Run;

namespace {

// A file that cannot be opened reads as empty, just like an empty one. An empty array is a prefix
// of anything, so a startsWith test on its own does not prove that the reference file was there.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixtures have to leave this spot unprinted: the checks expect the pure background colour
// here, and pure white once the background is removed.
const QPointF kBlankSpot(0.5, 0.8);

} // namespace

// The tests share one folder and the two signed files from initTestCase. Those two are only read,
// as each change goes to a file of another name, so the tests can run in any order or alone.
class TestCliSigned : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signedKeepsItsSignature_data();
    void signedKeepsItsSignature();
    void signedQuietSaysNothing();
    void certifiedIsRefused_data();
    void certifiedIsRefused();
    void incrementalOnRequest_data();
    void incrementalOnRequest();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QString m_signed;     // two pages, signed once
    QString m_signedBare; // one page without /Resources, signed once
};

// A QSKIP here skips the whole class, so without the signing tools the certified and incremental
// tests do not run either, although they sign nothing.
void TestCliSigned::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    if (!SigningFixture::available(&why))
        QSKIP(qPrintable(why));
    SigningFixture signing(m_dir.path());
    QVERIFY2(signing.setUp(&why), qPrintable(why));
    const QString plain = path("plain.pdf");
    QVERIFY(PdfFixtures::writeSimple(plain, 2));
    m_signed = path("signed.pdf");
    QVERIFY2(signing.sign(plain, m_signed, &why), qPrintable(why));
    // The signature is verified before anything changes the file, so that a later invalid report
    // can be put down to the change and not to the signing.
    const QString report = signing.verify(m_signed);
    QVERIFY2(SigningFixture::allValid(report), qPrintable(report));
    const QString bare = path("bare.pdf");
    QVERIFY(PdfFixtures::writeWithoutResources(bare));
    m_signedBare = path("signed-bare.pdf");
    QVERIFY2(signing.sign(bare, m_signedBare, &why), qPrintable(why));
}

void TestCliSigned::signedKeepsItsSignature_data()
{
    QTest::addColumn<bool>("bare");
    QTest::newRow("text pages") << false;
    // The core asks a page for its resources' entries: qpdf's warnings about a missing
    // dictionary are no damage that would forbid an update.
    QTest::newRow("a page without resources") << true;
}

void TestCliSigned::signedKeepsItsSignature()
{
    QFETCH(bool, bare);
    const QString input = bare ? m_signedBare : m_signed;
    // Both rows write into the same folder; the prefix keeps their outputs apart, as in
    // bare-signed-added.pdf beside signed-added.pdf.
    const QString tag = bare ? QStringLiteral("bare-") : QString();
    const SigningFixture signing(m_dir.path());
    const QByteArray signedBytes = bytesOf(input);
    // Gives an empty string when all is well and otherwise the reason, so that QCOMPARE against
    // QString() prints what went wrong. The exit code comes first because a failed run may leave
    // no file to look at.
    auto check = [&](const QString &file, const Run &run) {
        if (run.exitCode != 0)
            return describe(run);
        // One line, naming what the signature covers; nothing else is said.
        const QStringList lines = run.err.trimmed().split(QLatin1Char('\n'));
        // Splitting an empty string still gives one (empty) line, so a silent run passes the count
        // and is caught by the search for the text.
        if (lines.size() != 1 || !lines.first().contains("covers the version before the change"))
            return QStringLiteral("stderr: ") + run.err;
        // A signature covers fixed byte ranges of the file. It can stay valid only if these bytes
        // keep their place and the change is appended after them.
        if (!bytesOf(file).startsWith(signedBytes))
            return QStringLiteral("%1 does not start with the signed bytes").arg(file);
        const QString report = signing.verify(file);
        if (!SigningFixture::allValid(report))
            return report;
        QString qpdf;
        return PdfFixtures::qpdfCheck(file, &qpdf) ? QString() : qpdf;
    };
    const QString added = path(tag + "signed-added.pdf");
    // The command runs while the arguments of check are evaluated, so the output exists by the
    // time check reads it.
    QCOMPARE(check(added, cli({"add", input, "--color", "ff0000", "-o", added})), QString());
    QCOMPARE(RendererCheck::mismatches(added, 1, {{kBlankSpot, QColor(255, 0, 0), "added"}}), QString());

    const QString updated = path(tag + "signed-updated.pdf");
    QCOMPARE(check(updated, cli({"update", added, "--color", "0000ff", "-o", updated})), QString());
    // check looks only for the signed bytes at the front; this also shows that the update was
    // appended behind the added version and did not replace it.
    QVERIFY(bytesOf(updated).startsWith(bytesOf(added)));
    // The bare file has a single page. With two pages the second is looked at, to see that the
    // update reached more than the first.
    QCOMPARE(RendererCheck::mismatches(updated, bare ? 1 : 2, {{kBlankSpot, QColor(0, 0, 255), "updated"}}), QString());
    const Run shown = cli({"show", updated});
    QVERIFY2(shown.out.contains("#0000FF"), qPrintable(describe(shown)));

    const QString removed = path(tag + "signed-removed.pdf");
    // The removal works in place, so it gets a copy: the updated version is still needed below as
    // the expected prefix.
    QVERIFY(QFile::copy(updated, removed));
    QCOMPARE(check(removed, cli({"remove", removed, "--in-place"})), QString());
    QVERIFY(bytesOf(removed).startsWith(bytesOf(updated)));
    QCOMPARE(RendererCheck::mismatches(removed, 1, {{kBlankSpot, QColor(255, 255, 255), "removed"}}), QString());
    // show exits with 1 when it finds no background, which is the expected answer here and not an
    // error of the run.
    QCOMPARE(cli({"show", removed}).exitCode, 1);
}

void TestCliSigned::signedQuietSaysNothing()
{
    const QString out = path("signed-quiet.pdf");
    const Run run = cli({"add", m_signed, "--color", "ff0000", "-o", out, "--quiet"});
    // The same add without --quiet prints the line about the signature, as signedKeepsItsSignature
    // demands.
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), qPrintable(describe(run)));
    QVERIFY(bytesOf(out).startsWith(bytesOf(m_signed)));
}

void TestCliSigned::certifiedIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("add") << QStringList{"add", "--color", "ff0000"};
    QTest::newRow("update") << QStringList{"update", "--opacity", "50"};
    QTest::newRow("remove") << QStringList{"remove"};
    QTest::newRow("add incrementally") << QStringList{"add", "--color", "ff0000", "--incremental"};
}

void TestCliSigned::certifiedIsRefused()
{
    QFETCH(QStringList, arguments);
    const QString file = path("certified.pdf");
    // The rows share this name, so each starts from a freshly written file and not from what the
    // row before left.
    QFile::remove(file);
    QVERIFY(PdfFixtures::writeCertified(file));
    const QByteArray before = bytesOf(file);
    // The command word stays first and the file follows it: add --color ff0000 becomes add FILE
    // --color ff0000 --in-place.
    arguments.insert(1, file);
    arguments << "--in-place";
    const Run run = cli(arguments);
    // The file has no background, yet update and remove must report the certification (3) and not
    // the missing background.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains("is certified") && run.err.contains("Nothing was written"), qPrintable(describe(run)));
    QCOMPARE(bytesOf(file), before);
    // Showing changes nothing, and is allowed.
    QCOMPARE(cli({"show", file}).exitCode, 1);
}

void TestCliSigned::incrementalOnRequest_data()
{
    QTest::addColumn<bool>("xrefStream");
    QTest::newRow("xref table") << false;
    QTest::newRow("xref stream") << true;
}

void TestCliSigned::incrementalOnRequest()
{
    QFETCH(bool, xrefStream);
    const QString plain = path(QStringLiteral("plain-%1.pdf").arg(xrefStream));
    const QString file = path(QStringLiteral("incremental-%1.pdf").arg(xrefStream));
    QVERIFY(PdfFixtures::writeSimple(plain, 2));
    // QFile::copy does not overwrite, so a file of that name has to go first.
    QFile::remove(file);
    QVERIFY(xrefStream ? PdfFixtures::writeWithObjectStreams(plain, file) : QFile::copy(plain, file));
    const QByteArray original = bytesOf(file);

    Run run = cli({"add", file, "--color", "00ff00", "--incremental", "--in-place"});
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), qPrintable(describe(run)));
    const QByteArray added = bytesOf(file);
    QVERIFY(added.startsWith(original));
    // The appended part must use the same kind of cross-reference as the file. Only the bytes
    // after the original are searched, because an original with an xref stream holds this text
    // itself.
    QCOMPARE(added.mid(original.size()).contains("/Type /XRef"), xrefStream);
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(file, &check), qPrintable(check));
    QVERIFY(cli({"show", file}).out.contains("#00FF00"));

    run = cli({"update", file, "--color", "ff00ff", "--incremental", "--in-place"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(bytesOf(file).startsWith(added));
    QVERIFY(cli({"show", file}).out.contains("#FF00FF"));
    QCOMPARE(RendererCheck::mismatches(file, 2, {{kBlankSpot, QColor(255, 0, 255), "updated"}}), QString());

    run = cli({"remove", file, "--incremental", "--in-place"});
    QCOMPARE(run.exitCode, 0);
    // Even a removal only appends: the bytes of the added background are still in the file, while
    // show no longer finds one.
    QVERIFY(bytesOf(file).startsWith(added));
    QCOMPARE(cli({"show", file}).exitCode, 1);
    QVERIFY2(PdfFixtures::qpdfCheck(file, &check), qPrintable(check));

    // Without the option the file is written anew: nothing of the earlier versions stays.
    QCOMPARE(cli({"add", file, "--color", "00ff00", "--in-place"}).exitCode, 0);
    QCOMPARE(cli({"remove", file, "--in-place"}).exitCode, 0);
    const QByteArray rewritten = bytesOf(file);
    QVERIFY(!rewritten.startsWith(original));
    // This searches the raw bytes, because show reads the current version and would not notice an
    // older one left in the file.
    QVERIFY(!rewritten.contains("/PdfBackground"));
}

QTEST_GUILESS_MAIN(TestCliSigned)
#include "tst_clisigned.moc"
