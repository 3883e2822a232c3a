// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorwindow.h"

#include "documentopener.h"
#include "aboutdialog.h"
#include "documentprinter.h"
#include "findbar.h"
#include "focusreturner.h"
#include "printjobrunner.h"
#include "printpagesoption.h"
#include "standardshortcuts.h"
#include "navigationbar.h"
#include "pagerenderqueue.h"
#include "pagetreereader.h"
#include "pageview.h"
#include "ribbonbar.h"
#include "thumbnailpanel.h"
#include "windowplacement.h"
#include "windowstatestore.h"

#include "pdfrender/pdfcoreapplication.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfdocumentnotifier.h"
#include "pdfcore/writetarget.h"
#include "shell/kcommand.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Only marked for translation here; tr(kPdfFilter) fetches the text when a file dialog opens, as
// no translator is installed yet when static data is set up.
const char kPdfFilter[] = QT_TRANSLATE_NOOP("EditorWindow", "PDF files (*.pdf)");

// Shows the wait cursor while the window is busy on the user-interface thread.
class WaitCursor
{
public:
    // Override cursors stack in Qt, so each set needs its restore; the destructor gives it on
    // every way out of the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A menu entry with its shortcut, the same in Qt 5 and Qt 6: Qt 6 deprecates the
// addAction that takes the shortcut last, and Qt 5 lacks the one that takes it second.
template <typename Receiver, typename Slot>
QAction *addShortcutAction(QMenu *menu, const QString &text, const QKeySequence &shortcut, const Receiver *receiver,
                           Slot slot)
{
    QAction *action = menu->addAction(text, receiver, slot);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

// Builds the parts in the order they lean on each other: the menus use the find bar and page view
// from the central area, the status bar reads the ribbon's commands, and restoring the state needs
// the splitter and the Thumbnails action. The closing showDocument(nullptr) gives title and
// actions their state without a document.
EditorWindow::EditorWindow(PdfCoreApplication *core, const QString &pluginProblem, QWidget *parent)
    : KxMainWindow(parent), m_core(core)
{
    setObjectName(QStringLiteral("editorWindow"));
    setAcceptDrops(true);
    // The document's signals arrive through queued connections, which copy their arguments by meta
    // type; onPagesChanged() takes a QVector<int>.
    qRegisterMetaType<QVector<int>>();
    createCentralArea();
    createMenus();
    createStatusBar(pluginProblem);
    new FocusReturner(this, m_pageView);
    resize(1100, 860);
    // A saved geometry replaces the default size above. Fitting to the screen comes after it,
    // since the screen may have changed since it was saved.
    restoreWindowState();
    WindowPlacement::fitToScreen(this);
    showDocument(nullptr);
}

EditorWindow::~EditorWindow()
{
    // The commands go first, while the document they may still refer to is alive; the
    // plug-in library their code lives in is unloaded only after the window is gone.
    delete m_ribbon;
    // Cleared because commands() tests it: a call during the rest of the teardown then gets an
    // empty list, not a dangling pointer.
    m_ribbon = nullptr;
    setActiveCoreView(nullptr);
    if (m_core)
        m_core->setActiveDocument(nullptr);
    // The views drop the render queue and the document while both still exist. m_document is a
    // member and gives up its reference after this body has run.
    m_pageView->setDocument(nullptr, nullptr);
    m_thumbnails->setDocument(nullptr, nullptr);
    m_findBar->setDocument(nullptr);
    // Their threads are joined before the document they read goes.
    m_pageTreeReader.reset();
    m_renderQueue.reset();
}

void EditorWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *open = file->addAction(tr("&Open..."), this, &EditorWindow::chooseAndOpen);
    open->setShortcuts(StandardShortcuts::of(QKeySequence::Open, QKeySequence(QStringLiteral("Ctrl+O"))));
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
    // The list is filled at each opening of the menu, and once now, so that an empty one is
    // disabled from the start.
    fillRecentMenu();
    m_saveAction = file->addAction(tr("&Save"), this, &EditorWindow::save);
    m_saveAction->setShortcuts(StandardShortcuts::of(QKeySequence::Save, QKeySequence(QStringLiteral("Ctrl+S"))));
    m_saveAsAction = file->addAction(tr("Save &As..."), this, &EditorWindow::saveAs);
    m_saveAsAction->setShortcuts(
        StandardShortcuts::of(QKeySequence::SaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S"))));
    m_closeAction = file->addAction(tr("&Close"), this, &EditorWindow::closeDocument);
    m_closeAction->setShortcuts(StandardShortcuts::of(QKeySequence::Close, QKeySequence(QStringLiteral("Ctrl+W"))));
    file->addSeparator();
    m_printAction = file->addAction(tr("&Print..."), this, &EditorWindow::print);
    m_printAction->setShortcuts(StandardShortcuts::of(QKeySequence::Print, QKeySequence(QStringLiteral("Ctrl+P"))));
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_saveAction->setObjectName(QStringLiteral("saveAction"));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcuts(StandardShortcuts::of(QKeySequence::Quit, QKeySequence(QStringLiteral("Ctrl+Q"))));

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    m_undoAction = edit->addAction(tr("&Undo"), this, &EditorWindow::undo);
    m_undoAction->setShortcuts(StandardShortcuts::of(QKeySequence::Undo, QKeySequence(QStringLiteral("Ctrl+Z"))));
    m_redoAction = edit->addAction(tr("&Redo"), this, &EditorWindow::redo);
    m_redoAction->setShortcuts(StandardShortcuts::of(QKeySequence::Redo, QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    edit->addSeparator();
    // These actions come from the find bar, which createCentralArea() has already made; the menu
    // just lists them.
    edit->addActions({m_findBar->findAction(), m_findBar->findNextAction(), m_findBar->findPreviousAction()});

    // Makes m_goToAction, whose shortcut is read in the next step, so it has to come first.
    createViewMenu();
    // Ctrl+G stays Go to Page, where some desktops also bind it to Find Next.
    m_findBar->leaveOutShortcut(m_goToAction->shortcut());

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *about = help->addAction(tr("&About PDF Editor"), this, &EditorWindow::showAbout);
    about->setObjectName(QStringLiteral("aboutAction"));
}

void EditorWindow::showAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void EditorWindow::createViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    createZoomActions(view);
    view->addSeparator();
    m_goToAction =
        addShortcutAction(view, tr("&Go to Page..."), QKeySequence(tr("Ctrl+G")), this, &EditorWindow::goToPage);
    m_goToAction->setObjectName(QStringLiteral("goToPageAction"));
    m_thumbnailsAction =
        addShortcutAction(view, tr("&Thumbnails"), QKeySequence(tr("F4")), this, &EditorWindow::setThumbnailsShown);
    m_thumbnailsAction->setObjectName(QStringLiteral("thumbnailsAction"));
    // Being checkable, the action passes its new state along when triggered, and
    // setThumbnailsShown() receives it as its argument.
    m_thumbnailsAction->setCheckable(true);
    m_thumbnailsAction->setChecked(true);
}

void EditorWindow::createZoomActions(QMenu *view)
{
    QAction *zoomIn = view->addAction(tr("Zoom &In"), m_pageView, &PageView::zoomIn);
    // Ctrl+= as well: on most keyboards "+" needs Shift.
    QList<QKeySequence> zoomInKeys =
        StandardShortcuts::of(QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl++")));
    zoomInKeys.append(QKeySequence(tr("Ctrl+=")));
    zoomIn->setShortcuts(zoomInKeys);
    zoomIn->setObjectName(QStringLiteral("zoomInAction"));
    QAction *zoomOut = view->addAction(tr("Zoom &Out"), m_pageView, &PageView::zoomOut);
    zoomOut->setShortcuts(StandardShortcuts::of(QKeySequence::ZoomOut, QKeySequence(QStringLiteral("Ctrl+-"))));
    zoomOut->setObjectName(QStringLiteral("zoomOutAction"));
    QAction *actual =
        addShortcutAction(view, tr("&Actual Size"), QKeySequence(tr("Ctrl+0")), m_pageView, &PageView::zoomActualSize);
    actual->setObjectName(QStringLiteral("actualSizeAction"));
    view->addSeparator();
    auto fits = new QActionGroup(this);
    // A zoom factor is neither fit, so neither entry is checked then.
    fits->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_fitWidthAction = addShortcutAction(view, tr("Fit &Width"), QKeySequence(tr("Ctrl+1")), this,
                                         [this] { m_pageView->setZoom(PageView::Zoom::FitWidth); });
    m_fitPageAction = addShortcutAction(view, tr("Fit &Page"), QKeySequence(tr("Ctrl+2")), this,
                                        [this] { m_pageView->setZoom(PageView::Zoom::FitPage); });
    m_fitWidthAction->setObjectName(QStringLiteral("fitWidthAction"));
    m_fitPageAction->setObjectName(QStringLiteral("fitPageAction"));
    for (QAction *action : {m_fitWidthAction, m_fitPageAction}) {
        action->setCheckable(true);
        fits->addAction(action);
    }
    // Kept together so that refreshState() can disable them all while no document is open.
    for (QAction *action : {zoomIn, zoomOut, actual, m_fitWidthAction, m_fitPageAction})
        m_zoomActions.append(action);
    // The zoom changes by other ways than the two fit entries, Zoom In for one, so the ticks
    // follow the page view's signal. The call below sets them for the start.
    connect(m_pageView, &PageView::zoomChanged, this, &EditorWindow::showZoomMode);
    showZoomMode();
}

void EditorWindow::showZoomMode()
{
    // setChecked() does not emit triggered, so correcting the ticks does not set the zoom again.
    // With Zoom::Factor both tests fail and neither entry is ticked.
    m_fitWidthAction->setChecked(m_pageView->zoom() == PageView::Zoom::FitWidth);
    m_fitPageAction->setChecked(m_pageView->zoom() == PageView::Zoom::FitPage);
}

void EditorWindow::createCentralArea()
{
    auto central = new QWidget;
    auto layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ribbon = new RibbonBar(this);
    m_pageView = new PageView;
    m_thumbnails = new ThumbnailPanel;
    // The thumbnails lie beside the pages, under the ribbon, which spans the window.
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("viewSplitter"));
    m_splitter->addWidget(m_thumbnails);
    // The find bar lies over the pages, shown when asked for.
    auto pages = new QWidget;
    auto pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->setSpacing(0);
    m_findBar = new FindBar(m_pageView);
    pagesLayout->addWidget(m_findBar);
    pagesLayout->addWidget(m_pageView, 1);
    m_splitter->addWidget(pages);
    // Index 1 is the pages: they take the extra width when the window grows, and cannot be dragged
    // shut. The sizes given below are shares of the splitter's real width, not fixed pixels.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(1, false);
    m_splitter->setSizes({m_thumbnails->sizeHint().width(), 1000});
    layout->addWidget(m_ribbon);
    layout->addWidget(m_splitter, 1);
    setCentralWidget(central);
    // The two views follow each other: a page chosen in the thumbnails moves the page view, and a
    // change of its current page is passed back to the thumbnails.
    connect(m_thumbnails, &ThumbnailPanel::pageChosen, m_pageView, &PageView::goToPage);
    connect(m_pageView, &PageView::currentPageChanged, m_thumbnails, &ThumbnailPanel::setCurrentPage);
}

// Serves the menu entry and restoreWindowState(). From the menu the tick is already right; on a
// restore it is set here, and setChecked() does not trigger the action again.
void EditorWindow::setThumbnailsShown(bool shown)
{
    m_thumbnails->setVisible(shown);
    m_thumbnailsAction->setChecked(shown);
}

void EditorWindow::createStatusBar(const QString &pluginProblem)
{
    m_navigation = new NavigationBar(m_pageView);
    m_pluginLabel = new QLabel;
    m_pluginLabel->setObjectName(QStringLiteral("pluginStatusLabel"));
    // No commands on the ribbon means that the plug-in gave none. The problem passed in is shown
    // if there is one, else a general text; with commands present the label stays empty.
    if (m_ribbon->commands().isEmpty()) {
        m_pluginLabel->setText(pluginProblem.isEmpty() ? tr("The background plug-in was not found.") : pluginProblem);
    }
    statusBar()->addWidget(m_pluginLabel, 1);
    statusBar()->addPermanentWidget(m_navigation);
}

QList<KCommand *> EditorWindow::commands() const
{
    return m_ribbon ? m_ribbon->commands() : QList<KCommand *>();
}

void EditorWindow::updateCommands()
{
    // Each command works out its state anew; a CommandButton follows it through KCommand::changed.
    for (KCommand *command : commands())
        command->update();
}

bool EditorWindow::openFile(const QString &path)
{
    // The new file is opened before the old one is let go, so a file that cannot be
    // opened leaves the editor as it was.
    ComPtr<PdfDocument> document = DocumentOpener(this).open(path);
    // No message is needed here: DocumentOpener has told the user why, or the user cancelled the
    // password question.
    if (!document)
        return false;
    // Asked once the new file is known to open. On a cancel the new document is let go by its
    // ComPtr and the old one stays on show.
    if (!settleUnsavedChanges())
        return false;
    showDocument(document);
    m_recent.add(path);
    fillRecentMenu();
    return true;
}

// True means that nothing is open any more, also when nothing was; false means that the user
// cancelled or the save failed.
bool EditorWindow::closeDocument()
{
    if (!m_document)
        return true;
    if (!settleUnsavedChanges())
        return false;
    showDocument(nullptr);
    return true;
}

bool EditorWindow::save()
{
    if (!m_document)
        return false;
    // A file whose mode forbids writing is never replaced in place; the user may put the
    // document elsewhere, and it stays modified otherwise.
    if (WriteTarget::inspect(m_document->filePath()).isWriteProtected())
        return askSaveAsForProtectedFile(m_document->filePath()) && saveAs();
    // Comes after the write-protection test, so the user is not asked about overwriting a file
    // that would not be replaced anyway.
    if (m_document->fileChangedOnDisk() && !confirmOverwritingChangedFile())
        return false;
    return saveTo(m_document->filePath());
}

bool EditorWindow::askSaveAsForProtectedFile(const QString &path)
{
    const WriteTarget target = WriteTarget::inspect(path);
    // The mask keeps the permission bits, printed as four octal digits with leading zeros: octal
    // 444 becomes "0444".
    QMessageBox box(QMessageBox::Warning, tr("File is write-protected"),
                    tr("\"%1\" is write-protected (mode %2), so it is not replaced.")
                        .arg(QFileInfo(path).fileName(),
                             QStringLiteral("%1").arg(uint(target.mode() & 07777), 4, 8, QLatin1Char('0'))),
                    QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("writeProtected"));
    box.setInformativeText(tr("Save the document under another name, or cancel and keep it open as it is."));
    QPushButton *saveAs = box.addButton(tr("Save &As..."), QMessageBox::AcceptRole);
    box.setDefaultButton(saveAs);
    box.exec();
    // The return value of exec() does not name a button added by hand, so the clicked one is
    // compared; Cancel and Escape both give false.
    return box.clickedButton() == saveAs;
}

// Another program wrote the file after we opened it: saving in place would lose its
// changes without a word, so the user decides.
bool EditorWindow::confirmOverwritingChangedFile()
{
    QMessageBox box(QMessageBox::Warning, tr("File changed on disk"),
                    tr("\"%1\" was changed by another program after it was opened here.")
                        .arg(QFileInfo(m_document->filePath()).fileName()),
                    QMessageBox::Save | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("fileChangedOnDisk"));
    box.setInformativeText(tr("Saving replaces that version with this document. Save anyway?"));
    // Enter alone does not overwrite: the user has to pick Save.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

bool EditorWindow::saveAs()
{
    if (!m_document)
        return false;
    // The dialog starts at the document's own path; after a protected choice it opens again at
    // that choice.
    QString path = m_document->filePath();
    // A write-protected file chosen here is not replaced either: the user chooses again.
    do {
        path = QFileDialog::getSaveFileName(this, tr("Save PDF As"), path, tr(kPdfFilter));
        if (path.isEmpty())
            return false;
    } while (WriteTarget::inspect(path).isWriteProtected() && askSaveAsForProtectedFile(path));
    // The loop also ends when the user cancels the warning about a protected file. path still
    // names that file then, so nothing is saved.
    if (WriteTarget::inspect(path).isWriteProtected())
        return false;
    if (!saveTo(path))
        return false;
    m_recent.add(path);
    fillRecentMenu();
    return true;
}

bool EditorWindow::saveTo(const QString &path)
{
    QString error;
    bool saved = false;
    {
        // The inner scope ends the wait cursor before a message box can appear.
        WaitCursor wait;
        saved = m_document->save(path, &error);
    }
    if (!saved) {
        // The document stays open with its changes, so the user can try another place.
        QMessageBox box(QMessageBox::Critical, tr("Cannot save document"),
                        error.isEmpty() ? tr("\"%1\" could not be saved.").arg(path) : error, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("saveError"));
        box.exec();
    }
    if (saved && m_document->isSigned())
        tellSignedSaved();
    // Runs after a failed save too: the title's mark, Undo, Redo and the commands are read afresh
    // from the document either way.
    refreshState();
    updateCommands();
    return saved;
}

// Told after the save, when the update is in the file: before it, the user would have to
// weigh a choice there is not (a signed file is only ever changed this way).
void EditorWindow::tellSignedSaved()
{
    // Told once for each document shown: showDocument() clears the flag, so a second save of the
    // same document stays quiet.
    if (m_toldSignedSaved)
        return;
    m_toldSignedSaved = true;
    QMessageBox box(QMessageBox::Information, tr("Signed document"),
                    tr("\"%1\" is signed. The change was appended to the file as an update, so the signature stays "
                       "valid for the version that was signed.")
                        .arg(QFileInfo(m_document->filePath()).fileName()),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("signedDocumentSaved"));
    box.setInformativeText(tr("The signature covers the version before the change, not the change itself."));
    box.exec();
}

// Called through a queued connection, so the box opens in the window's own thread, whatever thread
// the change was refused on.
void EditorWindow::onEditRefused(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, tr("Cannot change document"), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("editRefused"));
    box.exec();
}

// Called before another file is shown, before the document is closed and before the window closes.
// True lets the caller go on; nothing is asked when there is nothing to lose.
bool EditorWindow::settleUnsavedChanges()
{
    if (!m_document || !m_document->isModified())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Unsaved changes"),
                    tr("\"%1\" has changes that are not saved.").arg(QFileInfo(m_document->filePath()).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedChanges"));
    box.setInformativeText(tr("Do you want to save them?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A failed or cancelled save gives false, so the caller stops and the document stays open
        // with its changes.
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Swaps the shown document, or empties the window when given null. It asks nothing about unsaved
// changes: callers that may lose some run settleUnsavedChanges() first.
void EditorWindow::showDocument(ComPtr<PdfDocument> document)
{
    // Cuts just the connections to this window; others who listen to the notifier keep theirs.
    if (m_document)
        disconnect(m_document->notifier(), nullptr, this, nullptr);
    m_pageTreeReader.reset();
    // A wait left over from the old document must end here, or the next idle signal would start a
    // reader for a new document that may not need one.
    disconnect(m_readTreeWhenDrawn);
    // Asked before the views, which may need the whole tree (and then read it themselves).
    const bool treeDeferred = document && document->pageTreeDeferred();
    // The view and the core learn of the new document before the old reference goes;
    // the old queue's thread is joined before it.
    std::unique_ptr<PageRenderQueue> oldQueue = std::move(m_renderQueue);
    // Moving the old queue out has left m_renderQueue null, so without a document the views below
    // get null for both.
    if (document)
        m_renderQueue.reset(new PageRenderQueue(document.get()));
    m_pageView->setDocument(document.get(), m_renderQueue.get());
    m_thumbnails->setDocument(document.get(), m_renderQueue.get());
    m_findBar->setDocument(document.get());
    oldQueue.reset();
    if (m_core)
        m_core->setActiveDocument(document.get());
    m_document = document;
    m_toldSignedSaved = false;
    if (m_document) {
        // The core reports from whatever thread changed the document.
        connect(m_document->notifier(), &PdfDocumentNotifier::pagesChanged, this, &EditorWindow::onPagesChanged,
                Qt::QueuedConnection);
        connect(m_document->notifier(), &PdfDocumentNotifier::modifiedChanged, this, &EditorWindow::onModifiedChanged,
                Qt::QueuedConnection);
        connect(m_document->notifier(), &PdfDocumentNotifier::editRefused, this, &EditorWindow::onEditRefused,
                Qt::QueuedConnection);
        // A deferred tree is read once the page view has drawn what it shows, so the first pages
        // need not wait for the rest.
        if (treeDeferred)
            m_readTreeWhenDrawn = connect(m_pageView, &PageView::renderingIdle, this, &EditorWindow::readPageTreeAhead);
    }
    setActiveCoreView(m_document ? m_pageView : nullptr);
    refreshState();
    // Comes last, when the core, the active view and m_document all agree on the new document, so
    // the commands do not judge a half-made switch.
    updateCommands();
}

void EditorWindow::readPageTreeAhead()
{
    // The view can fall idle many times, so the first signal ends the wait and one document gets
    // one reader.
    disconnect(m_readTreeWhenDrawn);
    if (!m_document || m_pageTreeReader)
        return;
    m_pageTreeReader = std::make_unique<PageTreeReader>(m_document.get());
    connect(m_pageTreeReader.get(), &PageTreeReader::finished, this, &EditorWindow::onPageTreeRead);
}

void EditorWindow::onPageTreeRead()
{
    m_pageTreeReader.reset();
    if (!m_document)
        return;
    // All three are fetched before anything changes: showDocument(nullptr) clears m_document,
    // while the path and the refusal are still needed after it.
    const PdfDocument::LaterFindings found = m_document->takeLaterFindings();
    const QString refusal = m_document->pageTreeRefusal();
    const QString path = m_document->filePath();
    if (!refusal.isEmpty()) {
        // Nothing could be changed in it meanwhile: a change readies the tree first.
        showDocument(nullptr);
        DocumentOpener(this).showFailure(path, refusal);
        return;
    }
    // When pages have moved, what the views hold by page number no longer fits, so both are given
    // the same document anew. With warnings alone a refresh is enough, and with neither nothing is
    // redrawn.
    if (found.pagesMoved) {
        m_pageView->setDocument(m_document.get(), m_renderQueue.get());
        m_thumbnails->setDocument(m_document.get(), m_renderQueue.get());
    } else if (!found.warnings.isEmpty()) {
        onPagesChanged(-1, -1, {}, false); // drawn again from what qpdf repaired
    }
    // Shown last, so that the views behind the box have already been brought up to date.
    if (!found.warnings.isEmpty())
        DocumentOpener(this).showWarnings(path, found.warnings);
}

QString EditorWindow::displayName()
{
    return tr("PDF Editor");
}

QStringList EditorWindow::catalogueFiles()
{
    return {QStringLiteral("pdfeditor.qm"), QStringLiteral("kshell.qm"), QStringLiteral("kdialogs.qm"),
            QStringLiteral("kpdfcore.qm"), QStringLiteral("kpdfrender.qm")};
}

void EditorWindow::refreshState()
{
    const bool open = bool(m_document);
    if (open) {
        // Qt puts the modified mark in place of [*], so the title must hold it before
        // setWindowModified(true). A changed report.pdf typically shows as "report.pdf* - PDF
        // Editor".
        setWindowTitle(tr("%1[*] - PDF Editor").arg(QFileInfo(m_document->filePath()).fileName()));
        setWindowModified(m_document->isModified());
    } else {
        setWindowTitle(displayName());
        setWindowModified(false);
    }
    m_saveAction->setEnabled(open);
    m_saveAsAction->setEnabled(open);
    m_closeAction->setEnabled(open);
    m_printAction->setEnabled(open);
    m_goToAction->setEnabled(open);
    for (QAction *action : qAsConst(m_zoomActions))
        action->setEnabled(open);
    // open is tested first because m_document may be null here.
    m_undoAction->setEnabled(open && m_document->canUndo());
    m_redoAction->setEnabled(open && m_document->canRedo());
}

void EditorWindow::chooseAndOpen()
{
    // Starts in the open document's folder; without a document the empty path leaves the choice to
    // Qt.
    const QString start = m_document ? QFileInfo(m_document->filePath()).absolutePath() : QString();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open PDF"), start, tr(kPdfFilter));
    if (!path.isEmpty())
        openFile(path);
}

void EditorWindow::goToPage()
{
    m_navigation->focusPageField();
}

void EditorWindow::print()
{
    if (!m_document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The suggested PDF name is built from this: report.v2.pdf gives report.v2-printed.pdf in the
    // same folder, since completeBaseName() drops just the last suffix.
    const QFileInfo file(m_document->filePath());
    printer.setDocName(file.fileName());
    // Without a printer Qt offers a PDF file: one beside the document, never over it.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(
            file.dir().filePath(file.completeBaseName() + tr("-printed") + QStringLiteral(".pdf")));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setMinMax(1, m_pageView->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    // The page list is read after exec() returns, which works because the dialog that owns this
    // widget lives until the end of the method.
    auto *pages = new PrintPagesOption(m_pageView->pageCount()); // the dialog takes it
    dialog.setOptionTabs({pages});
    if (dialog.exec() != QDialog::Accepted)
        return;
    // currentPage() counts from 0 and the printer from 1, so index 4 becomes the range 5 to 5.
    // jobFor() uses that range only when fromPage() is above 0; with 0 and no page list it would
    // take all pages.
    if (printer.printRange() == QPrinter::CurrentPage)
        printer.setFromTo(m_pageView->currentPage() + 1, m_pageView->currentPage() + 1);
    printTo(&printer, pages->pageList());
}

bool EditorWindow::printTo(QPrinter *printer, const QString &pageList)
{
    if (!m_document)
        return false;
    // Holds its own reference, so the document stays alive while the job runs.
    const DocumentPrinter documentPrinter(m_document.get());
    DocumentPrinter::Job job;
    QString error;
    bool cancelled = false;
    // The runner is reached only with a valid job. If jobFor() fails, cancelled stays false, so
    // its message ends in the box below.
    const bool printed = documentPrinter.jobFor(printer, pageList, &job, &error)
                         && PrintJobRunner::run(documentPrinter, job, this, &error, &cancelled);
    if (printed) {
        statusBar()->showMessage(tr("Printed."), 3000);
    } else if (cancelled) {
        // The user stopped the job and knows it, so a passing status message takes the place of a
        // box.
        statusBar()->showMessage(error, 3000);
    } else {
        QMessageBox box(QMessageBox::Critical, tr("Cannot print"), error, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("printError"));
        box.exec();
    }
    return printed;
}

void EditorWindow::undo()
{
    if (m_document && !m_document->undo())
        statusBar()->showMessage(tr("Nothing to undo."), 3000);
    // Also runs when there was no step to take or no document is open; the entries are then set
    // from the state as it is.
    afterHistoryStep();
}

void EditorWindow::redo()
{
    if (m_document && !m_document->redo())
        statusBar()->showMessage(tr("Nothing to redo."), 3000);
    afterHistoryStep();
}

void EditorWindow::afterHistoryStep()
{
    refreshState();
    // Whether there is a background to update or delete may have changed.
    updateCommands();
}

void EditorWindow::fillRecentMenu()
{
    // Refilled from an action of the menu itself: the old actions go once it returns.
    const QList<QAction *> old = m_recentMenu->actions();
    // removeAction() takes an entry off the menu without deleting it, and deleteLater() waits for
    // the event loop, so an action whose slot is running now outlives this call.
    for (QAction *action : old) {
        m_recentMenu->removeAction(action);
        action->deleteLater();
    }
    const QStringList files = m_recent.files();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        // The number is the menu's key; a name with '&' in it must not steal it.
        const QString name = QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
        // A third file named a&b.pdf becomes "&3 a&&b.pdf": its key is 3 and the menu shows "3
        // a&b.pdf".
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setData(path);
        action->setToolTip(path);
        action->setStatusTip(path);
        // path is captured by value, as the loop's own string is gone by the time the entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (!files.isEmpty()) {
        m_recentMenu->addSeparator();
        m_recentMenu->addAction(tr("Clear &List"), this, [this] {
            m_recent.clear();
            fillRecentMenu();
        });
    }
    // A disabled menu cannot be opened, so aboutToShow would not refill it. Code that adds to the
    // list, removes from it or clears it must therefore call this method itself.
    m_recentMenu->setEnabled(!files.isEmpty());
}

void EditorWindow::openRecent(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        QMessageBox box(QMessageBox::Warning, tr("Document not found"),
                        tr("\"%1\" is no longer there. It has been taken off the list.").arg(path), QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("recentMissing"));
        // Taken off before the box is shown, so the list already matches what the message says.
        m_recent.remove(path);
        fillRecentMenu();
        box.exec();
        return;
    }
    openFile(path);
}

// Gives the first dropped item that is an existing local file, or an empty string. From a folder,
// a.pdf and b.pdf, in that order, it gives a.pdf: the folder is passed over and b.pdf is not
// looked at.
QString EditorWindow::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            return url.toLocalFile();
    }
    return QString();
}

void EditorWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Left unaccepted, the event tells the drag source that this window does not take the drop.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void EditorWindow::dragMoveEvent(QDragMoveEvent *event)
{
    // The same test as on entry, so the answer does not change while the pointer moves over the
    // window.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: the questions and messages of opening must not run
    // inside the drag source's own event handling. Whether it is a PDF is the opener's
    // to find out and explain.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void EditorWindow::onPagesChanged(int first, int last, const QVector<int> &pages, bool useList)
{
    // The signal is queued, so it can arrive after the document was closed.
    if (!m_document)
        return;
    // Both views get the same description of the change, which keeps pages and thumbnails in step.
    m_pageView->refreshPages(first, last, pages, useList);
    m_thumbnails->refreshPages(first, last, pages, useList);
    refreshState();
    updateCommands();
}

void EditorWindow::onModifiedChanged(bool)
{
    // The value sent is ignored: it may be out of date when the queued call runs, so
    // refreshState() asks the document itself.
    refreshState();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // Cancelling the question, or a save that fails, keeps the window open with its document.
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    // Saved once the close is certain, and while the splitter and page view it reads still exist.
    saveWindowState();
    event->accept();
}

void EditorWindow::restoreWindowState()
{
    const WindowStateStore state = WindowStateStore::load();
    // With nothing stored, the size and the splitter shares set during construction stay.
    if (!state.geometry.isEmpty())
        restoreGeometry(state.geometry);
    if (!state.panels.isEmpty())
        m_splitter->restoreState(state.panels);
    setThumbnailsShown(state.thumbnailsShown);
    if (state.zoom == QLatin1String("page")) {
        m_pageView->setZoom(PageView::Zoom::FitPage);
    } else {
        bool ok = false;
        // "1.25" gives the factor 1.25. "width" is no number, so ok is false and the page view
        // keeps the zoom it already has; zero and negative values are passed over in the same way.
        const double factor = state.zoom.toDouble(&ok);
        if (ok && factor > 0)
            m_pageView->setZoomFactor(factor);
    }
}

void EditorWindow::saveWindowState() const
{
    WindowStateStore state;
    state.geometry = saveGeometry();
    state.panels = m_splitter->saveState();
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
    // whenever the window around it is not on screen, and the panel would then be stored as
    // switched off.
    state.thumbnailsShown = !m_thumbnails->isHidden();
    switch (m_pageView->zoom()) {
    case PageView::Zoom::FitWidth:
        state.zoom = QStringLiteral("width");
        break;
    case PageView::Zoom::FitPage:
        state.zoom = QStringLiteral("page");
        break;
    case PageView::Zoom::Factor:
        state.zoom = QString::number(m_pageView->zoomFactor(), 'g', 4);
        break;
    }
    state.save();
}
