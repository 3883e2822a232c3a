// SPDX-License-Identifier: GPL-3.0-or-later
// The file the editor has open is rewritten by another program: saving in place asks
// first, and keeps the other program's version unless the user says to replace it.
#include "app/editorwindow.h"
#include "editortesthost.h"
#include "pdfcore/pdfdocument.h"
#include "support/modaldialogwatcher.h"
#include "support/pdffixtures.h"
#include "support/testhostconfig.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestChangedOnDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveAsksBeforeOverwriting_data();
    void saveAsksBeforeOverwriting();
    void ownSaveIsNoChange();

private:
    bool openChanged(const QString &path);

    TestHostConfig m_config;
    EditorTestHost m_host;
    QTemporaryDir m_dir;
};

void TestChangedOnDisk::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
}

void TestChangedOnDisk::cleanupTestCase()
{
    m_host.stop();
}

void TestChangedOnDisk::saveAsksBeforeOverwriting_data()
{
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
    const QString path = m_dir.filePath(QStringLiteral("open.pdf"));
    QVERIFY(PdfFixtures::writeSimple(path, 2));
    EditorWindow window(m_host.core());
    QVERIFY(window.openFile(path));
    window.document()->markChanged();

    // The other program's version has a different size, so even a file system with
    // coarse times tells it apart.
    const QString theirs = m_dir.filePath(QStringLiteral("theirs.pdf"));
    QVERIFY(PdfFixtures::writeSimple(theirs, 3));
    const QByteArray theirBytes = fileBytes(theirs);
    if (renamedOver) {
        QVERIFY(QFile::remove(path) && QFile::rename(theirs, path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(theirBytes), qint64(theirBytes.size()));
    }
    QVERIFY(window.document()->fileChangedOnDisk());

    QStringList seen;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        seen << modal->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(answer == QMessageBox::Save && seen.size() == 1 ? QMessageBox::Save : QMessageBox::Cancel)
                ->click();
    });
    const bool saved = window.save();
    QCOMPARE(seen.value(0), QStringLiteral("fileChangedOnDisk"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(saved, answer == QMessageBox::Save);
    if (saved) {
        QCOMPARE(PdfDocument::open(path, QString(), nullptr, nullptr)->pageCount(), 2);
        QVERIFY(!window.document()->fileChangedOnDisk());
    } else {
        QCOMPARE(fileBytes(path), theirBytes);
        QVERIFY(window.document()->isModified());
    }
}

void TestChangedOnDisk::ownSaveIsNoChange()
{
    // Saved twice in a row, with nobody else writing: no question.
    const QString path = m_dir.filePath(QStringLiteral("own.pdf"));
    QVERIFY(PdfFixtures::writeSimple(path, 2));
    EditorWindow window(m_host.core());
    QVERIFY(window.openFile(path));
    QStringList seen;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        seen << modal->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->reject();
    });
    for (int i = 0; i < 2; ++i) {
        window.document()->markChanged();
        QVERIFY(!window.document()->fileChangedOnDisk());
        QVERIFY(window.save());
    }
    QCOMPARE(seen, QStringList());
}

QTEST_MAIN(TestChangedOnDisk)
#include "tst_changedondisk.moc"
