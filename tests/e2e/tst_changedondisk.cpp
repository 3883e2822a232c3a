// SPDX-License-Identifier: GPL-3.0-or-later
// The file the editor has open is rewritten by another program: saving in place asks
// first, and keeps the other program's version unless the user says to replace it.
#include "app/editorwindow.h"
#include "editorfixture.h"
#include "pdfcore/pdfdocument.h"
#include "support/modaldialogwatcher.h"
#include "support/pdffixtures.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

// Checks when saving in place asks about a file that changed on disk. One fixture is started for
// the whole class, and each data row or test opens its own window on a newly written file, which
// cleanup closes. The first test plays the other program, then saves and answers the question both
// ways; the second saves repeatedly with no outside writer and expects no question. A watcher set
// up before each save answers any message box, so that save() can return.
class TestChangedOnDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void saveAsksBeforeOverwriting_data();
    void saveAsksBeforeOverwriting();
    void ownSaveIsNoChange();

private:
    EditorFixture m_fixture{EditorFixture::Host::WithPlugin};
};

void TestChangedOnDisk::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestChangedOnDisk::cleanupTestCase()
{
    m_fixture.stop();
}

void TestChangedOnDisk::cleanup()
{
    m_fixture.closeWindow();
}

void TestChangedOnDisk::saveAsksBeforeOverwriting_data()
{
    // Column names and types have to match the QFETCH lines in the test; the answer travels as an
    // int and is compared with the button values there.
    QTest::addColumn<bool>("renamedOver"); // another file put in its place, or the same one rewritten
    QTest::addColumn<int>("answer");
    QTest::newRow("rewritten, cancel") << false << int(QMessageBox::Cancel);
    QTest::newRow("rewritten, save") << false << int(QMessageBox::Save);
    QTest::newRow("renamed over, cancel") << true << int(QMessageBox::Cancel);
    QTest::newRow("renamed over, save") << true << int(QMessageBox::Save);
}

void TestChangedOnDisk::saveAsksBeforeOverwriting()
{
    QFETCH(bool, renamedOver);
    QFETCH(int, answer);
    const QString path = m_fixture.filePath(QStringLiteral("open.pdf"));
    // The editor's version has two pages and the other program's three, so the page count later
    // tells whose version is on disk.
    QVERIFY(PdfFixtures::writeSimple(path, 2));
    QVERIFY(m_fixture.showWindowOn(path));
    EditorWindow &window = *m_fixture.window();
    // With unsaved changes in the document, a declined save can be checked to have kept them.
    window.document()->markChanged();

    // The other program's version has a different size, so even a file system with
    // coarse times tells it apart.
    const QString theirs = m_fixture.filePath(QStringLiteral("theirs.pdf"));
    QVERIFY(PdfFixtures::writeSimple(theirs, 3));
    const QByteArray theirBytes = EditorFixture::fileBytes(theirs);
    if (renamedOver) {
        // QFile::rename does not replace an existing file, so the old one is removed first.
        QVERIFY(QFile::remove(path) && QFile::rename(theirs, path));
    } else {
        // The file object ends with this block, which flushes and closes it before the document is
        // asked about the change.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(theirBytes), qint64(theirBytes.size()));
    }
    QVERIFY(window.document()->fileChangedOnDisk());

    QStringList seen;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        seen << modal->objectName();
        // Save is pressed at most once, on the first window. Any further message box gets Cancel,
        // so an unexpected second question cannot block the test and shows up in the count below.
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(answer == QMessageBox::Save && seen.size() == 1 ? QMessageBox::Save : QMessageBox::Cancel)
                ->click();
    });
    const bool saved = window.save();
    // value(0) gives an empty string when no window appeared, so the comparison fails cleanly
    // instead of reading past the list.
    QCOMPARE(seen.value(0), QStringLiteral("fileChangedOnDisk"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(saved, answer == QMessageBox::Save);
    // After Save the file has the editor's two pages and no longer counts as changed. After Cancel
    // it still holds the other program's exact bytes, and the document stays modified.
    if (saved) {
        QCOMPARE(PdfDocument::open(path, QString(), nullptr, nullptr)->pageCount(), 2);
        QVERIFY(!window.document()->fileChangedOnDisk());
    } else {
        QCOMPARE(EditorFixture::fileBytes(path), theirBytes);
        QVERIFY(window.document()->isModified());
    }
}

void TestChangedOnDisk::ownSaveIsNoChange()
{
    // Saved twice in a row, with nobody else writing: no question.
    const QString path = m_fixture.filePath(QStringLiteral("own.pdf"));
    QVERIFY(PdfFixtures::writeSimple(path, 2));
    QVERIFY(m_fixture.showWindowOn(path));
    EditorWindow &window = *m_fixture.window();
    QStringList seen;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        seen << modal->objectName();
        // Closes an unexpected question so that save() does not hang; its name stays in the list
        // and fails the last check.
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->reject();
    });
    // The second round is the one that matters: the first save has itself rewritten the file, and
    // that must not be taken for someone else's change.
    for (int i = 0; i < 2; ++i) {
        window.document()->markChanged();
        QVERIFY(!window.document()->fileChangedOnDisk());
        QVERIFY(window.save());
    }
    QCOMPARE(seen, QStringList());
}

QTEST_MAIN(TestChangedOnDisk)
#include "tst_changedondisk.moc"
