// SPDX-License-Identifier: GPL-3.0-or-later
// Signed and certified documents in the editor: the background entries on a certified
// document say why they cannot change it and change nothing; a signed one is saved as an
// update after its signed bytes, and the user is told once what the signature covers.
#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "editorfixture.h"
#include "pdfcore/pdfdocument.h"
#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "support/modaldialogwatcher.h"
#include "support/pdffixtures.h"
#include "support/signingfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

// Drives an editor window over PDFs written on the spot, checking both what the user is shown and
// what ends up on disk. The fixture is started once for the whole run, while the window is closed
// after each test. The refusal test clicks a background entry through runEntry, which gathers the
// modal windows it raises; the signing test changes the document directly and watches for windows
// itself. Both read the file's bytes before the editor opens it, as the measure for later
// comparison.
class TestSignedDocuments : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void certifiedEntriesRefuse_data();
    void certifiedEntriesRefuse();
    void signedSaveTellsOnce();

private:
    // Clicks `entry`, closes every window it shows, and returns their object names
    // (a message box's text after a colon).
    QStringList runEntry(EditorWindow &window, const QString &entry);

    EditorFixture m_fixture{EditorFixture::Host::WithPlugin};
};

void TestSignedDocuments::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestSignedDocuments::cleanupTestCase()
{
    m_fixture.stop();
}

void TestSignedDocuments::cleanup()
{
    m_fixture.closeWindow();
}

QStringList TestSignedDocuments::runEntry(EditorWindow &window, const QString &entry)
{
    QStringList seen;
    // The watcher has to exist before the click: a modal window run with its own event loop would
    // keep click() from returning until something closes it.
    ModalDialogWatcher watcher([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << modal->objectName() + QLatin1Char(':') + box->text();
            box->accept();
        } else {
            seen << modal->objectName();
            // Invoking "reject" by name needs no cast to a dialog class, and queueing it lets this
            // callback finish before the window closes.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    });
    auto *button = window.findChild<CommandButton *>(entry);
    // A missing and a disabled entry give the same marker, which fails the caller's check on the
    // text and names the entry in the output.
    if (!button || !button->isEnabled())
        return {QStringLiteral("<%1 not enabled>").arg(entry)};
    button->click();
    QTest::qWait(200);
    QElapsedTimer waited;
    waited.start();
    // Windows may also come up after click() returns, so events are processed until no modal
    // window is left, for at most ten seconds, so that a stuck one cannot hang the run.
    while (QApplication::activeModalWidget() && waited.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(100);
    return seen;
}

void TestSignedDocuments::certifiedEntriesRefuse_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("add") << "AddBackGround_Insert";
    QTest::newRow("update") << "UpdateBackGround_Edit";
    QTest::newRow("delete") << "DeleteBackGround_Edit";
}

void TestSignedDocuments::certifiedEntriesRefuse()
{
    QFETCH(QString, entry);
    const QString path = m_fixture.filePath(QStringLiteral("certified.pdf"));
    // The rows share this file name, so the copy from the row before is removed first.
    QFile::remove(path);
    QVERIFY(PdfFixtures::writeCertified(path));
    const QByteArray before = EditorFixture::fileBytes(path);
    QVERIFY(m_fixture.showWindowOn(path));
    EditorWindow &window = *m_fixture.window();

    const QStringList seen = runEntry(window, entry);
    // Exactly one window: the refusal alone, with no settings dialog or second message around it.
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().startsWith(QStringLiteral("editRefused:")) && seen.first().contains("is certified"),
             qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY(!window.document()->isModified());
    QCOMPARE(EditorFixture::fileBytes(path), before);
}

void TestSignedDocuments::signedSaveTellsOnce()
{
    QString why;
    if (!SigningFixture::available(&why))
        QSKIP(qPrintable(why));
    SigningFixture signing(m_fixture.folderPath());
    QVERIFY2(signing.setUp(&why), qPrintable(why));
    const QString plain = m_fixture.filePath(QStringLiteral("plain.pdf"));
    const QString path = m_fixture.filePath(QStringLiteral("signed.pdf"));
    QVERIFY(PdfFixtures::writeSimple(plain, 1));
    QVERIFY2(signing.sign(plain, path, &why), qPrintable(why));
    const QByteArray signedBytes = EditorFixture::fileBytes(path);

    QVERIFY(m_fixture.showWindowOn(path));
    EditorWindow &window = *m_fixture.window();
    QStringList seen;
    // Stays in place through both rounds, so a notice repeated by the second save would add a
    // second name to the list.
    ModalDialogWatcher watcher([&](QWidget *modal) {
        seen << modal->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->accept();
    });
    for (int round = 0; round < 2; ++round) {
        BackgroundParams colour;
        // The values are 255, 0, 0 in the first round and 0, 0, 255 in the second, so the second
        // update is a real change.
        BackgroundConversion::setColor(colour, round ? 0 : 255, 0, round ? 255 : 0);
        // Starts an undo step for each round; the two undo() calls below rely on there being two.
        window.document()->notifyBackgroundChangeStarting(true);
        QCOMPARE(window.document()->updateBackground(&colour, {}, nullptr), S_OK);
        QVERIFY(window.save());
        // A signature covers fixed byte ranges of the file, so the signed bytes must remain an
        // unaltered prefix, after the second save too.
        QVERIFY(EditorFixture::fileBytes(path).startsWith(signedBytes));
        const QString report = signing.verify(path);
        QVERIFY2(SigningFixture::allValid(report), qPrintable(report));
    }
    // Told after the first save only.
    QCOMPARE(seen, QStringList{QStringLiteral("signedDocumentSaved")});
    // Undo reaches back past both saves, and saving that appends once more.
    QVERIFY(window.document()->undo());
    QVERIFY(window.document()->undo());
    QVERIFY(window.save());
    BackgroundParams found;
    // Opens the file afresh, so that the answer comes from what was saved and not from the
    // document in the window.
    QVERIFY(!PdfDocument::open(path, QString(), nullptr, nullptr)->hasBackground(&found, nullptr));
    QVERIFY(SigningFixture::allValid(signing.verify(path)));
}

QTEST_MAIN(TestSignedDocuments)
#include "tst_signeddocuments.moc"
