// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo in the editor go back and forth through every change, not one:
// the pages after each step, saved, are those of the state it returns to.

#include "editortesthost.h"

#include "app/editorwindow.h"
#include "app/pageview.h"
#include "record/backgroundparams.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Makes five background changes to a copy of the sample, then walks back and forward through them
// with the keyboard shortcuts. After each step the document is saved under a new name and its page
// contents are compared with those recorded when that state was first reached. The window is built
// on the host's core, so the host starts first and stops last.
class TestUndoDepth : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void undoAndRedoEveryChange();

private:
    QVector<QByteArray> savedPages(const QString &name);

    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
};

void TestUndoDepth::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
}

void TestUndoDepth::cleanupTestCase()
{
    m_window.reset();
    m_host.stop();
}

QVector<QByteArray> TestUndoDepth::savedPages(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // A failed save gives an empty list, which cannot match a state that has pages.
    if (!m_window->document()->save(path, nullptr))
        return {};
    return PdfFixtures::pageContents(path);
}

void TestUndoDepth::undoAndRedoEveryChange()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    // QFile::copy carries the source's permissions over, so a read-only sample would give a
    // read-only copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(path));
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("undoAction"));
    auto *redo = m_window->findChild<QAction *>(QStringLiteral("redoAction"));
    QVERIFY(undo && redo);

    // Five changes as the plug-in makes them: a step started, then the change.
    const int depth = 5;
    // states[0] holds the pages as opened and states[i] those after change i, six entries in all.
    QVector<QVector<QByteArray>> states{PdfFixtures::pageContents(path)};
    for (int i = 1; i <= depth; ++i) {
        PdfDocument *doc = m_window->document();
        doc->notifyBackgroundChangeStarting(true);
        BackgroundParams record;
        // Red runs from 0.2 to 1.0 and rotation from 10 to 50, so no two records are alike and a
        // skipped step shows up as a mismatch.
        record.red = 0.2f * i;
        record.rotation = 10 * i;
        QCOMPARE(doc->updateBackground(&record, {}, nullptr), S_OK);
        states << savedPages(QStringLiteral("changed-%1.pdf").arg(i));
    }
    QTRY_VERIFY(undo->isEnabled());

    // Five undos: the first returns to states[4], the last to states[0].
    for (int i = depth - 1; i >= 0; --i) {
        QVERIFY2(undo->isEnabled(), qPrintable(QStringLiteral("undo to state %1").arg(i)));
        QTest::keySequence(m_window.get(), QKeySequence::Undo);
        QCOMPARE(savedPages(QStringLiteral("undone-%1.pdf").arg(i)), states[i]);
    }
    // Undo runs out after exactly five steps, so the saves in between have added none.
    QVERIFY(!undo->isEnabled());
    for (int i = 1; i <= depth; ++i) {
        QVERIFY2(redo->isEnabled(), qPrintable(QStringLiteral("redo to state %1").arg(i)));
        QTest::keySequence(m_window.get(), QKeySequence::Redo);
        QCOMPARE(savedPages(QStringLiteral("redone-%1.pdf").arg(i)), states[i]);
    }
    QVERIFY(!redo->isEnabled());
    // Lets drawing finish before cleanupTestCase destroys the window.
    QTRY_VERIFY(m_window->pageView()->isRenderingIdle());
}

QTEST_MAIN(TestUndoDepth)
#include "tst_undodepth.moc"
