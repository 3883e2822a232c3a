// SPDX-License-Identifier: GPL-3.0-or-later
// The soak: the real editor window with the real core, the real plug-in and its real
// settings dialog, driven through the ribbon as a user would, cycle after cycle: add a
// background (a colour, a picture or a page of a PDF, in turn), update it, delete it,
// undo the delete and redo it. Between cycles it samples the process: resident memory,
// open file handles, threads, and the files in the core's working folder (where the
// dialog keeps its preview pages). bench/soak.sh runs it offscreen and under Xvfb.
//
//   pdfbg_soak CYCLES DOCUMENT PICTURE SOURCE_PDF
//
// With PDFBG_SOAK_REOPEN=N the document is opened again (changes discarded) every N
// cycles and sampled once more (cycle shown negative): the document and its undo history
// go, so the figures after a reopen tell the history's growth from a leak elsewhere.
//
// Prints one line per sample (cycle CYCLES+1: after the last, once the workers are done;
// undo_kb is what the document's undo history holds, which stays within its bound once
// the oldest steps go; objects is qpdf's count for the document, emptied ones included)
// and ends non-zero when a flow did not run through, or when
// a preview file is left behind at the end.

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/pageview.h"
#include "app/pluginloader.h"

#include "dialogs/kdialogservice.h"
#include "pdfcore/pdfdocument.h"
#include "pdfrender/pdfcoreapplication.h"
#include "shell/kcolorcombobox.h"
#include "shell/kxapplication.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

struct Sample
{
    int cycle = 0;
    qint64 rssKb = 0;
    int handles = 0;
    int threads = 0;
    int workFiles = 0;
    int previewFiles = 0;
    qint64 undoKb = 0;  // what the document's undo history holds, within its bound
    qint64 objects = 0; // the objects qpdf holds for the document, emptied ones included
};

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int entriesIn(const QString &folder, const QStringList &patterns = {})
{
    return QDir(folder)
        .entryList(patterns, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// Lets the event loop run for `ms` milliseconds.
void wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Soak
{
public:
    Soak(PdfCoreApplication *core, EditorWindow *window, QString picture, QString sourcePdf)
        : m_core(core), m_window(window), m_picture(std::move(picture)), m_sourcePdf(std::move(sourcePdf))
    {
    }

    bool cycle(int index, QString *failed);
    // Opens the file again, its changes discarded: the document and its undo history go,
    // so what memory stays after that is held by something else.
    bool reopen(const QString &path);
    Sample sample(int cycle) const;

private:
    // Clicks `entry`; every modal window that comes up goes to `drive` once. True when
    // the flow ended with nothing modal left on screen and `drive` saw a window.
    bool runEntry(const QString &entry, const std::function<void(QWidget *)> &drive);
    bool chooseFile(QWidget *dialog, const QString &path);
    bool m_pdfOffered = true; // until the dialog shows it takes no PDF page
    bool trigger(const QKeySequence &keys);

    PdfCoreApplication *m_core;
    EditorWindow *m_window;
    QString m_picture;
    QString m_sourcePdf;
};

bool Soak::runEntry(const QString &entry, const std::function<void(QWidget *)> &drive)
{
    auto *button = m_window->findChild<CommandButton *>(entry);
    if (!button || !button->isEnabled())
        return false;
    bool seen = false;
    QPointer<QWidget> last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last || !modal->isVisible() || qobject_cast<QFileDialog *>(modal))
            return;
        last = modal;
        seen = true;
        if (qEnvironmentVariableIsSet("PDFBG_SOAK_VERBOSE")) {
            const QLabel *message = modal->findChild<QLabel *>(QStringLiteral("message"));
            std::fprintf(stderr, "pdfbg_soak: %s: %s %s\n", qPrintable(entry), qPrintable(modal->objectName()),
                         message ? qPrintable(message->text()) : "");
        }
        drive(modal);
    });
    poll.start(15);
    button->click();
    wait(50);
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeModalWidget() && waited.elapsed() < 30000)
        wait(15);
    wait(30);
    if (QWidget *stuck = QApplication::activeModalWidget())
        std::fprintf(stderr, "pdfbg_soak: %s: still on screen: %s \"%s\"\n", qPrintable(entry),
                     stuck->metaObject()->className(), qPrintable(stuck->objectName()));
    return seen && !QApplication::activeModalWidget();
}

// Chooses `path` in the dialog's open-file window; false (the window cancelled) when a
// PDF is asked for and the window offers no PDF filter: that dialog takes no PDF page.
bool Soak::chooseFile(QWidget *dialog, const QString &path)
{
    dialog->findChild<QRadioButton *>(QStringLiteral("picRadioBtn"))->setChecked(true);
    const bool wantsPdf = path.endsWith(QLatin1String(".pdf"));
    bool offered = true;
    QTimer files;
    QObject::connect(&files, &QTimer::timeout, [&] {
        auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fileDialog)
            return;
        files.stop();
        offered = !wantsPdf || fileDialog->nameFilters().join(' ').contains(QLatin1String("*.pdf"));
        if (!offered) {
            QMetaObject::invokeMethod(fileDialog, "reject", Qt::QueuedConnection);
            return;
        }
        if (auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        QMetaObject::invokeMethod(fileDialog, "accept", Qt::QueuedConnection);
    });
    files.start(15);
    dialog->findChild<QPushButton *>(QStringLiteral("browsePushBth"))->click();
    return offered;
}

// Waits for the dialog's preview to settle, then applies.
void apply(QWidget *dialog)
{
    QElapsedTimer waited;
    waited.start();
    while (!(dialog->property("previewIdle").toBool() && !dialog->property("previewPending").toBool())
           && waited.elapsed() < 20000)
        wait(10);
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
}

bool Soak::trigger(const QKeySequence &keys)
{
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (action->shortcut() == keys && action->isEnabled()) {
            action->trigger();
            wait(30);
            return true;
        }
    }
    return false;
}

bool Soak::cycle(int index, QString *failed)
{
    const int source = index % 3;
    const int opacity = 30 + index % 60;
    const bool added = runEntry(QStringLiteral("AddBackGround_Insert"), [&](QWidget *modal) {
        if (!modal->inherits("KxPdfBackGroundDlg"))
            return;
        if (source == 0) {
            modal->findChild<KColorCombobox *>(QStringLiteral("colorComboBox"))
                ->setCurrentColor(QColor::fromHsv(index * 37 % 360, 200, 220), true, false);
        } else if (source == 1 || !m_pdfOffered || !chooseFile(modal, m_sourcePdf)) {
            if (source == 2 && m_pdfOffered) {
                std::fprintf(stderr, "pdfbg_soak: the dialog offers no PDF page source; pictures instead\n");
                m_pdfOffered = false;
            }
            chooseFile(modal, m_picture);
        }
        modal->findChild<QSpinBox *>(QStringLiteral("transSpinBox"))->setValue(opacity);
        apply(modal);
    });
    if (!added) {
        *failed = QStringLiteral("add (source %1)").arg(source);
        return false;
    }
    const bool updated = runEntry(QStringLiteral("UpdateBackGround_Insert"), [&](QWidget *modal) {
        if (modal->inherits("KxPdfBackGroundDlg")) {
            modal->findChild<QSpinBox *>(QStringLiteral("transSpinBox"))->setValue(100 - opacity / 2);
            apply(modal);
        } else if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("okButton"))) {
            ok->click(); // "replace the background?"
        }
    });
    if (!updated) {
        *failed = QStringLiteral("update");
        return false;
    }
    const bool deleted = runEntry(QStringLiteral("DeleteBackGround_Insert"), [](QWidget *modal) {
        if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("okButton")))
            ok->click();
    });
    if (!deleted) {
        *failed = QStringLiteral("delete");
        return false;
    }
    if (!trigger(QKeySequence::Undo) || !trigger(QKeySequence::Redo)) {
        *failed = QStringLiteral("undo/redo");
        return false;
    }
    return true;
}

bool Soak::reopen(const QString &path)
{
    QTimer discard;
    QObject::connect(&discard, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Discard)->click();
    });
    discard.start(15);
    const bool opened = m_window->openFile(path);
    wait(300);
    return opened;
}

Sample Soak::sample(int cycle) const
{
    Sample s;
    s.cycle = cycle;
    s.rssKb = residentKb();
    s.handles = entriesIn(QStringLiteral("/proc/self/fd"));
    s.threads = entriesIn(QStringLiteral("/proc/self/task"));
    s.workFiles = entriesIn(m_core->workingFolder());
    s.previewFiles = entriesIn(m_core->workingFolder(), {QStringLiteral("BackGroundPreview*")});
    if (PdfDocument *document = m_window->document()) {
        s.undoKb = qint64(document->undoHeldBytes() / 1024);
        s.objects = qint64(document->objectCount());
    }
    return s;
}

void print(const Sample &s)
{
    std::printf("%7d %10lld %10lld %10lld %8lld %8d %8d %10d %8d\n", s.cycle, s.rssKb, s.undoKb, s.rssKb - s.undoKb,
                s.objects, s.handles, s.threads, s.workFiles, s.previewFiles);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: pdfbg_soak CYCLES DOCUMENT PICTURE SOURCE_PDF\n");
        return 2;
    }
    const int cycles = QString::fromLocal8Bit(argv[1]).toInt();
    const int reopenEvery = qEnvironmentVariableIntValue("PDFBG_SOAK_REOPEN");
    const QString document = QString::fromLocal8Bit(argv[2]);
    ComPtr<PdfCoreApplication> core = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication);
    KxApplication::setCoreApplication(core.get());
    PluginLoader plugin;
    if (!plugin.load(QStringLiteral(PDFBG_PLUGIN_DIR))) {
        std::fprintf(stderr, "pdfbg_soak: %s\n", qPrintable(plugin.errorString()));
        return 1;
    }
    int status = 0;
    {
        EditorWindow window(core.get());
        ComPtr<KDialogService> dialogs = ComPtr<KDialogService>::adopt(new KDialogService(&window));
        core->setDialogService(dialogs.get());
        window.resize(900, 1000);
        window.show();
        if (!window.openFile(document)) {
            std::fprintf(stderr, "pdfbg_soak: cannot open %s\n", argv[2]);
            return 1;
        }
        wait(500);
        Soak soak(core.get(), &window, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        std::printf("%7s %10s %10s %10s %8s %8s %8s %10s %8s\n", "cycle", "rss_kb", "undo_kb", "rss-undo", "objects",
                    "handles", "threads", "work_files", "previews");
        print(soak.sample(0));
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= cycles; ++i) {
            QString failed;
            if (!soak.cycle(i, &failed)) {
                std::fprintf(stderr, "pdfbg_soak: cycle %d: the %s flow did not run through\n", i, qPrintable(failed));
                status = 1;
                break;
            }
            if (i == 1 || i == 10 || i % 50 == 0 || i == cycles)
                print(soak.sample(i));
            if (reopenEvery > 0 && i % reopenEvery == 0) {
                if (!soak.reopen(document)) {
                    std::fprintf(stderr, "pdfbg_soak: cycle %d: the document did not open again\n", i);
                    status = 1;
                    break;
                }
                print(soak.sample(-i));
            }
        }
        wait(500);
        const Sample end = soak.sample(cycles + 1);
        print(end);
        std::printf("# %d cycles in %.1f s\n", cycles, clock.elapsed() / 1000.0);
        if (end.previewFiles != 0) {
            std::fprintf(stderr, "pdfbg_soak: %d preview file(s) left in %s\n", end.previewFiles,
                         qPrintable(core->workingFolder()));
            status = 1;
        }
        core->setDialogService(nullptr);
    }
    plugin.unload();
    KxApplication::setCoreApplication(nullptr);
    return status;
}
