// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of any depth on the real core: each step keeps what its change touched,
// and going back and forth gives the very pages of every state, compared on saved files.

#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfdocumentnotifier.h"

#include "record/backgroundparams.h"
#include "support/pdffixtures.h"
#include "support/renderercheck.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// What a reader sees of each page: its content, and the names its resources give the
// forms and graphics states it draws; and the catalog's optional content groups.
QStringList pagesOf(const QString &path, const char *password = nullptr)
{
    QStringList out;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData(), password);
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QString state;
            for (QPDFObjectHandle &stream : page.getPageContents()) {
                const std::shared_ptr<Buffer> data = stream.getStreamData();
                state += QString::fromLatin1(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
            }
            QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
            for (const char *category : {"/XObject", "/ExtGState"}) {
                QPDFObjectHandle names = resources.isDictionary() ? resources.getKey(category) : QPDFObjectHandle();
                if (names.isDictionary()) {
                    for (const std::string &name : names.getKeys())
                        state += QStringLiteral(" %1%2").arg(QLatin1String(category), QString::fromStdString(name));
                }
            }
            out << state;
        }
        QPDFObjectHandle groups = pdf.getRoot().getKey("/OCProperties");
        out << QStringLiteral("groups %1").arg(groups.isDictionary() ? groups.getKey("/OCGs").getArrayNItems() : -1);
    } catch (const std::exception &e) {
        out << QString::fromLocal8Bit(e.what());
    }
    return out;
}

// The first XObject a page draws that is not a stream (a form or an image emptied while
// still in use), as "page N /Name"; empty when every one, in forms too, is whole.
QString brokenXObject(const QString &path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    std::function<QString(QPDFObjectHandle, const QString &)> check = [&](QPDFObjectHandle resources,
                                                                          const QString &where) {
        QPDFObjectHandle names = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
        if (!names.isDictionary())
            return QString();
        for (const std::string &name : names.getKeys()) {
            QPDFObjectHandle xobject = names.getKey(name);
            const QString at = where + QLatin1Char(' ') + QString::fromStdString(name);
            if (!xobject.isStream())
                return at;
            const QString inner = check(xobject.getDict().getKey("/Resources"), at);
            if (!inner.isEmpty())
                return inner;
        }
        return QString();
    };
    int number = 0;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        const QString broken =
            check(page.getObjectHandle().getKey("/Resources"), QStringLiteral("page %1").arg(++number));
        if (!broken.isEmpty())
            return broken;
    }
    return QString();
}

// The one colour of the picture a cycle of oldStepsGoWithinTheBound adds.
quint32 pictureArgb(int cycle)
{
    return 0xFF000000u | quint32(cycle * 40);
}

// Objects the document holds that are not null: what it keeps in memory besides the
// table of object numbers.
int liveObjects(PdfDocument *doc)
{
    std::lock_guard lock(doc->mutex());
    int live = 0;
    for (QPDFObjectHandle &object : doc->qpdf().getAllObjects())
        live += object.isNull() ? 0 : 1;
    return live;
}

void setColour(BackgroundParams &record, float r, float g, float b, float opacity = 1.0f)
{
    record.red = r;
    record.green = g;
    record.blue = b;
    record.opacity = opacity;
}

} // namespace

class TestUndoHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void twentyStepsBackAndForth();
    void savedStateAndModifiedFlag();
    void stepsAndTheWayForward();
    void oldStepsGoWithinTheBound();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Saves the document to a new file and returns its path.
    QString saved(PdfDocument *doc, const QString &name);

    QTemporaryDir m_dir;
};

void TestUndoHistory::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PdfFixtures::writeSimple(path("plain.pdf"), 4));
    QVERIFY(PdfFixtures::writeForeignColorBackground(path("foreign.pdf"), 4, 0.0, 0.5, 1.0, 0.8, QByteArray()));
    QVERIFY(PdfFixtures::writeEncrypted(path("plain.pdf"), path("user.pdf"), "user", "owner", true));
}

QString TestUndoHistory::saved(PdfDocument *doc, const QString &name)
{
    const QString file = path(name);
    QString error;
    if (!doc->save(file, &error))
        qWarning("save %s: %s", qPrintable(name), qPrintable(error));
    return file;
}

void TestUndoHistory::twentyStepsBackAndForth()
{
    // A file with another tool's background, so that updates also rewrite page content.
    ComPtr<PdfDocument> doc = PdfDocument::open(path("foreign.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QString original = saved(doc.get(), "state-0.pdf");
    const qint64 originalSize = QFileInfo(original).size();

    // Twenty changes of every kind, on all pages and on some.
    const QVector<std::function<bool(PdfDocument *)>> changes{
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 1, 0, 0);
            return d->updateBackground(&r, {}, nullptr) == S_OK;
        },
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 0, 1, 0, 0.5f);
            return d->addBackground(&r, {1, 3}, nullptr) == S_OK;
        },
        [](PdfDocument *d) {
            std::vector<int32_t> out;
            return d->deleteBackground(nullptr, {0}, out, nullptr);
        },
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 0, 0, 1);
            r.rotation = 30;
            r.scale = -0.5f;
            return d->updateBackground(&r, {}, nullptr) == S_OK;
        },
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 1, 1, 1);
            r.sourceType = 1;
            const QVector<quint32> pixels(16, 0xFF336699u);
            if (d->attachPicture(&r, 4, 4, reinterpret_cast<const unsigned char *>(pixels.constData())) != S_OK)
                return false;
            const bool done = d->addBackground(&r, {2}, nullptr) == S_OK;
            d->releasePicture(&r);
            return done;
        },
    };
    QStringList states{pagesOf(original).join('\n')};
    for (int i = 1; i <= 20; ++i) {
        doc->notifyBackgroundChangeStarting(true);
        QVERIFY2(changes[(i - 1) % changes.size()](doc.get()), qPrintable(QStringLiteral("change %1").arg(i)));
        states << pagesOf(saved(doc.get(), QStringLiteral("state-%1.pdf").arg(i))).join('\n');
        QVERIFY(states[i] != states[i - 1]);
    }

    for (int i = 19; i >= 0; --i) {
        QVERIFY(doc->undo());
        QCOMPARE(pagesOf(saved(doc.get(), QStringLiteral("undone-%1.pdf").arg(i))).join('\n'), states[i]);
    }
    QVERIFY(!doc->canUndo());
    QVERIFY(!doc->undo());
    // Back at the start, nothing any step made is written.
    QCOMPARE(QFileInfo(path("undone-0.pdf")).size(), originalSize);
    QVERIFY(PdfFixtures::qpdfCheck(path("undone-0.pdf")));

    for (int i = 1; i <= 20; ++i) {
        QVERIFY(doc->redo());
        QCOMPARE(pagesOf(saved(doc.get(), QStringLiteral("redone-%1.pdf").arg(i))).join('\n'), states[i]);
    }
    QVERIFY(!doc->canRedo());
    QVERIFY(PdfFixtures::qpdfCheck(path("redone-20.pdf")));
    // Steps keep what changes touched, not copies of the document.
    QVERIFY(doc->undoHeldBytes() > 0);
}

void TestUndoHistory::savedStateAndModifiedFlag()
{
    ComPtr<PdfDocument> doc = PdfDocument::open(path("user.pdf"), "user", nullptr, nullptr);
    QVERIFY(doc);
    QSignalSpy modified(doc->notifier(), &PdfDocumentNotifier::modifiedChanged);
    QSignalSpy pages(doc->notifier(), &PdfDocumentNotifier::pagesChanged);
    BackgroundParams red, blue;
    setColour(red, 1, 0, 0);
    setColour(blue, 0, 0, 1);
    doc->notifyBackgroundChangeStarting(true);
    QCOMPARE(doc->addBackground(&red, {}, nullptr), S_OK);
    QVERIFY(doc->isModified());
    const quint64 revision = doc->revision();
    QVERIFY(doc->undo());
    QVERIFY(!doc->isModified());
    QVERIFY(doc->revision() > revision);
    QCOMPARE(pages.count(), 1);
    QVERIFY(doc->redo());
    QVERIFY(doc->isModified());

    // Saved after the first change: that state, not the opened one, is unmodified now.
    saved(doc.get(), "first.pdf");
    doc->notifyBackgroundChangeStarting(true);
    QCOMPARE(doc->updateBackground(&blue, {}, nullptr), S_OK);
    QVERIFY(doc->isModified());
    QVERIFY(doc->undo());
    QVERIFY(!doc->isModified());
    QVERIFY(doc->undo());
    QVERIFY(doc->isModified());
    modified.clear();
    QVERIFY(doc->redo());
    QVERIFY(!doc->isModified());
    QCOMPARE(modified.count(), 1);

    // An undone state keeps the file's encryption and rights.
    QVERIFY(doc->undo());
    QCOMPARE(doc->permissionMode(), 2);
    const QString undone = saved(doc.get(), "undone-encrypted.pdf");
    QVERIFY(!PdfDocument::open(undone, QString(), nullptr, nullptr));
    QVERIFY(PdfDocument::open(undone, "user", nullptr, nullptr));
    QCOMPARE(pagesOf(undone, "user"), pagesOf(path("plain.pdf")));
}

void TestUndoHistory::stepsAndTheWayForward()
{
    ComPtr<PdfDocument> doc = PdfDocument::open(path("plain.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QStringList original = pagesOf(path("plain.pdf"));
    BackgroundParams red, green, blue;
    setColour(red, 1, 0, 0);
    setColour(green, 0, 1, 0);
    setColour(blue, 0, 0, 1);

    // Two changes after one start are one step; a change that does nothing adds none.
    doc->notifyBackgroundChangeStarting(true);
    QCOMPARE(doc->addBackground(&red, {0}, nullptr), S_OK);
    QCOMPARE(doc->addBackground(&green, {1}, nullptr), S_OK);
    doc->notifyBackgroundChangeStarting(true);
    std::vector<int32_t> none;
    QVERIFY(!doc->deleteBackground(nullptr, {3}, none, nullptr));
    QVERIFY(doc->undo());
    QVERIFY(!doc->canUndo());
    QCOMPARE(pagesOf(saved(doc.get(), "one-step.pdf")), original);

    // A new change ends the way forward, and what the undone step made is written nowhere.
    QVERIFY(doc->redo());
    QVERIFY(doc->undo());
    QVERIFY(doc->canRedo());
    doc->notifyBackgroundChangeStarting(true);
    QVERIFY(!doc->canRedo());
    QCOMPARE(doc->addBackground(&blue, {2}, nullptr), S_OK);
    QVERIFY(!doc->redo());
    QVERIFY(doc->undo());
    QCOMPARE(pagesOf(saved(doc.get(), "after-new.pdf")), original);
    ComPtr<PdfDocument> fresh = PdfDocument::open(path("plain.pdf"), QString(), nullptr, nullptr);
    QCOMPARE(QFileInfo(path("after-new.pdf")).size(), QFileInfo(saved(fresh.get(), "fresh.pdf")).size());
}

void TestUndoHistory::oldStepsGoWithinTheBound()
{
    ComPtr<PdfDocument> doc = PdfDocument::open(path("plain.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    // Every step beyond the newest four goes at once. Four, against three steps a cycle:
    // the oldest step kept is a delete whose undo needs what steps that went made.
    doc->setUndoLimit(1, 4);
    QStringList states{pagesOf(path("plain.pdf")).join('\n')};
    auto change = [&](const std::function<bool()> &make) {
        doc->notifyBackgroundChangeStarting(true);
        if (!make())
            return false;
        states << pagesOf(saved(doc.get(), QStringLiteral("state-%1.pdf").arg(states.size()))).join('\n');
        return true;
    };
    // A cycle as an editor makes it: a picture added, updated keeping the stored picture
    // (an object an older step made, painted again), deleted, the delete undone and redone.
    auto cycle = [&](int index) {
        BackgroundParams picture;
        picture.sourceType = 1;
        const QVector<quint32> pixels(16, pictureArgb(index));
        if (doc->attachPicture(&picture, 4, 4, reinterpret_cast<const unsigned char *>(pixels.constData())) != S_OK)
            return QStringLiteral("attach");
        const bool added = change([&] { return doc->addBackground(&picture, {}, nullptr) == S_OK; });
        doc->releasePicture(&picture);
        BackgroundParams found;
        if (!added || !doc->hasBackground(&found, nullptr) || !found.imageData)
            return QStringLiteral("add and find");
        found.opacity = 0.5f;
        const bool updated = change([&] { return doc->updateBackground(&found, {}, nullptr) == S_OK; });
        doc->releasePicture(&found);
        const QString broken = brokenXObject(path(QStringLiteral("state-%1.pdf").arg(states.size() - 1)));
        if (!updated || !broken.isEmpty())
            return QStringLiteral("update: %1").arg(broken);
        std::vector<int32_t> out;
        if (!change([&] { return doc->deleteBackground(nullptr, {}, out, nullptr); }))
            return QStringLiteral("delete");
        if (!doc->undo() || !doc->redo())
            return QStringLiteral("undo, redo");
        return QString();
    };

    for (int i = 0; i < 4; ++i)
        QCOMPARE(cycle(i), QString());
    const int warm = liveObjects(doc.get());
    for (int i = 4; i < 12; ++i)
        QCOMPARE(cycle(i), QString());
    // What the steps that went made and held is given back, not kept in the document.
    QCOMPARE(liveObjects(doc.get()), warm);

    // The newest four steps still go back, to the very pages of their states, pictures
    // whole; no further.
    const int last = states.size() - 1;
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(doc->undo());
        const QString undone = saved(doc.get(), QStringLiteral("undone-%1.pdf").arg(i));
        QCOMPARE(pagesOf(undone).join('\n'), states[last - i]);
        QCOMPARE(brokenXObject(undone), QString());
        QVERIFY(PdfFixtures::qpdfCheck(undone));
    }
    // Four steps back, the page shows the last cycle but one's picture, updated to half
    // opacity: objects that only the oldest step kept held. Every reader must draw it.
    const QColor picture = QColor::fromRgb(pictureArgb(10));
    const QColor halfOverWhite((picture.red() + 255) / 2, (picture.green() + 255) / 2, (picture.blue() + 255) / 2);
    QCOMPARE(RendererCheck::mismatches(path("undone-4.pdf"), 1, {{QPointF(0.5, 0.5), halfOverWhite, "picture"}}),
             QString());
    QVERIFY(!doc->canUndo());
    for (int i = 1; i <= 4; ++i)
        QVERIFY(doc->redo());
    QCOMPARE(pagesOf(saved(doc.get(), "redone.pdf")).join('\n'), states[last]);

    // With the step gone that led back to the opened file, undoing all there is leaves
    // the document modified.
    ComPtr<PdfDocument> fresh = PdfDocument::open(path("plain.pdf"), QString(), nullptr, nullptr);
    fresh->setUndoLimit(1, 1);
    BackgroundParams red, blue;
    setColour(red, 1, 0, 0);
    setColour(blue, 0, 0, 1);
    fresh->notifyBackgroundChangeStarting(true);
    QCOMPARE(fresh->addBackground(&red, {}, nullptr), S_OK);
    fresh->notifyBackgroundChangeStarting(true);
    QCOMPARE(fresh->updateBackground(&blue, {}, nullptr), S_OK);
    QVERIFY(fresh->undo());
    QVERIFY(!fresh->canUndo());
    QVERIFY(fresh->isModified());
}

QTEST_MAIN(TestUndoHistory)
#include "tst_undohistory.moc"
