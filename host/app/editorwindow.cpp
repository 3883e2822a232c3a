#include "editorwindow.h"

#include "documentopener.h"
#include "pageview.h"
#include "ribbonbar.h"

#include "pdfrender/pdfcoreapplication.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfdocumentnotifier.h"
#include "shell/kcommand.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kPdfFilter[] = QT_TRANSLATE_NOOP("EditorWindow", "PDF files (*.pdf)");

// Shows the wait cursor while the window is busy on the user-interface thread.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

EditorWindow::EditorWindow(PdfCoreApplication *core, const QString &pluginProblem, QWidget *parent)
    : KxMainWindow(parent), m_core(core)
{
    setObjectName(QStringLiteral("editorWindow"));
    setAcceptDrops(true);
    qRegisterMetaType<QVector<int>>();
    createMenus();
    createCentralArea();
    createStatusBar(pluginProblem);
    resize(1100, 860);
    showDocument(nullptr);
}

EditorWindow::~EditorWindow()
{
    // The commands go first, while the document they may still refer to is alive; the
    // plug-in library their code lives in is unloaded only after the window is gone.
    delete m_ribbon;
    m_ribbon = nullptr;
    setActiveCoreView(nullptr);
    if (m_core)
        m_core->setActiveDocument(nullptr);
    m_pageView->setDocument(nullptr);
}

void EditorWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), this, &EditorWindow::chooseAndOpen, QKeySequence::Open);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
    fillRecentMenu();
    m_saveAction = file->addAction(tr("&Save"), this, &EditorWindow::save, QKeySequence::Save);
    m_saveAsAction = file->addAction(tr("Save &As..."), this, &EditorWindow::saveAs, QKeySequence::SaveAs);
    m_closeAction = file->addAction(tr("&Close"), this, &EditorWindow::closeDocument, QKeySequence::Close);
    file->addSeparator();
    file->addAction(tr("&Quit"), this, &QWidget::close, QKeySequence::Quit);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    m_undoAction = edit->addAction(tr("&Undo"), this, &EditorWindow::undo, QKeySequence::Undo);
    m_redoAction = edit->addAction(tr("&Redo"), this, &EditorWindow::redo, QKeySequence::Redo);
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    m_undoAction->setObjectName(QStringLiteral("undoAction"));

    createViewMenu();
}

void EditorWindow::createViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    auto zooms = new QActionGroup(this);
    QAction *fitWidth = view->addAction(tr("Fit &Width"), this, [this] { m_pageView->setZoom(PageView::Zoom::FitWidth); },
                                        QKeySequence(tr("Ctrl+1")));
    QAction *fitPage = view->addAction(tr("Fit &Page"), this, [this] { m_pageView->setZoom(PageView::Zoom::FitPage); },
                                       QKeySequence(tr("Ctrl+2")));
    for (QAction *action : {fitWidth, fitPage}) {
        action->setCheckable(true);
        zooms->addAction(action);
    }
    fitWidth->setChecked(true);
}

void EditorWindow::createCentralArea()
{
    auto central = new QWidget;
    auto layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ribbon = new RibbonBar(this);
    m_pageView = new PageView;
    layout->addWidget(m_ribbon);
    layout->addWidget(m_pageView, 1);
    setCentralWidget(central);
}

void EditorWindow::createStatusBar(const QString &pluginProblem)
{
    m_pageCountLabel = new QLabel;
    m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    m_pluginLabel = new QLabel;
    m_pluginLabel->setObjectName(QStringLiteral("pluginStatusLabel"));
    if (m_ribbon->commands().isEmpty()) {
        m_pluginLabel->setText(pluginProblem.isEmpty() ? tr("The background plug-in was not found.")
                                                       : pluginProblem);
    }
    statusBar()->addWidget(m_pluginLabel, 1);
    statusBar()->addPermanentWidget(m_pageCountLabel);
}

QList<KCommand *> EditorWindow::commands() const
{
    return m_ribbon ? m_ribbon->commands() : QList<KCommand *>();
}

void EditorWindow::updateCommands()
{
    for (KCommand *command : commands())
        command->update();
}

bool EditorWindow::openFile(const QString &path)
{
    // The new file is opened before the old one is let go, so a file that cannot be
    // opened leaves the editor as it was.
    ComPtr<PdfDocument> document = DocumentOpener(this).open(path);
    if (!document)
        return false;
    if (!settleUnsavedChanges())
        return false;
    showDocument(document);
    m_recent.add(path);
    fillRecentMenu();
    return true;
}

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
    return saveTo(m_document->filePath());
}

bool EditorWindow::saveAs()
{
    if (!m_document)
        return false;
    const QString path = QFileDialog::getSaveFileName(this, tr("Save PDF As"), m_document->filePath(), tr(kPdfFilter));
    if (path.isEmpty())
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
    refreshState();
    updateCommands();
    return saved;
}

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
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void EditorWindow::showDocument(ComPtr<PdfDocument> document)
{
    if (m_document)
        disconnect(m_document->notifier(), nullptr, this, nullptr);
    // The view and the core learn of the new document before the old reference goes.
    m_pageView->setDocument(document.get());
    if (m_core)
        m_core->setActiveDocument(document.get());
    m_document = document;
    if (m_document) {
        // The core reports from whatever thread changed the document.
        connect(m_document->notifier(), &PdfDocumentNotifier::pagesChanged, this, &EditorWindow::onPagesChanged,
                Qt::QueuedConnection);
        connect(m_document->notifier(), &PdfDocumentNotifier::modifiedChanged, this,
                &EditorWindow::onModifiedChanged, Qt::QueuedConnection);
    }
    setActiveCoreView(m_document ? m_pageView : nullptr);
    refreshState();
    updateCommands();
}

void EditorWindow::refreshState()
{
    const bool open = bool(m_document);
    if (open) {
        setWindowTitle(tr("%1[*] - PDF Editor").arg(QFileInfo(m_document->filePath()).fileName()));
        setWindowModified(m_document->isModified());
        m_pageCountLabel->setText(tr("Page count: %1").arg(m_pageView->pageCount()));
    } else {
        setWindowTitle(tr("PDF Editor"));
        setWindowModified(false);
        m_pageCountLabel->setText(tr("No document"));
    }
    m_saveAction->setEnabled(open);
    m_saveAsAction->setEnabled(open);
    m_closeAction->setEnabled(open);
    m_undoAction->setEnabled(open && m_document->canUndo());
    m_redoAction->setEnabled(open && m_document->canRedo());
}

void EditorWindow::chooseAndOpen()
{
    const QString start = m_document ? QFileInfo(m_document->filePath()).absolutePath() : QString();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open PDF"), start, tr(kPdfFilter));
    if (!path.isEmpty())
        openFile(path);
}

void EditorWindow::undo()
{
    if (m_document && !m_document->undo())
        statusBar()->showMessage(tr("Nothing to undo."), 3000);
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
    for (QAction *action : old) {
        m_recentMenu->removeAction(action);
        action->deleteLater();
    }
    const QStringList files = m_recent.files();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        // The number is the menu's key; a name with '&' in it must not steal it.
        const QString name = QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setData(path);
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (!files.isEmpty()) {
        m_recentMenu->addSeparator();
        m_recentMenu->addAction(tr("Clear &List"), this, [this] {
            m_recent.clear();
            fillRecentMenu();
        });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

void EditorWindow::openRecent(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        QMessageBox box(QMessageBox::Warning, tr("Document not found"),
                        tr("\"%1\" is no longer there. It has been taken off the list.").arg(path), QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("recentMissing"));
        m_recent.remove(path);
        fillRecentMenu();
        box.exec();
        return;
    }
    openFile(path);
}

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
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void EditorWindow::dragMoveEvent(QDragMoveEvent *event)
{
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
    if (!m_document)
        return;
    m_pageView->refreshPages(first, last, pages, useList);
    refreshState();
    updateCommands();
}

void EditorWindow::onModifiedChanged(bool)
{
    refreshState();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (settleUnsavedChanges())
        event->accept();
    else
        event->ignore();
}
