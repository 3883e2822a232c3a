// SPDX-License-Identifier: GPL-3.0-or-later
// Adding and then updating a background as a user does it from the ribbon: the real
// editor window, the real core and plug-in, the host's real windows (the open-file
// dialog included), saving, and the saved file checked by qpdf and drawn by pdftoppm, MuPDF and Ghostscript.

#include "editortesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/pageview.h"
#include "app/pluginloader.h"

#include "dialog/kxpdfbackgrounddlg.h"
#include "record/backgroundparams.h"
#include "picture/pictureacceptance.h"
#include "interfaces/ipdfbackgroundsources.h"
#include "dialogs/kdialogservice.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfrender/pdfcoreapplication.h"
#include "pdfcore/pdfdocument.h"
#include "shell/kcolorcombobox.h"
#include "shell/kxapplication.h"
#include "support/letterheadfixture.h"
#include "support/modaldialogwatcher.h"
#include "support/pdffixtures.h"
#include "support/picturefixtures.h"
#include "support/renderercheck.h"
#include "support/testhostconfig.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using PixelTest = std::function<bool(const QColor &)>;

int countPixels(const QImage &image, const PixelTest &test, const QRect &area = QRect())
{
    const QRect rect = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// Pixels of `area` that differ between two drawings of the same page.
int changedPixels(const QImage &before, const QImage &after, const QRect &area)
{
    if (before.size() != after.size())
        return -1;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) > 40 || qAbs(a.green() - b.green()) > 40 || qAbs(a.blue() - b.blue()) > 40)
                ++count;
        }
    }
    return count;
}

// Where a picture placed at the bottom right lies: below the sample's figure, right half.
QRect lowerRight(const QImage &image)
{
    return QRect(image.width() / 2, image.height() * 63 / 100, image.width() - image.width() / 2,
                 image.height() - image.height() * 63 / 100);
}

// Mean x of the pixels of `area` that pass, -1 without any.
double meanX(const QImage &image, const PixelTest &test, const QRect &area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y))) {
                sum += x;
                ++count;
            }
        }
    }
    return count ? sum / count : -1;
}

// The middle of the pixels of `area` that pass, as fractions of the image; null without any.
QPointF centreOf(const QImage &image, const PixelTest &test, const QRect &area)
{
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y))) {
                sx += x;
                sy += y;
                ++count;
            }
        }
    }
    if (!count)
        return QPointF();
    return QPointF((sx / count + 0.5) / image.width(), (sy / count + 0.5) / image.height());
}

// MuPDF and Ghostscript must show what poppler drew (`drawnByPoppler`) at each point
// (fractions of the page); empty when they do, otherwise what differs.
QString otherReadersDisagree(const QString &path, int page, const QImage &drawnByPoppler,
                             const QVector<QPointF> &points)
{
    QVector<RendererCheck::Sample> samples;
    for (const QPointF &where : points)
        samples.append({where, RendererCheck::colorAt(drawnByPoppler, where), QStringLiteral("as poppler draws it")});
    return RendererCheck::mismatches(path, page, samples,
                                     {RendererCheck::Renderer::MuPdf, RendererCheck::Renderer::Ghostscript}, 50);
}

// The chosen green at half opacity over white paper.
const PixelTest greenish = [](const QColor &c) {
    return qAbs(c.red() - 128) < 20 && qAbs(c.green() - 208) < 20 && qAbs(c.blue() - 128) < 20;
};
const PixelTest reddish = [](const QColor &c) { return c.red() - c.green() > 70 && c.red() - c.blue() > 70; };
const PixelTest bluish = [](const QColor &c) { return c.blue() - c.red() > 70 && c.blue() - c.green() > 70; };
const PixelTest ink = [](const QColor &c) { return std::max({c.red(), c.green(), c.blue()}) < 60; };

} // namespace

class TestAddUpdateFlows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void addThenUpdateFromTheRibbon();
    void pictureBoundMatchesTheCore();
    void jpegPickedInTheDialogIsSavedByteForByte();
    void letterheadPickedInTheDialogIsSavedAndFoundAgain();
    void refusedPictureIsToldByName_data();
    void refusedPictureIsToldByName();

private:
    // Picks `picture` as the source through the host's own file dialog, as a user would.
    static bool choosePicture(QWidget *dialog, const QString &picture);
    // Opens a copy of the sample in a new editor window; its path.
    QString openSample(const QString &name);
    // Clicks the ribbon entry and hands the settings dialog to `drive` once it is shown;
    // returns when no window of the flow is left.
    bool runDialog(const QString &entry, const std::function<void(QWidget *)> &drive);
    static bool settled(QWidget *dialog);
    static QImage preview(QWidget *dialog);
    QImage pageViewFirstPage();
    // Page `page` (1-based) of the PDF at `path`, drawn by pdftoppm at 50 dpi.
    QImage drawn(const QString &path, int page);
    void checkWithQpdf(const QString &path);

    TestHostConfig m_config;
    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
};

void TestAddUpdateFlows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // As the editor starts: the prompts carry this name.
    QGuiApplication::setApplicationDisplayName(EditorWindow::displayName());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
}

void TestAddUpdateFlows::cleanupTestCase()
{
    m_window.reset();
    m_host.stop();
}

bool TestAddUpdateFlows::settled(QWidget *dialog)
{
    QElapsedTimer waited;
    waited.start();
    auto done = [dialog] {
        return dialog->property("previewIdle").toBool() && !dialog->property("previewPending").toBool();
    };
    while (!done() && waited.elapsed() < 10000)
        QTest::qWait(10);
    QTest::qWait(20);
    return done();
}

QImage TestAddUpdateFlows::preview(QWidget *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("previewLable"))->pixmap(Qt::ReturnByValue).toImage();
}

QImage TestAddUpdateFlows::pageViewFirstPage()
{
    PageView *view = m_window->pageView();
    if (!view->isRenderingIdle())
        return QImage();
    const QRect page = view->pageRectInViewport(0).intersected(view->viewport()->rect());
    return view->viewport()->grab().toImage().copy(page);
}

QImage TestAddUpdateFlows::drawn(const QString &path, int page)
{
    const QString prefix = m_dir.filePath(QStringLiteral("drawn-%1").arg(page));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                                                QString::number(page), QStringLiteral("-l"), QString::number(page),
                                                QStringLiteral("-singlefile"), QStringLiteral("-png"), path, prefix});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

void TestAddUpdateFlows::checkWithQpdf(const QString &path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    QVERIFY(qpdf.waitForFinished(60000));
    QVERIFY2(qpdf.exitCode() == 0, qpdf.readAllStandardOutput().constData());
}

bool TestAddUpdateFlows::runDialog(const QString &entry, const std::function<void(QWidget *)> &drive)
{
    bool seen = false;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        if (!modal->inherits("KxPdfBackGroundDlg") || seen)
            return;
        seen = true;
        // The class lives in the loaded plug-in: the test sees a widget and its properties.
        QWidget *dialog = modal;
        drive(dialog);
        // A failed check leaves the dialog open: close it so that the flow ends.
        if (dialog->isVisible())
            dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
    });
    auto *button = m_window->findChild<CommandButton *>(entry);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    QElapsedTimer waited;
    waited.start();
    QTest::qWait(100);
    while (QApplication::activeModalWidget() && waited.elapsed() < 60000)
        QTest::qWait(20);
    QTest::qWait(100);
    return seen && !QApplication::activeModalWidget();
}

bool TestAddUpdateFlows::choosePicture(QWidget *dialog, const QString &picture)
{
    dialog->findChild<QRadioButton *>(QStringLiteral("picRadioBtn"))->setChecked(true);
    bool chose = false;
    QTimer files;
    QObject::connect(&files, &QTimer::timeout, [&] {
        auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fileDialog || chose)
            return;
        chose = true;
        // Typed into the file name field (which has the focus, so selectFile would not fill it).
        if (auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(picture);
        QMetaObject::invokeMethod(fileDialog, "accept", Qt::QueuedConnection);
    });
    files.start(20);
    dialog->findChild<QPushButton *>(QStringLiteral("browsePushBth"))->click();
    return chose
           && QDir::fromNativeSeparators(dialog->findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->text())
                  == picture;
}

QString TestAddUpdateFlows::openSample(const QString &name)
{
    const QString path = m_dir.filePath(name);
    if (!QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->resize(900, 1000);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()) || !m_window->openFile(path))
        return QString();
    return path;
}

void TestAddUpdateFlows::addThenUpdateFromTheRibbon()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QImage original = drawn(path, 1), original2 = drawn(path, 2);
    QVERIFY(!original.isNull() && !original2.isNull());
    const int originalInk = countPixels(original, ink);
    QVERIFY(originalInk > 100);

    m_window.reset(new EditorWindow(m_host.core()));
    m_window->resize(900, 1000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(path));
    const QString workFolder = m_host.core()->workingFolder();

    // Insert > Add Background: a green at 50 %, odd pages.
    const QColor green(0, 160, 0);
    bool checkedColour = false;
    QVERIFY(runDialog(QStringLiteral("AddBackGround_Insert"), [&](QWidget *dialog) {
        QCOMPARE(dialog->property("mode").toUInt(), uint(AddMode));
        QVERIFY(QFile::exists(QDir(workFolder).filePath(QStringLiteral("BackGroundPreviewInit1.pdf"))));
        dialog->findChild<KColorCombobox *>(QStringLiteral("colorComboBox"))->setCurrentColor(green, true, false);
        dialog->findChild<QSpinBox *>(QStringLiteral("transSpinBox"))->setValue(50);
        dialog->findChild<QComboBox *>(QStringLiteral("applyComboBox"))->setCurrentIndex(1);
        QVERIFY(settled(dialog));
        const QImage first = preview(dialog);
        QCOMPARE(first.size(), QSize(224, 316));
        QVERIFY2(countPixels(first, greenish) > first.width() * first.height() / 2, "page 1 previews green");
        dialog->findChild<QPushButton *>(QStringLiteral("jumpToNextPapeBtn"))->click();
        QVERIFY(settled(dialog));
        QCOMPARE(countPixels(preview(dialog), greenish), 0);
        QVERIFY(QFile::exists(QDir(workFolder).filePath(QStringLiteral("BackGroundPreviewInit2.pdf"))));
        dialog->findChild<QPushButton *>(QStringLiteral("jumpToPrePapeBtn"))->click();
        QVERIFY(settled(dialog));
        dialog->grab().save(QStringLiteral("/tmp/addupdate-dialog-colour.png"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
        checkedColour = true;
    }));
    QVERIFY(checkedColour);
    QVERIFY(!QFile::exists(QDir(workFolder).filePath(QStringLiteral("BackGroundPreviewInit1.pdf"))));
    QVERIFY(!QFile::exists(QDir(workFolder).filePath(QStringLiteral("BackGroundPreviewInit2.pdf"))));
    QVERIFY(m_window->document()->isModified());
    QTRY_VERIFY(!pageViewFirstPage().isNull() && countPixels(pageViewFirstPage(), greenish) > 10000);
    QVERIFY(m_window->save());
    checkWithQpdf(path);
    {
        const QImage page1 = drawn(path, 1), page2 = drawn(path, 2);
        QVERIFY(countPixels(page1, greenish) > page1.width() * page1.height() / 2);
        QCOMPARE(countPixels(page2, greenish), 0);
        QCOMPARE(changedPixels(original2, page2, page2.rect()), 0);
        // The text stays as dark as it was: the colour lies under it.
        QVERIFY(countPixels(page1, ink) > originalInk * 8 / 10);
        // Every reader shows the colour in the margin of page 1 and white paper on page 2.
        const QVector<QPointF> margins{{0.04, 0.04}, {0.96, 0.5}, {0.5, 0.97}};
        QString differs = otherReadersDisagree(path, 1, page1, margins);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        differs = otherReadersDisagree(path, 2, page2, margins);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        page1.save(QStringLiteral("/tmp/addupdate-saved-colour-page1.png"));
    }

    // Edit > Update Background: to a picture, turned -90, bottom right, 2 cm in from the corner.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x)
            halves.setPixelColor(x, y, Qt::red);
    const QString picture = m_dir.filePath(QStringLiteral("halves.png"));
    QVERIFY(halves.save(picture, "PNG"));
    bool checkedPicture = false;
    QVERIFY(runDialog(QStringLiteral("UpdateBackGround_Edit"), [&](QWidget *dialog) {
        // It opens with what was applied.
        QCOMPARE(dialog->property("mode").toUInt(), uint(UpdateMode));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("hintlabel"))->text(), QStringLiteral("UpdateBackGround"));
        QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("colorRadioBtn"))->isChecked());
        QCOMPARE(dialog->findChild<KColorCombobox *>(QStringLiteral("colorComboBox"))->currentColor().toQColor(),
                 green);
        QCOMPARE(dialog->findChild<QSpinBox *>(QStringLiteral("transSpinBox"))->value(), 50);
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("applyComboBox"))->currentIndex(), 1);
        QVERIFY(settled(dialog));

        QVERIFY(choosePicture(dialog, picture));
        dialog->findChild<QComboBox *>(QStringLiteral("rotateComboBox"))->setCurrentIndex(2);
        dialog->findChild<QSpinBox *>(QStringLiteral("pageProSpinBox"))->setValue(30);
        dialog->findChild<QComboBox *>(QStringLiteral("vAlienCbox1"))->setCurrentIndex(2);
        dialog->findChild<QComboBox *>(QStringLiteral("hAlienCbox1"))->setCurrentIndex(2);
        dialog->findChild<QComboBox *>(QStringLiteral("verUnitComboBox"))->setCurrentIndex(0);
        dialog->findChild<QSpinBox *>(QStringLiteral("verSpinBox"))->setValue(2);
        dialog->findChild<QSpinBox *>(QStringLiteral("horiSpinBox"))->setValue(-2);
        QVERIFY(settled(dialog));
        const QImage shown = preview(dialog);
        // Only the new picture: the old green is gone from the preview.
        QCOMPARE(countPixels(shown, greenish), 0);
        const QRect bottomRight = lowerRight(shown);
        QVERIFY(countPixels(shown, reddish, bottomRight) > 100);
        QVERIFY(countPixels(shown, bluish, bottomRight) > 100);
        QVERIFY(meanX(shown, reddish, bottomRight) > meanX(shown, bluish, bottomRight));
        dialog->grab().save(QStringLiteral("/tmp/addupdate-dialog-picture.png"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
        checkedPicture = true;
    }));
    QVERIFY(checkedPicture);
    QVERIFY(m_window->save());
    checkWithQpdf(path);
    const QImage page1 = drawn(path, 1), page2 = drawn(path, 2);
    page1.save(QStringLiteral("/tmp/addupdate-saved-picture-page1.png"));
    QCOMPARE(countPixels(page1, greenish), 0);
    const int w = page1.width(), h = page1.height();
    const QRect bottomRight = lowerRight(page1);
    QVERIFY(countPixels(page1, reddish, bottomRight) > 200);
    QVERIFY(countPixels(page1, bluish, bottomRight) > 200);
    // Nothing else on the page changed: the text and the figure are as they were.
    QCOMPARE(changedPixels(original, page1, QRect(0, 0, w, bottomRight.top())), 0);
    QCOMPARE(changedPixels(original, page1, QRect(0, bottomRight.top(), bottomRight.left(), bottomRight.height())), 0);
    // Turned clockwise, the red top half of the picture is now on its right.
    QVERIFY(meanX(page1, reddish, bottomRight) > meanX(page1, bluish, bottomRight));
    // 2 cm (about 39 pixels at 50 dpi) in from the right edge, and up from the bottom edge.
    int right = 0, bottom = 0;
    for (int y = bottomRight.top(); y < h; ++y)
        for (int x = bottomRight.left(); x < w; ++x)
            if (reddish(page1.pixelColor(x, y)) || bluish(page1.pixelColor(x, y))) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    QVERIFY2(qAbs((w - 1 - right) - 39) <= 3, qPrintable(QString::number(w - 1 - right)));
    QVERIFY2(qAbs((h - 1 - bottom) - 39) <= 3, qPrintable(QString::number(h - 1 - bottom)));
    QCOMPARE(changedPixels(original2, page2, page2.rect()), 0);
    QVERIFY(countPixels(page1, ink) > originalInk * 8 / 10);
    // The other readers put both halves of the picture where poppler does.
    const QString differs = otherReadersDisagree(
        path, 1, page1, {centreOf(page1, reddish, bottomRight), centreOf(page1, bluish, bottomRight), {0.04, 0.04}});
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    m_window.reset();
}

void TestAddUpdateFlows::pictureBoundMatchesTheCore()
{
    // The dialog refuses a picture before decoding it by the bound the core applies.
    QCOMPARE(PictureAcceptance::kMaxPixelBytes, BackgroundPicture::maxPixelBytes());
}

void TestAddUpdateFlows::jpegPickedInTheDialogIsSavedByteForByte()
{
    const QString path = openSample(QStringLiteral("photo-sample.pdf"));
    QVERIFY(!path.isEmpty());
    // A photograph-like picture: a gradient, so that the JPEG's bytes are its own.
    QImage photo(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 119, 128));
    const QString picture = m_dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(photo.save(picture, "JPEG", 85));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    file.close();

    bool applied = false;
    QVERIFY(runDialog(QStringLiteral("AddBackGround_Insert"), [&](QWidget *dialog) {
        QVERIFY(choosePicture(dialog, picture));
        QVERIFY(settled(dialog));
        // Changed after the preview: the document gets the picture the user saw.
        QVERIFY(photo.mirrored(true, false).save(picture, "JPEG", 85));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
        applied = true;
    }));
    QVERIFY(applied);
    QVERIFY(m_window->save());
    checkWithQpdf(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY2(saved.readAll().contains(jpeg), "the chosen JPEG is in the saved file byte for byte");
    m_window.reset();
}

void TestAddUpdateFlows::letterheadPickedInTheDialogIsSavedAndFoundAgain()
{
    const QString path = openSample(QStringLiteral("letter-sample.pdf"));
    QVERIFY(!path.isEmpty());
    const QString letterhead = m_dir.filePath(QStringLiteral("stationery.pdf"));
    QVERIFY(LetterheadFixture::write(letterhead, 2));

    bool applied = false;
    QVERIFY(runDialog(QStringLiteral("AddBackGround_Insert"), [&](QWidget *dialog) {
        QVERIFY(settled(dialog));
        const QImage before = preview(dialog);
        QVERIFY(choosePicture(dialog, letterhead));
        auto *page = dialog->findChild<QSpinBox *>(QStringLiteral("pdfPageSpinBox"));
        QVERIFY(page && page->isVisible());
        page->setValue(2);
        QVERIFY(settled(dialog));
        // The preview shows the sheet: its blue logo, top left.
        const QImage after = preview(dialog);
        const QRect topLeft(0, 0, after.width() / 3, after.height() / 4);
        QVERIFY(countPixels(after, bluish, topLeft) > countPixels(before, bluish, topLeft));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 30000);
        applied = true;
    }));
    QVERIFY(applied);
    QVERIFY(m_window->save());
    m_window.reset();
    checkWithQpdf(path);
    const QString text = PdfFixtures::pageText(path, 1);
    // The sheet's words and the page's own; the reading order mixes lines that overlap.
    QVERIFY2(text.contains("Letterhead") && text.contains("sheet 2") && text.contains("Quarterly Report"),
             qPrintable(text));
    QVERIFY(countPixels(drawn(path, 1), bluish) > 0);

    // Reopened, the background is found again as that page of that file.
    ComPtr<PdfDocument> reopened = PdfDocument::open(path, QString(), nullptr, nullptr);
    QVERIFY(reopened);
    BackgroundParams found;
    QVERIFY(reopened->hasBackground(&found, nullptr));
    QCOMPARE(found.sourceType, 2u);
    QString file;
    int32_t sheet = 0;
    QCOMPARE(ComPtr<IPdfBackgroundSources>::query(reopened.get())->pdfPageOf(&found, &file, &sheet, nullptr, nullptr),
             S_OK);
    QCOMPARE(file, QFileInfo(letterhead).absoluteFilePath());
    QCOMPARE(sheet, 2);
    reopened->releasePicture(&found);
}

// A picture the dialog refuses is told in the host's own prompt: the file's name and the
// reason, a warning icon, the program's name as the title; the earlier picture stays.
void TestAddUpdateFlows::refusedPictureIsToldByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QLocale locale;
    // 12000 x 8000 needs 384 MB as 32-bit pixels, in a file of a few hundred kilobytes.
    QTest::newRow("over the pixel limit")
        << "huge.png" << PictureFixtures::bilevelPng(QSize(12000, 8000))
        << QStringLiteral("\"huge.png\" is %1 × %2 pixels, more than the %3 million pixels a background picture may "
                          "have.")
               .arg(locale.toString(12000), locale.toString(8000),
                    locale.toString(PictureAcceptance::kMaxPixelBytes / 4 / 1e6, 'f', 1));
    QTest::newRow("text named .png") << "notes.png" << QByteArray("just some text\n")
                                     << "\"notes.png\" is not a picture that can be read.";
    QTest::newRow("empty file") << "empty.png" << QByteArray() << "\"empty.png\" is empty.";
}

void TestAddUpdateFlows::refusedPictureIsToldByName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QVERIFY(!openSample(QStringLiteral("refusal-%1.pdf").arg(QTest::currentDataTag())).isEmpty());
    const QString earlier = m_dir.filePath(QStringLiteral("earlier.png"));
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    QVERIFY(small.save(earlier, "PNG"));
    const QString refused = m_dir.filePath(name);
    QFile file(refused);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    QString shownText, shownTitle;
    QImage shownIcon, warningIcon;
    bool checked = false;
    int prompts = 0;
    QVERIFY(runDialog(QStringLiteral("AddBackGround_Insert"), [&](QWidget *dialog) {
        QVERIFY(choosePicture(dialog, earlier));
        ModalDialogWatcher watcher([&](QWidget *modal) {
            if (modal->objectName() != QLatin1String("KPromptWindow"))
                return;
            ++prompts;
            shownTitle = modal->windowTitle();
            shownText = modal->findChild<QLabel *>(QStringLiteral("message"))->text();
            shownIcon = modal->findChild<QLabel *>(QStringLiteral("icon"))->pixmap(Qt::ReturnByValue).toImage();
            warningIcon =
                modal->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, modal).pixmap(32, 32).toImage();
            modal->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
        QVERIFY(!choosePicture(dialog, refused));
        QCOMPARE(prompts, 1);
        QCOMPARE(QDir::fromNativeSeparators(dialog->findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->text()),
                 earlier);
        checked = true;
    }));
    QVERIFY(checked);
    QCOMPARE(shownText, message);
    QCOMPARE(shownTitle, QStringLiteral("PDF Editor"));
    QVERIFY(!warningIcon.isNull());
    QCOMPARE(shownIcon, warningIcon);
    m_window.reset();
}

QTEST_MAIN(TestAddUpdateFlows)
#include "tst_addupdateflows.moc"
