// Saves the settings dialog in add mode, on a ten-page document, once per DPI scale
// given (default 1.0 and 1.25), as <folder>/dialog-add-<scale>.png, plus the colour
// gallery opened and the custom controls shown (picture source, custom rotation, custom
// pages with the error display) at 1.0 as <folder>/colorgallery.png and, at every scale, dialog-custom-<scale>.png
// and dialog-pdfpage-<scale>.png (a PDF file as the source, its page field and a page it lacks).
#include "dialog/kpdfbgcolorcombobox.h"
#include "dialog/kxpdfbackgrounddlg.h"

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
#include <QRadioButton>
#include <QSpinBox>
#include <QTextStream>

namespace {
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
        QTextStream(stderr) << "usage: dialogscreenshot <folder> [scale ...]\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList scales;
    for (int i = 2; i < argc; ++i)
        scales << QString::fromLocal8Bit(argv[i]);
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
        KxPdfBackGroundDlg dialog(nullptr, KxPdfBackGroundDlg::AddMode, nullptr);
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
    }
    return 0;
}
