// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/kxmainwindow.h"

#include "recentfiles.h"

#include "base/comptr.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class KCommand;
class NavigationBar;
class PageRenderQueue;
class PageTreeReader;
class FindBar;
class QPrinter;
class QSplitter;
class ThumbnailPanel;
class PageView;
class PdfCoreApplication;
class PdfDocument;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class RibbonBar;

// The editor's main window: a menu, the ribbon with the background entries, the page
// view with a thumbnails panel beside it, and a status bar with the page and zoom
// fields; a PDF file dropped on it is opened. It remembers its size, panels and zoom. It owns the open document and keeps the host in step with it:
// the PDF core's active document, the window's active view and the state of every
// ribbon command.
class EditorWindow : public KxMainWindow
{
    Q_OBJECT
public:
    // `core` is borrowed and outlives the window. `pluginProblem` says why the background
    // plug-in is missing (empty when it loaded); the status bar shows it.
    explicit EditorWindow(PdfCoreApplication *core, const QString &pluginProblem = QString(),
                          QWidget *parent = nullptr);
    ~EditorWindow() override;

    // The program's name as its windows show it, in the user's language: the
    // application's display name, which titles the host's prompts and ends every window
    // title. Set once the catalogues are installed.
    static QString displayName();
    // The catalogue files of the editor's texts and of the host libraries whose texts
    // it shows (prompts, the colour gallery, the core's messages), in "mui" beside the
    // program.
    static QStringList catalogueFiles();

    // Opens `path` in place of the current document. False, with a message shown, when it
    // cannot be opened (the current document stays) or the user keeps the current one.
    bool openFile(const QString &path);
    // Closes the document, asking first when it has unsaved changes; false: it stays open.
    bool closeDocument();
    bool save();
    bool saveAs();

    PdfDocument *document() const { return m_document.get(); }
    PageView *pageView() const { return m_pageView; }
    FindBar *findBar() const { return m_findBar; }
    ThumbnailPanel *thumbnailPanel() const { return m_thumbnails; }
    // Prints the document on `printer` as it is set up, with a progress window; false
    // (with a message shown, unless the user stopped it) when it could not be printed.
    // `pageList` ("1,3,5-9"), when not empty, picks the pages instead of the printer's range.
    bool printTo(QPrinter *printer, const QString &pageList = QString());

public slots:
    void setThumbnailsShown(bool shown);

public:
    QList<KCommand *> commands() const;
    // Lets every ribbon command refresh its enabled and visible state.
    void updateCommands();
    // The local file a drag carries (the first one), or empty when it carries none.
    static QString droppedFile(const QMimeData *data);

    RecentFiles &recentFiles() { return m_recent; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void chooseAndOpen();
    void print();
    void showAbout();
    void goToPage();
    void undo();
    void redo();
    void fillRecentMenu();
    void openRecent(const QString &path);
    void onPagesChanged(int first, int last, const QVector<int> &pages, bool useList);
    void onModifiedChanged(bool modified);
    // A certified document refused a change: the user learns why, once per attempt.
    void onEditRefused(const QString &message);
    // A long document's page tree is read once its first pages are drawn; what reading
    // it found is then told as the open would have told it.
    void readPageTreeAhead();
    void onPageTreeRead();

private:
    void createMenus();
    void createViewMenu();
    void createZoomActions(QMenu *view);
    void createCentralArea();
    void createStatusBar(const QString &pluginProblem);
    // Shows `document` (or nothing) and tells the host about it.
    void showDocument(ComPtr<PdfDocument> document);
    bool saveTo(const QString &path);
    bool confirmOverwritingChangedFile();
    // `path` may not be written: true when the user wants to save elsewhere instead.
    bool askSaveAsForProtectedFile(const QString &path);
    // After the first save of a signed document: what its signature now covers.
    void tellSignedSaved();
    // Asks what to do with unsaved changes; false when the user cancels.
    bool settleUnsavedChanges();
    void refreshState();
    void afterHistoryStep();
    void restoreWindowState();
    void saveWindowState() const;
    void showZoomMode();

    PdfCoreApplication *m_core;     // borrowed
    ComPtr<PdfDocument> m_document; // the open document, or null
    // Draws m_document's pages for the view and the thumbnails; goes before the document.
    std::unique_ptr<PageRenderQueue> m_renderQueue;
    std::unique_ptr<PageTreeReader> m_pageTreeReader; // while m_document's tree is read
    QMetaObject::Connection m_readTreeWhenDrawn;
    RibbonBar *m_ribbon = nullptr; // owned through Qt parents, as are the widgets below
    PageView *m_pageView = nullptr;
    FindBar *m_findBar = nullptr;
    ThumbnailPanel *m_thumbnails = nullptr;
    QSplitter *m_splitter = nullptr;
    NavigationBar *m_navigation = nullptr;
    QLabel *m_pluginLabel = nullptr;
    QAction *m_fitWidthAction = nullptr;
    QAction *m_fitPageAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_goToAction = nullptr;
    QAction *m_thumbnailsAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QList<QAction *> m_zoomActions; // enabled with a document
    QMenu *m_recentMenu = nullptr;
    RecentFiles m_recent;
    bool m_toldSignedSaved = false; // for m_document
};
