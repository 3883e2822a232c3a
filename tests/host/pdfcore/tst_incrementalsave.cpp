// SPDX-License-Identifier: GPL-3.0-or-later
// Incremental saves on the real core: the file's bytes stay as they were and one update
// follows them, with a cross-reference section of the file's own kind; each later find,
// update and remove reads the latest version; undo is unaffected; what cannot take an
// update (encrypted, repaired, certified) is refused and left as it was.

#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfdocumentnotifier.h"

#include "record/backgroundparams.h"
#include "support/pdffixtures.h"
#include "support/renderercheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The handle is
// closed on return, so none stays open here while a document saves over the same path.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Full opacity keeps the page from showing through, so a record of 1, 0, 0 can be compared with a
// rendered pixel of exactly 255, 0, 0.
void setColour(BackgroundParams &record, float r, float g, float b)
{
    record.red = r;
    record.green = g;
    record.blue = b;
    record.opacity = 1.0f;
}

// Gives null when the open fails, after logging the reason, so each caller checks the pointer
// first. The password passed is empty: a fixture must open without one.
ComPtr<PdfDocument> openDocument(const QString &path, bool inMemory)
{
    QString error;
    ComPtr<PdfDocument> doc = inMemory ? PdfDocument::openInMemory(path, QString(), &error, nullptr)
                                       : PdfDocument::open(path, QString(), &error, nullptr);
    if (!doc)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(error));
    return doc;
}

// A point of the first page away from its text line.
const QPointF kBlankSpot(0.5, 0.8);

} // namespace

// The slots share one temporary directory, so each builds its file names from its row's tag, its
// kind or a name of its own.
class TestIncrementalSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addUpdateRemove_data();
    void addUpdateRemove();
    void undoAfterSave();
    void refused_data();
    void refused();
    void certifiedRefusesChanges();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Saves `doc` (a change made) to `target` incrementally and checks what a reader of
    // the result gets: `before`'s bytes first, an update of `kind`, a clean qpdf check.
    void checkAppended(PdfDocument *doc, const QByteArray &before, const QString &target, bool xrefStream);
    QTemporaryDir m_dir;
};

void TestIncrementalSave::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// `before` has to be read ahead of this call, because `target` may be the very file it came from.
// A check that fails returns from this helper only: the test counts as failed, but the caller goes
// on.
void TestIncrementalSave::checkAppended(PdfDocument *doc, const QByteArray &before, const QString &target,
                                        bool xrefStream)
{
    QString error;
    QVERIFY(doc->savesIncrementally());
    QVERIFY2(doc->save(target, &error), qPrintable(error));
    QVERIFY(!doc->isModified());
    const QByteArray after = bytesOf(target);
    QVERIFY(after.size() > before.size());
    QVERIFY2(after.startsWith(before), "the file's own bytes changed");
    const QByteArray update = after.mid(before.size());
    // Counted in the appended part alone, since the original bytes bring a startxref of their own.
    // Exactly one means the save added a single update.
    QCOMPARE(update.count("startxref"), 1);
    QCOMPARE(update.contains("/Type /XRef"), xrefStream);
    // The newline before the keyword matters: "startxref" ends in the same letters and would match
    // without it. The second test covers an update that begins with the table, where the preceding
    // newline belongs to the old bytes.
    QCOMPARE(update.contains("\nxref\n") || update.startsWith("xref\n"), !xrefStream);
    // The link back to the earlier section is how a reader finds the objects this update does not
    // repeat.
    QVERIFY(update.contains("/Prev "));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(target, &check), qPrintable(check));
}

void TestIncrementalSave::addUpdateRemove_data()
{
    QTest::addColumn<bool>("xrefStream");
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("table, read lazily, in place") << false << false << true;
    QTest::newRow("table, in memory, in place") << false << true << true;
    QTest::newRow("table, in memory, elsewhere") << false << true << false;
    QTest::newRow("xref stream, read lazily, in place") << true << false << true;
    QTest::newRow("xref stream, read lazily, elsewhere") << true << false << false;
    QTest::newRow("xref stream, in memory, in place") << true << true << true;
}

// Adds red, turns it green, then removes it, with a save after each change. Every step sits in its
// own block, so its document is released before the next one opens the saved file and has to find
// the background there, not in memory.
void TestIncrementalSave::addUpdateRemove()
{
    QFETCH(bool, xrefStream);
    QFETCH(bool, inMemory);
    QFETCH(bool, inPlace);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString plain = path(tag + "-plain.pdf");
    QVERIFY(PdfFixtures::writeSimple(plain, 2));
    QString input = plain;
    if (xrefStream) {
        input = path(tag + "-xs.pdf");
        QVERIFY(PdfFixtures::writeWithObjectStreams(plain, input));
    }

    // Each step reads the result of the one before, as a later run would.
    QString current = input;
    int step = 0;
    // Call it once per save, before `current` moves on. In place it returns `current` itself;
    // elsewhere it counts up, so the three saves of a row go to names ending in -1, -2 and -3.
    auto nextTarget = [&] { return inPlace ? current : path(QStringLiteral("%1-%2.pdf").arg(tag).arg(++step)); };
    {
        ComPtr<PdfDocument> doc = openDocument(current, inMemory);
        QVERIFY(doc);
        // Incremental saving is off for an ordinary file until asked for; compare the certified
        // file below.
        QVERIFY(!doc->savesIncrementally());
        doc->setIncremental(true);
        BackgroundParams red;
        setColour(red, 1, 0, 0);
        QCOMPARE(doc->addBackground(&red, {}, nullptr), S_OK);
        // Read before the save, which overwrites this file when the target is the same path.
        const QByteArray before = bytesOf(current);
        const QString target = nextTarget();
        checkAppended(doc.get(), before, target, xrefStream);
        current = target;
    }
    // Looks at page 2 of 2, so a background added to the first page alone would not pass.
    QCOMPARE(RendererCheck::mismatches(current, 2, {{kBlankSpot, QColor(255, 0, 0), "added background"}}), QString());
    {
        ComPtr<PdfDocument> doc = openDocument(current, inMemory);
        QVERIFY(doc);
        BackgroundParams found;
        QVERIFY(doc->hasBackground(&found, nullptr));
        QCOMPARE(found.red, 1.0f);
        doc->setIncremental(true);
        BackgroundParams green;
        setColour(green, 0, 1, 0);
        QCOMPARE(doc->updateBackground(&green, {}, nullptr), S_OK);
        const QByteArray before = bytesOf(current);
        const QString target = nextTarget();
        checkAppended(doc.get(), before, target, xrefStream);
        current = target;
    }
    QCOMPARE(RendererCheck::mismatches(current, 1, {{kBlankSpot, QColor(0, 255, 0), "updated background"}}), QString());
    {
        ComPtr<PdfDocument> doc = openDocument(current, inMemory);
        QVERIFY(doc);
        BackgroundParams found;
        QVERIFY(doc->hasBackground(&found, nullptr));
        // The red record's bytes are still in the file, ahead of the update. Green at 1 and red at
        // 0 show that the latest version was found.
        QCOMPARE(found.green, 1.0f);
        QCOMPARE(found.red, 0.0f);
        doc->setIncremental(true);
        std::vector<int32_t> removed;
        QVERIFY(doc->deleteBackground(nullptr, {}, removed, nullptr));
        const QByteArray before = bytesOf(current);
        const QString target = nextTarget();
        checkAppended(doc.get(), before, target, xrefStream);
        current = target;
    }
    QCOMPARE(RendererCheck::mismatches(current, 1, {{kBlankSpot, QColor(255, 255, 255), "removed background"}}),
             QString());
    ComPtr<PdfDocument> last = openDocument(current, inMemory);
    QVERIFY(last);
    BackgroundParams none;
    QVERIFY(!last->hasBackground(&none, nullptr));
    QCOMPARE(last->pageCount(), 2);
    QCOMPARE(PdfFixtures::pageText(current, 2), QStringLiteral("Hello fixtures"));
}

// Unlike the test above, one document stays open through all three saves, so its undo history must
// outlive each of them.
void TestIncrementalSave::undoAfterSave()
{
    // One document saved in place again and again: each save appends what changed since
    // the last one, undo and redo included.
    const QString file = path("undo.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 1));
    ComPtr<PdfDocument> doc = openDocument(file, false);
    QVERIFY(doc);
    doc->setIncremental(true);
    QString error;
    BackgroundParams blue;
    setColour(blue, 0, 0, 1);
    doc->notifyBackgroundChangeStarting(true);
    QCOMPARE(doc->addBackground(&blue, {}, nullptr), S_OK);
    QVERIFY2(doc->save(file, &error), qPrintable(error));
    QCOMPARE(RendererCheck::mismatches(file, 1, {{kBlankSpot, QColor(0, 0, 255), "saved"}}), QString());

    QVERIFY(doc->undo());
    // The file on disk still has the background, so undoing it makes the document differ from what
    // was saved and gives the next save something to write.
    QVERIFY(doc->isModified());
    // Includes the first update, so the check below proves that the second save was appended after
    // it, not written in its place.
    const QByteArray withBackground = bytesOf(file);
    QVERIFY2(doc->save(file, &error), qPrintable(error));
    QVERIFY(bytesOf(file).startsWith(withBackground));
    QCOMPARE(RendererCheck::mismatches(file, 1, {{kBlankSpot, QColor(255, 255, 255), "undone"}}), QString());
    BackgroundParams found;
    // A separate open reads what reached the file, whatever `doc` holds in memory.
    QVERIFY(!openDocument(file, true)->hasBackground(&found, nullptr));

    QVERIFY(doc->redo());
    QVERIFY2(doc->save(file, &error), qPrintable(error));
    QCOMPARE(RendererCheck::mismatches(file, 1, {{kBlankSpot, QColor(0, 0, 255), "redone"}}), QString());
    QVERIFY(openDocument(file, true)->hasBackground(&found, nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(file, &check), qPrintable(check));
}

void TestIncrementalSave::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("encrypted") << "encrypted"
                               << "is encrypted";
    QTest::newRow("repaired") << "repaired"
                              << "was damaged and repaired";
}

// The change itself is accepted; only the incremental save is refused, with a reason, and the
// document stays usable afterwards.
void TestIncrementalSave::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString plain = path(kind + "-plain.pdf");
    const QString file = path(kind + ".pdf");
    QVERIFY(PdfFixtures::writeSimple(plain, 1));
    if (kind == "encrypted")
        QVERIFY(PdfFixtures::writeEncrypted(plain, file, QString(), "owner", true));
    else
        QVERIFY(PdfFixtures::writeBrokenXref(plain, file));
    const QByteArray before = bytesOf(file);
    ComPtr<PdfDocument> doc = openDocument(file, false);
    QVERIFY(doc);
    doc->setIncremental(true);
    BackgroundParams red;
    setColour(red, 1, 0, 0);
    QCOMPARE(doc->addBackground(&red, {}, nullptr), S_OK);
    QString error;
    QVERIFY(!doc->save(file, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains("nothing was written"), qPrintable(error));
    QCOMPARE(bytesOf(file), before);
    // A different target is refused as well, and not even a partial file may be left there.
    QVERIFY(!doc->save(path(kind + "-copy.pdf"), &error));
    QVERIFY(!QFile::exists(path(kind + "-copy.pdf")));
    // Written anew, as without the request, it saves.
    doc->setIncremental(false);
    // The same document, after two refused saves, still holds its change and can write it out
    // whole.
    QVERIFY2(doc->save(path(kind + "-whole.pdf"), &error), qPrintable(error));
}

void TestIncrementalSave::certifiedRefusesChanges()
{
    const QString file = path("certified.pdf");
    QVERIFY(PdfFixtures::writeCertified(file));
    const QByteArray before = bytesOf(file);
    ComPtr<PdfDocument> doc = openDocument(file, false);
    QVERIFY(doc);
    QVERIFY(doc->isCertified());
    QVERIFY(doc->isSigned());
    // True without any call to setIncremental: a certified file saves this way from the start.
    QVERIFY(doc->savesIncrementally());
    // The command asks for permission (the flag is off), and the editor learns why not.
    QVERIFY(!(doc->permissionFlags() & kPermissionModifyContents));
    // The spy has to exist before permission is requested, or the signal would go unrecorded.
    QSignalSpy refused(doc->notifier(), &PdfDocumentNotifier::editRefused);
    QCOMPARE(doc->requestEditPermission(), 1);
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.first().first().toString().contains("certified"));
    // The core itself changes nothing either, whoever asks.
    BackgroundParams red;
    setColour(red, 1, 0, 0);
    // These calls go straight to the core, past the permission request, and must be turned down on
    // their own. Removal reports by bool, so its refusal shows as false, not as an error code.
    QCOMPARE(doc->addBackground(&red, {}, nullptr), E_ACCESSDENIED);
    QCOMPARE(doc->updateBackground(&red, {}, nullptr), E_ACCESSDENIED);
    std::vector<int32_t> removed;
    QVERIFY(!doc->deleteBackground(nullptr, {}, removed, nullptr));
    QVERIFY(!doc->isModified());
    QCOMPARE(bytesOf(file), before);
}

// Runs without a GUI application, so no display is needed. The moc include has to follow because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestIncrementalSave)
#include "tst_incrementalsave.moc"
