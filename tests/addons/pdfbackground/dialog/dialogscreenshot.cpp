// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the settings dialog in add mode, on a ten-page document, once per DPI scale
// given (default 1.0 and 1.25), as <folder>/dialog-add-<scale>.png, plus the colour
// gallery opened and the custom controls shown (picture source, custom rotation, custom
// pages with the error display) at 1.0 as <folder>/colorgallery.png and, at every scale, dialog-custom-<scale>.png
// and dialog-pdfpage-<scale>.png (a PDF file as the source, its page field and a page it lacks),
// and in update mode with a found PDF page dialog-update-pdfpage-<scale>.png (its page in the
// field) and dialog-update-gone-<scale>.png (another page asked for, the file gone).
// --language de draws them with the plug-in's German catalogue.
#include "dialog/kpdfbgcolorcombobox.h"
#include "dialog/kxpdfbackgrounddlg.h"
#include "record/backgroundparams.h"

#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "testhostconfig.h"

#include "shell/ikview.h"
#include "shell/kgalleryview.h"
#include "shell/kxmainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextStream>
#include <QThread>
#include <QTranslator>

namespace {
// Until every preview request made so far has been served: a refusal is told only then.
void settle(const KxPdfBackGroundDlg &dialog)
{
    for (int i = 0; i < 500 && (!dialog.isPreviewIdle() || dialog.isPreviewPending()); ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    QApplication::processEvents();
}

class ScreenshotView : public IKView
{
public:
    IPdfDocument *document = nullptr;
    IPdfDocument *pdfDocument() override { return document; }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: dialogscreenshot <folder> [--language LANG] [scale ...]\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList scales;
    QTranslator catalogue;
    for (int i = 2; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--language" && i + 1 < argc) {
            const QString language = QString::fromLocal8Bit(argv[++i]);
            const QString file = QStringLiteral(PDFBG_PLUGIN_CATALOGUE_DIR "/%1/pdfbackground.qm").arg(language);
            if (!catalogue.load(file) || !QCoreApplication::installTranslator(&catalogue)) {
                QTextStream(stderr) << "cannot load " << file << '\n';
                return 2;
            }
            continue;
        }
        scales << QString::fromLocal8Bit(argv[i]);
    }
    if (scales.isEmpty())
        scales << QStringLiteral("1.0") << QStringLiteral("1.25");

    TestHostConfig config;
    RecordingPdfCore core;
    RecordingPdfDocument document;
    document.pages = 10;
    core.setDocument(&document);
    ScreenshotView view;
    view.document = &document;
    KxMainWindow window;
    window.setActiveCoreView(&view);

    for (const QString &scale : scales) {
        config.set(QStringLiteral("Style"), QStringLiteral("DpiScale"), scale.toDouble());
        KxPdfBackGroundDlg dialog(nullptr, AddMode, nullptr);
        dialog.show();
        QApplication::processEvents();
        const QString file = folder.filePath(QStringLiteral("dialog-add-%1.png").arg(scale));
        if (!dialog.grab().save(file))
            return 1;
        QTextStream(stdout) << file << '\n';
        if (scale.toDouble() == 1.0) {
            auto *picker = dialog.findChild<KPdfBgColorCombobox *>(QStringLiteral("colorComboBox"));
            picker->showPopup();
            QApplication::processEvents();
            const QString gallery = folder.filePath(QStringLiteral("colorgallery.png"));
            picker->view()->window()->grab().save(gallery);
            QTextStream(stdout) << gallery << '\n';
            picker->hidePopup();
        }
        {
            dialog.findChild<QRadioButton *>(QStringLiteral("picRadioBtn"))->setChecked(true);
            dialog.findChild<QComboBox *>(QStringLiteral("rotateComboBox"))->setCurrentIndex(3);
            dialog.findChild<QSpinBox *>(QStringLiteral("rotateSpinBox"))->setValue(-45);
            dialog.findChild<QComboBox *>(QStringLiteral("applyComboBox"))->setCurrentIndex(3);
            dialog.findChild<QLineEdit *>(QStringLiteral("inputpage"))->setText(QStringLiteral("1,3,5-12"));
            dialog.findChild<QLabel *>(QStringLiteral("label_6"))->show();
            dialog.findChild<QLabel *>(QStringLiteral("labelErrorInfo_2"))->show();
            QApplication::processEvents();
            const QString custom = folder.filePath(QStringLiteral("dialog-custom-%1.png").arg(scale));
            dialog.grab().save(custom);
            QTextStream(stdout) << custom << '\n';
        }
        {
            // A PDF file as the source: its page field, and a page it does not have.
            dialog.findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))
                ->setText(QStringLiteral("/home/user/Letters/letterhead-2026.pdf"));
            dialog.findChild<QSpinBox *>(QStringLiteral("pdfPageSpinBox"))->setValue(12);
            dialog.findChild<QSpinBox *>(QStringLiteral("pdfPageSpinBox"))->show();
            QLabel *error = dialog.findChild<QLabel *>(QStringLiteral("pdfPageErrorLabel"));
            error->setText(QCoreApplication::translate("KxPdfBackGroundDlg", "The file has no page %1.").arg(12));
            error->show();
            QApplication::processEvents();
            const QString pdf = folder.filePath(QStringLiteral("dialog-pdfpage-%1.png").arg(scale));
            dialog.grab().save(pdf);
            QTextStream(stdout) << pdf << '\n';
        }
        {
            // Update mode, the found background page 3 of a file that has since gone.
            document.answersPictureSources = true;
            document.lastPdfPath = QStringLiteral("/home/user/Letters/letterhead-2026.pdf");
            document.lastPdfPage = 3;
            document.lastPdfMapping = 0;
            int handle = 0;
            BackgroundParams found;
            found.sourceType = 2;
            found.imageData = &handle;
            found.opacity = 0.6f;
            {
                KxPdfBackGroundDlg update(nullptr, UpdateMode, &found);
                update.show();
                settle(update);
                const QString shown = folder.filePath(QStringLiteral("dialog-update-pdfpage-%1.png").arg(scale));
                update.grab().save(shown);
                QTextStream(stdout) << shown << '\n';
                // OK collects the page asked for (the preview here draws nothing), and is refused.
                update.findChild<QSpinBox *>(QStringLiteral("pdfPageSpinBox"))->setValue(5);
                settle(update);
                update.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
                settle(update);
                const QString gone = folder.filePath(QStringLiteral("dialog-update-gone-%1.png").arg(scale));
                update.grab().save(gone);
                QTextStream(stdout) << gone << '\n';
            }
            found.imageData = nullptr; // the recording core's handle is not ours to release
            document.answersPictureSources = false;
        }
    }
    return 0;
}
