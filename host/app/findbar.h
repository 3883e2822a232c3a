// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findmatches.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FindHighlight;
class PageView;
class PdfDocument;
class PdfTextSearch;
class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

// The find bar over the page view: the text to find, previous and next, "n of m", and
// the matches marked on the pages. The search runs on PdfTextSearch's thread, page by
// page, and starts again whenever the text, the document or its pages change.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(PageView *view, QWidget *parent = nullptr); // view borrowed
    ~FindBar() override;

    // The document to search (borrowed; the window keeps it alive while it is set), or none.
    void setDocument(PdfDocument *document);

    // Find (Ctrl+F), Find Next (F3), Find Previous (Shift+F3), for the window's menu;
    // owned by the bar. Find Next leaves out a binding that `taken` already uses.
    QAction *findAction() const { return m_findAction; }
    QAction *findNextAction() const { return m_nextAction; }
    QAction *findPreviousAction() const { return m_previousAction; }
    void leaveOutShortcut(const QKeySequence &taken);

    const FindMatches &matches() const { return m_matches; }
    bool isSearching() const;
    QString statusText() const;
    QLineEdit *textEdit() const { return m_edit; }

public slots:
    // Shows the bar with its text selected and the keyboard in it.
    void openBar();
    // Hides it, the marks go and the keyboard goes back to the pages.
    void closeBar();
    void findNext();
    void findPrevious();

signals:
    // The search of the current text has gone through every page.
    void searchFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restartSearch();
    void onPageSearched(int search, int page, const QVector<QRectF> &rects, const QSizeF &pageSize);
    void onFinished(int search, bool complete, const QString &error);
    void showCurrent();
    void updateStatus();
    void step(bool forward);

    PageView *m_view;                        // borrowed
    PdfDocument *m_document = nullptr;       // borrowed
    std::unique_ptr<PdfTextSearch> m_search; // one per document: it keeps that document's text
    FindHighlight *m_highlight;              // owned by the view's viewport
    QLineEdit *m_edit;                       // owned by the bar, as are the widgets below
    QToolButton *m_previousButton;
    QToolButton *m_nextButton;
    QLabel *m_status;
    QAction *m_findAction;
    QAction *m_nextAction;
    QAction *m_previousAction;
    FindMatches m_matches;
    int m_searchId = 0;
    bool m_complete = false;
    QString m_error;
};
