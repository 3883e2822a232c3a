// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's save path against the file system: a disk that fills up, a folder that is
// read-only even for root, a name that is not UTF-8, a target that is no regular file or
// a link, and a save that a signal ends. In every case a clear message, the original
// file as it was and nothing left beside it.
#include "pdfcore/pdfdocument.h"
#include "pdfcore/writetarget.h"

#include "support/filenodes.h"
#include "support/fileprobe.h"
#include "support/pdffixtures.h"
#include "support/scratchmount.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestHostileFs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveRefused_data();
    void saveRefused();
    void nameNotUtf8();
    void targetNotAFile_data();
    void targetNotAFile();
    void savedThroughLink();
    void writeProtectedIsTheCallersChoice();
    void interruptedSave_data();
    void interruptedSave();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_big;                 // 300 pages: its save takes long enough to be hit by a signal
    QByteArray m_original;         // the one-page file every case tries to replace
    ComPtr<PdfDocument> m_changed; // m_big with a background, not saved
    ComPtr<PdfDocument> m_small;   // the one-page file with a background, not saved
};

void TestHostileFs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_big = path(QStringLiteral("big.pdf"));
    QVERIFY(PdfFixtures::writeSimple(m_big, 300));
    QVERIFY(PdfFixtures::writeSimple(path(QStringLiteral("original.pdf")), 1));
    m_original = FileProbe::bytes(path(QStringLiteral("original.pdf")));
    m_changed = PdfDocument::openInMemory(m_big, QString(), nullptr, nullptr);
    QVERIFY(m_changed);
    BackgroundParams record;
    BackgroundConversion::setColor(record, 0, 0, 255);
    QCOMPARE(m_changed->addBackground(&record, {}, nullptr), S_OK);
    m_small = PdfDocument::openInMemory(path(QStringLiteral("original.pdf")), QString(), nullptr, nullptr);
    QVERIFY(m_small);
    QCOMPARE(m_small->addBackground(&record, {}, nullptr), S_OK);
}

void TestHostileFs::saveRefused_data()
{
    ScratchMount::addRefusalRows();
}

void TestHostileFs::saveRefused()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("mount-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    ScratchMount mount;
    if (!mount.holdOnly(folder, QStringLiteral("target.pdf"), m_original, readOnly))
        return;
    const QString target = QDir(folder).filePath(QStringLiteral("target.pdf"));
    const qint64 freeBefore = FileProbe::freeBytes(folder);

    QString error;
    QVERIFY(!m_changed->save(target, &error));
    QVERIFY2(error.contains(QLatin1String("target.pdf")) && error.contains(reason), qPrintable(error));
    QCOMPARE(FileProbe::bytes(target), m_original);
    QVERIFY2(FileProbe::rawEntries(folder) == QList<QByteArray>{"target.pdf"},
             FileProbe::rawEntries(folder).join(' ').constData());
    // No file without a name keeps the space either.
    QCOMPARE(FileProbe::freeBytes(folder), freeBefore);
    QVERIFY(m_changed->isModified());
    QCOMPARE(m_changed->filePath(), QFileInfo(m_big).absoluteFilePath());
}

void TestHostileFs::nameNotUtf8()
{
    // Qt reads such a name with U+FFFD in place of the bytes, which names another file:
    // the open is refused with the name as shown, and nothing is written anywhere.
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("latin1")));
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    const QByteArray raw = folder + "/caf\xe9.pdf";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, m_original.constData(), size_t(m_original.size())), ssize_t(m_original.size()));
    ::close(fd);
    const QString asQtSeesIt = QFile::decodeName(raw);
    QVERIFY(QFile::encodeName(asQtSeesIt) != raw);

    QString error;
    QVERIFY(!PdfDocument::open(asQtSeesIt, QString(), &error, nullptr));
    QVERIFY2(error.contains(QFileInfo(asQtSeesIt).fileName()) && error.contains(QLatin1String("not valid text")),
             qPrintable(error));
    QCOMPARE(FileProbe::rawEntries(QFile::decodeName(folder)), QList<QByteArray>{QByteArray("caf\xe9.pdf")});
    // The original, read back by its own bytes.
    const int check = ::open(raw.constData(), O_RDONLY);
    QVERIFY(check >= 0);
    QByteArray back(m_original.size() + 1, '\0');
    back.resize(int(::read(check, back.data(), size_t(back.size()))));
    ::close(check);
    ::unlink(raw.constData()); // QTemporaryDir cannot name it either
    QCOMPARE(back, m_original);
}

void TestHostileFs::targetNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fifo") << "fifo" << false << "FIFO";
    QTest::newRow("socket") << "socket" << false << "socket";
    QTest::newRow("folder") << "folder" << false << "folder";
    QTest::newRow("device") << "device" << false << "device";
    QTest::newRow("link to a device") << "device" << true << "device";
}

void TestHostileFs::targetNotAFile()
{
    // Save As onto something a rename would destroy: refused, the thing left as it was.
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("node-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(QDir().mkpath(folder));
    const QString node = QDir(folder).filePath(QStringLiteral("node"));
    QString why;
    if (!FileNodes::make(kind, node, &why)) {
        if (kind == QLatin1String("device"))
            QSKIP(qPrintable(QStringLiteral("making a device node needs root: %1").arg(why)));
        QFAIL(qPrintable(why));
    }
    const QString target = throughLink ? QDir(folder).filePath(QStringLiteral("link.pdf")) : node;
    if (throughLink)
        QVERIFY(QFile::link(QStringLiteral("node"), target));
    const QString before = FileNodes::describe(node);
    const QList<QByteArray> entries = FileProbe::rawEntries(folder);

    QString error;
    QVERIFY(!m_small->save(target, &error));
    QVERIFY2(error.contains(target) && error.contains(reason), qPrintable(error));
    QCOMPARE(FileNodes::describe(node), before);
    QCOMPARE(FileProbe::rawEntries(folder), entries);
    QVERIFY(m_small->isModified());
}

void TestHostileFs::savedThroughLink()
{
    // Saved onto a link, the file it names gets the new version with its permissions, the
    // link stays, and nothing is left beside either.
    const QString links = path(QStringLiteral("links"));
    const QString real = path(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(links) && QDir().mkpath(real));
    const QString realFile = QDir(real).filePath(QStringLiteral("file.pdf"));
    QVERIFY(FileProbe::write(realFile, m_original));
    QCOMPARE(::chmod(QFile::encodeName(realFile).constData(), 0600), 0);
    const QString link = QDir(links).filePath(QStringLiteral("link.pdf"));
    QVERIFY(QFile::link(QStringLiteral("../real/file.pdf"), link));

    QString error;
    QVERIFY2(m_small->save(link, &error), qPrintable(error));
    QCOMPARE(FileNodes::describe(link), QStringLiteral("link"));
    QVERIFY(FileProbe::bytes(realFile) != m_original);
    ComPtr<PdfDocument> saved = PdfDocument::open(realFile, QString(), &error, nullptr);
    QVERIFY2(saved, qPrintable(error));
    BackgroundParams found;
    QVERIFY(saved->hasBackground(&found, nullptr));
    struct stat info
    {};
    QCOMPARE(::stat(QFile::encodeName(realFile).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0600));
    QCOMPARE(FileProbe::rawEntries(links), QList<QByteArray>{"link.pdf"});
    QCOMPARE(FileProbe::rawEntries(real), QList<QByteArray>{"file.pdf"});
}

void TestHostileFs::writeProtectedIsTheCallersChoice()
{
    // The core tells a write-protected target apart, so that the editor can ask; asked or
    // not, a save it makes keeps the file's mode.
    const QString target = path(QStringLiteral("protected.pdf"));
    QVERIFY(FileProbe::write(target, m_original));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const WriteTarget found = WriteTarget::inspect(target);
    QVERIFY(found.isWriteProtected());
    QVERIFY2(found.writeProtection().contains(QLatin1String("mode 0444")), qPrintable(found.writeProtection()));
    QVERIFY(!WriteTarget::inspect(path(QStringLiteral("original.pdf"))).isWriteProtected());

    QString error;
    QVERIFY2(m_small->save(target, &error), qPrintable(error));
    QVERIFY(FileProbe::bytes(target) != m_original);
    struct stat info
    {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0444));
}

void TestHostileFs::interruptedSave_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGKILL") << SIGKILL;
}

void TestHostileFs::interruptedSave()
{
    QFETCH(int, signal);
    const QString folder = path(QStringLiteral("signal-%1").arg(signal));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("target.pdf"));
    QVERIFY(FileProbe::write(target, m_original));

    // Each child saves over and over until the signal ends it, at some point of a write;
    // three different moments.
    for (int delayMs : {90, 230, 410}) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            for (;;)
                m_changed->save(target, nullptr);
        }
        QTest::qWait(delayMs);
        QCOMPARE(kill(child, signal), 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == signal);

        // The original or a complete save, never a file cut short, and nothing else but,
        // for SIGKILL in the instant between naming and renaming, the complete file.
        const QString instant = FileProbe::killedInTheRenameInstant(folder, QStringLiteral("target.pdf"));
        if (signal == SIGKILL && !instant.isEmpty()) {
            QVERIFY(PdfDocument::open(instant, QString(), nullptr, nullptr));
            QVERIFY(QFile::remove(instant));
        }
        QVERIFY2(FileProbe::rawEntries(folder) == QList<QByteArray>{"target.pdf"},
                 FileProbe::rawEntries(folder).join(' ').constData());
        if (FileProbe::bytes(target) != m_original) {
            QString error;
            ComPtr<PdfDocument> saved = PdfDocument::open(target, QString(), &error, nullptr);
            QVERIFY2(saved, qPrintable(error));
            QCOMPARE(saved->pageCount(), 300);
        }
    }
}

QTEST_GUILESS_MAIN(TestHostileFs)
#include "tst_hostilefs.moc"
