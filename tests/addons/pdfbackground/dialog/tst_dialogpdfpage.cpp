// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog with a page of a PDF file as its source: the File source takes a
// PDF, a page field beside the path picks its page, the preview and OK hand that page to
// the core, and what the core refuses is told (a page out of range next to the field).

#include "dialog/kxpdfbackgrounddlg.h"
#include "record/backgroundparams.h"

#include "dialogtesthost.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestDialogPdfPage : public DialogTestHost
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpHost();
        m_document->answersPictureSources = true;
    }
    void cleanup() { tearDownHost(); }

    void pageFieldPicksThePage()
    {
        auto dialog = makeDialog();
        QSpinBox *page = child<QSpinBox>(dialog.get(), "pdfPageSpinBox");
        QVERIFY(!page->isVisible());
        choose(dialog.get(), letterhead());
        QVERIFY(page->isVisible());
        QCOMPARE(page->value(), 1);
        QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), letterhead());
        QCOMPARE(m_document->lastPdfPath, letterhead());
        QCOMPARE(m_document->lastPdfPage, 1);
        QCOMPARE(dialog->ownRecord().sourceType, 2u);

        page->setValue(3);
        QVERIFY(settled(dialog.get()));
        QCOMPARE(m_document->lastPdfPage, 3);

        // A picture chosen after it puts the field away.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(m_files.filePath("photo.png")));
        choose(dialog.get(), m_files.filePath("photo.png"));
        QVERIFY(!page->isVisible());
        QCOMPARE(dialog->ownRecord().sourceType, 1u);
    }

    void okAppliesThePage()
    {
        auto dialog = makeDialog();
        choose(dialog.get(), letterhead());
        child<QSpinBox>(dialog.get(), "pdfPageSpinBox")->setValue(2);
        QVERIFY(settled(dialog.get()));
        m_document->clearCalls();
        child<QPushButton>(dialog.get(), "btnOk")->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(m_document->callCount("addBackground"), 1);
        QCOMPARE(m_document->lastPdfPage, 2);
        QCOMPARE(dialog->ownRecord().sourceType, 2u);
    }

    void pageOutOfRangeShowsNextToTheField()
    {
        auto dialog = makeDialog();
        choose(dialog.get(), letterhead());
        // The recording core refuses every page now: page 1 was taken at the choice.
        m_document->pdfPageStatus = E_BOUNDS;
        QSpinBox *page = child<QSpinBox>(dialog.get(), "pdfPageSpinBox");
        QLabel *error = child<QLabel>(dialog.get(), "pdfPageErrorLabel");
        page->setValue(9);
        QVERIFY(settled(dialog.get()));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("The file has no page 9."));

        child<QPushButton>(dialog.get(), "btnOk")->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_document->callCount("notifyBackgroundChangeStarting"), 0);
        QVERIFY(m_dialogs->prompts.isEmpty());

        // A page the file has puts the message away, and OK goes through.
        m_document->pdfPageStatus = S_OK;
        page->setValue(1);
        QVERIFY(settled(dialog.get()));
        QVERIFY(!error->isVisible());
        child<QPushButton>(dialog.get(), "btnOk")->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(m_document->callCount("addBackground"), 1);
    }

    // An update that keeps the found page (the "current image") keeps it as a PDF page.
    void updateKeepsTheFoundPage()
    {
        int handle = 0;
        BackgroundParams existing;
        existing.sourceType = 2;
        existing.imageData = &handle;
        auto dialog = std::make_unique<KxPdfBackGroundDlg>(nullptr, UpdateMode, &existing);
        dialog->show();
        QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), QStringLiteral("<Current Image>"));
        child<QSpinBox>(dialog.get(), "transSpinBox")->setValue(40);
        QVERIFY(settled(dialog.get()));
        child<QPushButton>(dialog.get(), "btnOk")->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(m_document->callCount("updateBackground"), 1);
        QCOMPARE(m_document->callCount("attachPdfPage"), 0);
        QCOMPARE(existing.sourceType, 2u);
        QCOMPARE(existing.opacity, 0.4f);
        existing.imageData = nullptr;
    }

    // Update mode with a found PDF page: the page field shows its page. Kept, the found
    // background goes to the core as found (its stored forms, no file needed); changed,
    // that page of the same file when the file is still there and takes it. Whatever is
    // refused is shown above the field, stops OK, and the found page still goes through.
    void updateWithTheFoundPage_data()
    {
        QTest::addColumn<uint>("mapping");
        QTest::addColumn<QString>("file");    // "there", "gone" or "folder"
        QTest::addColumn<int>("status");      // what the core answers for another page
        QTest::addColumn<int>("page");        // typed into the field; 0 leaves it
        QTest::addColumn<QString>("refusal"); // shown above the field; empty when taken
        const int kept = 0;
        QTest::newRow("found page kept") << 0u << "there" << int(S_OK) << kept << "";
        QTest::newRow("found page kept, file gone") << 0u << "gone" << int(S_OK) << kept << "";
        QTest::newRow("another page") << 0u << "there" << int(S_OK) << 5 << "";
        QTest::newRow("out of range") << 0u << "there" << int(E_BOUNDS) << 9 << "The file has no page 9.";
        QTest::newRow("source gone") << 0u << "gone" << int(S_OK) << 5 << "File gone: only page 3 can be kept.";
        QTest::newRow("source a folder now")
            << 0u << "folder" << int(S_OK) << 5 << "File gone: only page 3 can be kept.";
        QTest::newRow("source refused") << 0u << "there" << int(E_ACCESSDENIED) << 5
                                        << "The PDF file is protected by a password.";
        QTest::newRow("cycling pages") << 1u << "there" << int(S_OK) << kept << "";
        QTest::newRow("last page repeated") << 2u << "there" << int(S_OK) << kept << "";
    }
    void updateWithTheFoundPage()
    {
        QFETCH(uint, mapping);
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(int, page);
        QFETCH(QString, refusal);
        QTemporaryDir row;
        const QString source = row.filePath("stationery.pdf");
        if (file == "there")
            QVERIFY(QFile::copy(letterhead(), source));
        else if (file == "folder")
            QVERIFY(QDir().mkpath(source));
        // What the find read back from the document: page 3 of the file.
        m_document->lastPdfPath = source;
        m_document->lastPdfPage = 3;
        m_document->lastPdfMapping = mapping;
        int handle = 0;
        BackgroundParams existing;
        existing.sourceType = 2;
        existing.imageData = &handle;
        const BackgroundParams *applied = nullptr;
        m_document->onUpdateBackground = [&applied](BackgroundParams *record, const std::vector<int32_t> &) {
            applied = record;
            return S_OK;
        };
        auto dialog = std::make_unique<KxPdfBackGroundDlg>(nullptr, UpdateMode, &existing);
        dialog->show();
        QVERIFY(settled(dialog.get()));
        QSpinBox *field = child<QSpinBox>(dialog.get(), "pdfPageSpinBox");
        QLabel *error = child<QLabel>(dialog.get(), "pdfPageErrorLabel");
        QPushButton *ok = child<QPushButton>(dialog.get(), "btnOk");
        QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), QStringLiteral("<Current Image>"));
        // A cycle or a repeated last page has no one page to show.
        QCOMPARE(field->isVisible(), mapping == 0);
        if (mapping == 0)
            QCOMPARE(field->value(), 3);
        QCOMPARE(m_document->callCount("attachPdfPage"), 0);

        m_document->pdfPageStatus = status;
        if (page) {
            field->setValue(page);
            QVERIFY(settled(dialog.get()));
        }
        QCOMPARE(error->isVisible(), !refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(error->text(), refusal);
            QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), QStringLiteral("<Current Image>"));
            QVERIFY(field->isVisible());
            QVERIFY(m_dialogs->prompts.isEmpty());
            ok->click();
            QVERIFY(dialog->isVisible());
            QCOMPARE(m_document->callCount("notifyBackgroundChangeStarting"), 0);
            // Back to the found page: the message goes, and OK keeps what was found.
            field->setValue(3);
            QVERIFY(settled(dialog.get()));
            QVERIFY(!error->isVisible());
        }
        const bool changed = page && refusal.isEmpty();
        if (changed) {
            QCOMPARE(m_document->lastPdfPath, source);
            QCOMPARE(m_document->lastPdfPage, page);
        }
        const int attachesBefore = m_document->callCount("attachPdfPage");
        ok->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(m_document->callCount("updateBackground"), 1);
        QCOMPARE(applied, changed ? &dialog->ownRecord() : &existing);
        QCOMPARE(applied->sourceType, 2u);
        QCOMPARE(existing.imageData, static_cast<void *>(&handle));
        if (!changed)
            QCOMPARE(m_document->callCount("attachPdfPage"), attachesBefore);
        existing.imageData = nullptr;
    }

    // A PDF file the core refuses is tried before the earlier choice goes: the prompt
    // names it and says why, and the picture chosen before stays with its path.
    void refusedFileKeepsTheEarlierChoice_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("password") << int(E_ACCESSDENIED)
                                  << "\"letterhead.pdf\" cannot be used: The PDF file is protected by a password.";
        QTest::newRow("damaged") << int(E_INVALIDARG)
                                 << "\"letterhead.pdf\" cannot be used: The PDF file cannot be used.";
        QTest::newRow("no pages") << int(E_BOUNDS) << "\"letterhead.pdf\" cannot be used: The file has no page 1.";
    }
    void refusedFileKeepsTheEarlierChoice()
    {
        QFETCH(int, status);
        QFETCH(QString, prompt);
        auto dialog = makeDialog();
        const QString photo = picture("photo.png");
        choose(dialog.get(), photo);
        QVERIFY(dialog->picture());
        m_document->pdfPageStatus = status;
        choose(dialog.get(), letterhead());
        QCOMPARE(m_dialogs->prompts.size(), 1);
        QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")), prompt);
        QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), photo);
        QVERIFY(!child<QSpinBox>(dialog.get(), "pdfPageSpinBox")->isVisible());
        QVERIFY(dialog->picture());
        QCOMPARE(dialog->picture()->size(), QSize(8, 8));
        QCOMPARE(collected(dialog.get()).sourceType, 1u);
    }

    // What a chosen file is goes by its content, and only a plain file is read at all: a
    // pipe (here with a writer that says "%PDF-") is refused without a read that could
    // block, a picture with "%PDF-" in a text chunk is a picture, and a header counts at
    // the start only, after white space. A refusal keeps the earlier choice.
    void choiceGoesByContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uint>("sourceType"); // 0: refused
        QTest::addColumn<QString>("prompt");
        QTest::newRow("pipe saying %PDF-")
            << "pipe" << 0u << "\"chosen\" is not a plain file (a folder, a device or a pipe).";
        QTest::newRow("folder") << "folder" << 0u << "\"chosen\" is not a plain file (a folder, a device or a pipe).";
        QTest::newRow("PNG with %PDF- in a text chunk") << "png with text" << 1u << "";
        QTest::newRow("PDF after white space") << "spaced pdf" << 2u << "";
        QTest::newRow("%PDF- after other bytes")
            << "late header" << 0u << "\"chosen\" is not a picture that can be read.";
    }
    void choiceGoesByContent()
    {
        QFETCH(QString, kind);
        QFETCH(uint, sourceType);
        QFETCH(QString, prompt);
        QTemporaryDir row;
        const QString path = row.filePath("chosen");
        int writer = -1;
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Without a writer an open blocks; with one, a read waits for more. Nearly a
            // full pipe waits, so that a buffered reader of the first kilobyte comes back
            // (and says "PDF") instead of hanging the test.
            writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(writer >= 0);
            const QByteArray head = QByteArray("%PDF-1.7\n") + QByteArray(60000, '%');
            QCOMPARE(::write(writer, head.constData(), size_t(head.size())), ssize_t(head.size()));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "png with text") {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            image.setText(QStringLiteral("Comment"), QStringLiteral("%PDF-1.7 is what this is not"));
            QVERIFY(image.save(path, "PNG"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == "spaced pdf" ? "\r\n \t%PDF-1.7\n" : "garbage %PDF-1.7\n");
        }
        auto dialog = makeDialog();
        const QString earlier = picture("earlier.png");
        choose(dialog.get(), earlier);
        m_dialogs->prompts.clear();
        choose(dialog.get(), path);
        if (writer >= 0)
            ::close(writer);
        auto *shown = child<QLineEdit>(dialog.get(), "filePathLineEdit");
        if (sourceType == 0) {
            QCOMPARE(m_dialogs->prompts.size(), 1);
            QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")), prompt);
            QCOMPARE(shown->text(), earlier);
            QVERIFY(dialog->picture());
            QCOMPARE(collected(dialog.get()).sourceType, 1u);
            return;
        }
        QVERIFY(m_dialogs->prompts.isEmpty());
        QCOMPARE(shown->text(), path);
        QCOMPARE(collected(dialog.get()).sourceType, sourceType);
        QCOMPARE(child<QSpinBox>(dialog.get(), "pdfPageSpinBox")->isVisible(), sourceType == 2);
    }

private:
    std::unique_ptr<KxPdfBackGroundDlg> makeDialog()
    {
        auto dialog = std::make_unique<KxPdfBackGroundDlg>(nullptr, AddMode, nullptr);
        dialog->show();
        return dialog;
    }
    // Picks `path` through the File source's open-file request and waits for the preview.
    void choose(KxPdfBackGroundDlg *dialog, const QString &path)
    {
        child<QRadioButton>(dialog, "picRadioBtn")->setChecked(true);
        m_dialogs->chosenFiles.enqueue(path);
        child<QPushButton>(dialog, "browsePushBth")->click();
        QVERIFY(settled(dialog));
    }
    // A file that is a PDF by its first bytes; the recording core never reads further.
    QString letterhead()
    {
        const QString path = m_files.filePath("letterhead.pdf");
        QFile file(path);
        if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n") < 0))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // An 8 x 8 red PNG picture of that name.
    QString picture(const char *name)
    {
        const QString path = m_files.filePath(QString::fromLatin1(name));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QTemporaryDir m_files;
};

QTEST_MAIN(TestDialogPdfPage)
#include "tst_dialogpdfpage.moc"
