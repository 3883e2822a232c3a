// SPDX-License-Identifier: GPL-3.0-or-later
// The host's catalogues as a plug-in meets them: which language folder is chosen, and
// what kCachedTr answers from the catalogues the build laid out beside the programs
// ("mui/<language>/" in the output's bin folder, where this test runs too).

#include "runtime/kapptranslators.h"
#include "runtime/kcachedtr.h"

#include "testhostconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The source text is the lookup key, so it must match the catalogue entry exactly, down to the
// missing space before the bracket. The German answer in hostTexts_data has that space, and the
// pattern list after the bar stays as it is.
const char kAllPictures[] = "All Pictures(*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm)|*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm";

// The macro must expand to a string literal, because it is joined to the slash at compile time.
// The trailing slash lets callers append a relative path directly.
QString builtCatalogues()
{
    return QStringLiteral(PDFBG_CATALOGUE_DIR "/");
}

// Stops at the first failure and leaves what was copied so far. QFile::copy does not overwrite, so
// the target should be a new folder.
bool copyTree(const QString &from, const QString &to)
{
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    // Without NoDotAndDotDot the listing would contain the folder itself and its parent, and the
    // recursion would not end.
    for (const QFileInfo &entry : source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

// Each test sets the language through the configuration and then asks kCachedTr, which takes no
// language argument. Settings and cached answers both outlive a single call, so the tests depend
// on init() to start clean.
class TestHostCatalogues : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void languageCandidates_data();
    void languageCandidates();
    void hostTexts_data();
    void hostTexts();
    void answersFollowTheLanguage();
    void answersAreKeptUntilCleared();

private:
    TestHostConfig m_config;
};

// Qt Test runs this before every test function and again before every data row. Settings and cache
// go together: a leftover locale or catalogue root would steer the next lookup, and a leftover
// catalogue would answer without its files being read.
void TestHostCatalogues::init()
{
    m_config.clear();
    kcachedtr::clear();
}

// Folders run from the most specific to the most general and end with English. "de-AT" becomes
// "de_AT", then "de", then "en"; a codeset such as ".UTF-8" is dropped; "en_US" lists "en" once,
// not twice.
void TestHostCatalogues::languageCandidates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("country") << "de_DE" << QStringList{"de_DE", "de", "en"};
    QTest::newRow("language only") << "de" << QStringList{"de", "en"};
    QTest::newRow("English") << "en_US" << QStringList{"en_US", "en"};
    QTest::newRow("typed with a dash") << "de-AT" << QStringList{"de_AT", "de", "en"};
    QTest::newRow("system form with codeset") << "fr_FR.UTF-8" << QStringList{"fr_FR", "fr", "en"};
    QTest::newRow("nothing") << "" << QStringList{"en"};
}

void TestHostCatalogues::languageCandidates()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, folders);
    QCOMPARE(KAppTranslators::languageCandidates(locale), folders);
}

// The context picks the catalogue; source and disambiguation pick the text in it. Most expected
// texts differ from their source, so an answer that merely echoed the source would fail.
void TestHostCatalogues::hostTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("disambiguation");
    QTest::addColumn<QString>("expected"); // a null string: no answer

    QTest::newRow("title, English") << "en_US" << QByteArray("norv_norvcomm") << QByteArray("Open")
                                    << QByteArray("_norv_OpenDiagTitle") << "Open";
    QTest::newRow("title, German") << "de_DE" << QByteArray("norv_norvcomm") << QByteArray("Open")
                                   << QByteArray("_norv_OpenDiagTitle") << QString::fromUtf8("Öffnen");
    // "fr_FR" gives the candidates "fr_FR", "fr" and "en", and the answer comes from the last of
    // them.
    QTest::newRow("no catalogue for the language: English")
        << "fr_FR" << QByteArray("norv_norvcomm") << QByteArray("Open") << QByteArray("_norv_OpenDiagTitle") << "Open";
    QTest::newRow("filter, German")
        << "de_DE" << QByteArray("pdf_pdfcore") << QByteArray(kAllPictures) << QByteArray("PDFWaterMarkPicType")
        << "Alle Bilder (*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm)|*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm";
    QTest::newRow("filter piece, English")
        << "en" << QByteArray("norv_dguil") << QByteArray("Windows Bitmap(*.bmp)|*.bmp")
        << QByteArray("DgUil_WindowsBitmap") << "Windows bitmap (*.bmp)|*.bmp";
    QTest::newRow("filter piece, German")
        << "de" << QByteArray("norv_dguil") << QByteArray("Graphics Interchange Format(*.gif)|*.gif")
        << QByteArray("DgUil_GraphicsInterchangeFormat") << "GIF-Bild (*.gif)|*.gif";
    // "Open" with this disambiguation is found in norv_norvcomm, but a lookup must not stray into
    // a catalogue other than the one named.
    QTest::newRow("text in another catalogue")
        << "en_US" << QByteArray("norv_dguil") << QByteArray("Open") << QByteArray("_norv_OpenDiagTitle") << QString();
    QTest::newRow("unknown text") << "de_DE" << QByteArray("pdf_pdfcore") << QByteArray("No such text") << QByteArray()
                                  << QString();
    QTest::newRow("unknown catalogue") << "de_DE" << QByteArray("no_such_catalogue") << QByteArray("Open")
                                       << QByteArray("_norv_OpenDiagTitle") << QString();
}

void TestHostCatalogues::hostTexts()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, disambiguation);
    QFETCH(QString, expected);
    // Checked first, so that a build without catalogues fails with this message and not with a
    // puzzling text mismatch.
    QVERIFY2(QFile::exists(builtCatalogues() + QStringLiteral("en/norv_norvcomm.qm")),
             qPrintable(builtCatalogues() + " holds no compiled host catalogues"));
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), locale);
    // constData() of an empty QByteArray points to an empty string and is not null, so a row
    // without disambiguation has to be turned into nullptr here.
    const QString text = kCachedTr(context.constData(), source.constData(),
                                   disambiguation.isEmpty() ? nullptr : disambiguation.constData(), -1);
    QCOMPARE(text, expected);
    // QCOMPARE takes a null and an empty QString as equal, so only this line tells "no answer"
    // from an empty translation.
    QCOMPARE(text.isNull(), expected.isNull());
}

// Nothing is cleared between the three lookups. A cache that ignored the language would still
// answer "Öffnen" for en_GB. de_CH then reaches German through its "de" candidate.
void TestHostCatalogues::answersFollowTheLanguage()
{
    // The answers are kept per language, so a changed setting is not hidden by them.
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), QStringLiteral("de_DE"));
    QCOMPARE(kCachedTr("norv_norvcomm", "Open", "_norv_OpenDiagTitle"), QString::fromUtf8("Öffnen"));
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), QStringLiteral("en_GB"));
    QCOMPARE(kCachedTr("norv_norvcomm", "Open", "_norv_OpenDiagTitle"), QStringLiteral("Open"));
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), QStringLiteral("de_CH"));
    QCOMPARE(kCachedTr("norv_norvcomm", "Open", "_norv_OpenDiagTitle"), QString::fromUtf8("Öffnen"));
}

void TestHostCatalogues::answersAreKeptUntilCleared()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("mui"));
    // Works on a copy, because the folder is deleted below and the build's own catalogues must
    // stay for the other tests.
    QVERIFY(copyTree(builtCatalogues(), folder));
    m_config.set(QStringLiteral("Paths"), QStringLiteral("HostCatalogueRoot"), folder);
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), QStringLiteral("de_DE"));
    // The setting was given without a trailing slash; catalogueFolder() adds it.
    QCOMPARE(kcachedtr::catalogueFolder(), folder + QLatin1Char('/'));
    QCOMPARE(kCachedTr("norv_dguil", "Windows Bitmap(*.bmp)|*.bmp", "DgUil_WindowsBitmap"),
             QStringLiteral("Windows-Bitmap (*.bmp)|*.bmp"));

    // Once read, a catalogue is not read again: its answers stay when the files go.
    QVERIFY(QDir(folder).removeRecursively());
    QCOMPARE(kCachedTr("norv_dguil", "Windows Bitmap(*.bmp)|*.bmp", "DgUil_WindowsBitmap"),
             QStringLiteral("Windows-Bitmap (*.bmp)|*.bmp"));
    // This text was not asked for before the files went, so the answer shows that the whole
    // catalogue is held, not just single answers already given.
    QCOMPARE(kCachedTr("norv_dguil", "Portable Pixelmap(*.ppm)|*.ppm", "DgUil_PortablePixelmap"),
             QStringLiteral("Portable Pixmap (*.ppm)|*.ppm"));

    // The root setting still names the deleted folder. After clearing, the lookup has to go back
    // to the disk, finds nothing there and returns null.
    kcachedtr::clear();
    QVERIFY(kCachedTr("norv_dguil", "Windows Bitmap(*.bmp)|*.bmp", "DgUil_WindowsBitmap").isNull());
}

// Only a QCoreApplication is created, so the test needs no display.
QTEST_GUILESS_MAIN(TestHostCatalogues)
#include "tst_hostcatalogues.moc"
