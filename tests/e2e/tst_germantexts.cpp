// SPDX-License-Identifier: GPL-3.0-or-later
// The editor and the settings dialog in German, as a user meets them: every visible
// widget's texts and tool tips, the menus, the ribbon, the find bar, the About box, the
// colour gallery, the open-file dialog, the prompts and the message boxes are walked,
// and none may show an English source text of our code (lupdate scans host/ and addons/
// when the test runs). A source whose German translation is the same text (a name such
// as "PDF") is German too; a few names are allowed as they are.

#include "editortesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/findbar.h"
#include "app/pageview.h"
#include "runtime/kapptranslators.h"
#include "runtime/kcoreapplication.h"
#include "shell/kcolorcombobox.h"
#include "shell/kgallerymodelabstractitem.h"
#include "shell/kgalleryview.h"
#include "support/lupdatescan.h"
#include "support/modaldialogwatcher.h"
#include "support/testhostconfig.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// Names that read the same in both languages.
const QStringList kAllowed = {QStringLiteral("PDF"), QStringLiteral("PDF Editor"), QStringLiteral("OK")};

// A text as a user reads it: without access-key markers and rich-text markup.
QString readable(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

// The sources of a .ts file; with `same`, those whose finished translation is the source.
bool readSources(const QString &path, QSet<QString> *sources, QSet<QString> *same, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            if (sources)
                sources->insert(source);
        } else if (xml.name() == QLatin1String("translation") && same) {
            const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            if (finished && readable(xml.readElementText()) == readable(source))
                same->insert(source);
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("%1: %2").arg(path, xml.errorString());
        return false;
    }
    return true;
}

// An English source text as something that matches what a screen shows.
struct Source
{
    QString text;              // readable
    QRegularExpression whole;  // with its %1 ... as any text
    QRegularExpression inside; // the same, anywhere in a longer text
    bool hasPlaceholders = false;
};

} // namespace

class TestGermanTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyScreenIsGerman();

private:
    // Every text `root` and its visible children show, with where it was seen.
    void walk(QWidget *root, const QString &screen);
    void walkMenu(QMenu *menu, const QString &where);
    void note(const QString &where, const QString &text);
    // What of `text` is an English source, or empty.
    QString englishIn(const QString &text) const;
    // Runs `trigger`, walks every modal window it brings up (`drive` may act on each,
    // else it is closed) and returns once none is left.
    void walkModals(const QString &screen, const std::function<void()> &trigger,
                    const std::function<bool(QWidget *)> &drive = nullptr);

    TestHostConfig m_config;
    KAppTranslators m_translators;
    QTranslator m_qtTexts;
    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
    QVector<Source> m_sources;
    QStringList m_found; // "screen / widget: text (source)"
    int m_texts = 0;
};

void TestGermanTexts::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), QStringLiteral("de_DE"));
    // As the editor starts: its catalogues and the host libraries', Qt's, and the
    // plug-in's (which it installs itself when it is loaded).
    KCoreApplication::setTranslator(&m_translators);
    m_translators.installTranslation(QStringLiteral(PDFBG_CATALOGUE_DIR "/"), EditorWindow::catalogueFiles());
    if (m_qtTexts.load(QLocale(KAppTranslators::uiLocaleName()), QStringLiteral("qtbase"), QStringLiteral("_"),
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
#else
                       QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
#endif
        QCoreApplication::installTranslator(&m_qtTexts);
    QGuiApplication::setApplicationDisplayName(EditorWindow::displayName());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));

    // The English texts: what the code asks to be translated, less what German keeps.
    QSet<QString> sources, same;
    for (const char *folder : {"host", "addons"}) {
        const QString scanned = m_dir.filePath(QStringLiteral("%1.ts").arg(QLatin1String(folder)));
        QVERIFY2(LupdateScan::scan(QStringLiteral(PDFBG_LUPDATE),
                                   QStringLiteral(PDFBG_SOURCE_ROOT "/") + QLatin1String(folder), scanned, &error),
                 qPrintable(error));
        QVERIFY2(readSources(scanned, &sources, nullptr, &error), qPrintable(error));
        QDirIterator catalogues(QStringLiteral(PDFBG_SOURCE_ROOT "/") + QLatin1String(folder),
                                {QStringLiteral("*_de.ts")}, QDir::Files, QDirIterator::Subdirectories);
        while (catalogues.hasNext())
            QVERIFY2(readSources(catalogues.next(), nullptr, &same, &error), qPrintable(error));
    }
    QVERIFY2(sources.size() > 200, "lupdate found almost nothing to translate");
    for (const QString &source : qAsConst(sources)) {
        const QString text = readable(source);
        if (same.contains(source) || text.isEmpty() || kAllowed.contains(text)
            || !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            continue;
        Source entry{text, QRegularExpression(), QRegularExpression(), false};
        static const QRegularExpression placeholder(QStringLiteral("%L?\\d"));
        if (text.contains(placeholder)) {
            QString pattern;
            const QStringList pieces = text.split(placeholder);
            for (int i = 0; i < pieces.size(); ++i)
                pattern += QRegularExpression::escape(pieces[i]) + (i + 1 < pieces.size() ? QStringLiteral(".*") : "");
            entry.whole = QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"));
            entry.inside = QRegularExpression(pattern);
            entry.hasPlaceholders = true;
        }
        m_sources.append(entry);
    }
}

void TestGermanTexts::cleanupTestCase()
{
    m_window.reset();
    m_host.stop();
    m_translators.uninstallTranslation(QStringLiteral(PDFBG_CATALOGUE_DIR "/"));
    KCoreApplication::setTranslator(nullptr);
    QCoreApplication::removeTranslator(&m_qtTexts);
}

QString TestGermanTexts::englishIn(const QString &shown) const
{
    const QString text = readable(shown);
    if (text.isEmpty() || kAllowed.contains(text))
        return QString();
    for (const Source &source : m_sources) {
        if (text == source.text || (source.hasPlaceholders && source.whole.match(text).hasMatch()))
            return source.text;
        // A sentence of ours inside a longer text (a message put together from pieces).
        if (source.text.count(QLatin1Char(' ')) >= 2
            && (source.hasPlaceholders ? source.inside.match(text).hasMatch() : text.contains(source.text)))
            return source.text;
    }
    return QString();
}

void TestGermanTexts::note(const QString &where, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    ++m_texts;
    const QString english = englishIn(text);
    if (!english.isEmpty())
        m_found.append(QStringLiteral("%1: \"%2\" (source \"%3\")").arg(where, readable(text), english));
}

void TestGermanTexts::walkMenu(QMenu *menu, const QString &where)
{
    const QString here = where + QStringLiteral(" > ") + readable(menu->title());
    note(here, menu->title());
    for (QAction *action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (action->menu()) {
            walkMenu(action->menu(), here);
            continue;
        }
        note(here, action->text());
        if (action->toolTip() != action->text() && readable(action->toolTip()) != readable(action->text()))
            note(here + QStringLiteral(" (tool tip)"), action->toolTip());
        note(here + QStringLiteral(" (status tip)"), action->statusTip());
    }
}

void TestGermanTexts::walk(QWidget *root, const QString &screen)
{
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    note(screen + QStringLiteral(" (title)"), root->windowTitle());
    for (QWidget *w : qAsConst(widgets)) {
        if (!w->isVisibleTo(root) && w != root)
            continue;
        const QString where =
            screen + QStringLiteral(" / ")
            + (w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName());
        note(where + QStringLiteral(" (tool tip)"), w->toolTip());
        note(where + QStringLiteral(" (status tip)"), w->statusTip());
        note(where + QStringLiteral(" (what's this)"), w->whatsThis());
        if (auto *label = qobject_cast<QLabel *>(w))
            note(where, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            note(where, button->text());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            note(where, box->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            note(where + QStringLiteral(" (placeholder)"), edit->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                note(where + QStringLiteral(" [%1]").arg(i), combo->itemText(i));
        }
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                note(where + QStringLiteral(" [%1]").arg(i), tabs->tabText(i));
                note(where + QStringLiteral(" [%1] (tool tip)").arg(i), tabs->tabToolTip(i));
            }
        }
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *action : bar->actions()) {
                if (action->menu())
                    walkMenu(action->menu(), where);
            }
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            QAbstractItemModel *model = view->model();
            for (int row = 0; model && row < model->rowCount() && row < 50; ++row) {
                const QModelIndex index = model->index(row, 0);
                note(where + QStringLiteral(" [%1]").arg(row), index.data(Qt::DisplayRole).toString());
                note(where + QStringLiteral(" [%1] (tool tip)").arg(row), index.data(Qt::ToolTipRole).toString());
            }
        }
        if (auto *gallery = qobject_cast<KGalleryView *>(w)) {
            for (const KGalleryView::Entry &entry : gallery->entries()) {
                if (entry.item->kind() != KGalleryModelAbstractItem::ColorKind)
                    note(where + QStringLiteral(" (gallery)"), entry.item->text());
            }
        }
        for (QAction *action : w->actions()) {
            if (!action->isVisible())
                continue;
            if (action->menu())
                walkMenu(action->menu(), where);
            note(where + QStringLiteral(" (action)"), action->text());
            note(where + QStringLiteral(" (action tool tip)"), action->toolTip());
        }
    }
}

void TestGermanTexts::walkModals(const QString &screen, const std::function<void()> &trigger,
                                 const std::function<bool(QWidget *)> &drive)
{
    int seen = 0;
    QSet<QWidget *> walked;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        // A window that comes back on top once a window it opened is gone was walked.
        if (walked.contains(modal))
            return;
        walked.insert(modal);
        ++seen;
        walk(modal, screen + QStringLiteral(" / ") + modal->metaObject()->className());
        if (drive && drive(modal))
            return;
        modal->close();
    });
    trigger();
    QElapsedTimer waited;
    waited.start();
    while ((seen == 0 || QApplication::activeModalWidget()) && waited.elapsed() < 30000)
        QTest::qWait(20);
    QVERIFY2(seen > 0, qPrintable(screen + QStringLiteral(": no window came up")));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestGermanTexts::everyScreenIsGerman()
{
    const QString path = m_dir.filePath(QStringLiteral("beispiel.pdf"));
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->resize(1100, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    walk(m_window.get(), QStringLiteral("editor without a document"));
    QVERIFY(m_window->openFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pageView()->isRenderingIdle(), 20000);
    walk(m_window.get(), QStringLiteral("editor"));
    auto *ribbonTabs = m_window->findChild<QTabBar *>();
    for (int i = 0; ribbonTabs && i < ribbonTabs->count(); ++i) {
        ribbonTabs->setCurrentIndex(i);
        walk(m_window.get(), QStringLiteral("editor, ribbon tab %1").arg(i));
    }

    // The find bar, with a search done.
    m_window->findBar()->openBar();
    m_window->findBar()->textEdit()->setText(QStringLiteral("Report"));
    QTest::keyClick(m_window->findBar()->textEdit(), Qt::Key_Return);
    QTest::qWait(500);
    walk(m_window.get(), QStringLiteral("find bar"));
    m_window->findBar()->textEdit()->setText(QStringLiteral("zzzqqq"));
    QTest::keyClick(m_window->findBar()->textEdit(), Qt::Key_Return);
    QTest::qWait(500);
    walk(m_window.get(), QStringLiteral("find bar, nothing found"));

    auto *about = m_window->findChild<QAction *>(QStringLiteral("aboutAction"));
    QVERIFY(about);
    walkModals(QStringLiteral("About"), [about] { about->trigger(); });

    // The settings dialog: its controls, the colour gallery, the open-file dialog, and a
    // prompt of its own.
    QSet<QWidget *> dialogWindows;
    auto *add = m_window->findChild<CommandButton *>(QStringLiteral("AddBackGround_Insert"));
    QVERIFY(add);
    walkModals(
        QStringLiteral("settings dialog"), [add] { add->click(); },
        [&](QWidget *modal) {
            if (!modal->inherits("KxPdfBackGroundDlg"))
                return false;
            auto *colours = modal->findChild<KColorCombobox *>(QStringLiteral("colorComboBox"));
            colours->showPopup();
            QTest::qWait(100);
            walk(colours->view()->window(), QStringLiteral("colour gallery"));
            colours->hidePopup();
            modal->findChild<QRadioButton *>(QStringLiteral("picRadioBtn"))->setChecked(true);
            walk(modal, QStringLiteral("settings dialog, picture source"));
            // The windows the dialog opens, while this one is still being driven.
            ModalDialogWatcher opened([&](QWidget *window) {
                if (window == modal || dialogWindows.contains(window))
                    return;
                dialogWindows.insert(window);
                walk(window, QStringLiteral("settings dialog / ") + window->metaObject()->className());
                window->close();
            });
            // The file dialog, walked and cancelled.
            modal->findChild<QPushButton *>(QStringLiteral("browsePushBth"))->click();
            // OK without a file: the dialog's note.
            modal->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            modal->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
            return true;
        });

    QCOMPARE(dialogWindows.size(), 2); // the file dialog and the note

    // The command's notes: nothing to update or delete in this document.
    for (const char *entry : {"UpdateBackGround_Edit", "DeleteBackGround_Edit"}) {
        auto *button = m_window->findChild<CommandButton *>(QLatin1String(entry));
        QVERIFY(button);
        walkModals(QLatin1String(entry), [button] { button->click(); });
    }

    // The editor's message boxes, with the core's reasons: a folder and a damaged file.
    const QString damaged = m_dir.filePath(QStringLiteral("kaputt.pdf"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7\nnot really\n");
    file.close();
    for (const QString &target : {m_dir.path(), damaged})
        walkModals(QStringLiteral("opening %1").arg(QFileInfo(target).fileName()),
                   [this, target] { m_window->openFile(target); });

    qInfo("%d texts looked at", m_texts);
    for (const QString &found : qAsConst(m_found))
        qWarning("English: %s", qPrintable(found));
    QVERIFY2(m_found.isEmpty(), qPrintable(QStringLiteral("%1 English text(s), listed above").arg(m_found.size())));
}

QTEST_MAIN(TestGermanTexts)
#include "tst_germantexts.moc"
