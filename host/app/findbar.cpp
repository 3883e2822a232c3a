// SPDX-License-Identifier: GPL-3.0-or-later
#include "findbar.h"

#include "findhighlight.h"
#include "pageview.h"
#include "standardshortcuts.h"

#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfdocumentnotifier.h"
#include "pdfrender/pdftextsearch.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace {

// Searches the open document for the text typed in the bar and moves the page view from match to
// match. New text, changed pages and a new document all lead to restartSearch, which drops the old
// results and may start a search whose id is kept in m_searchId. Results come back through
// onPageSearched and onFinished, which ignore other ids; an id of 0 means that no search is
// current. The highlight holds a pointer to m_matches, so code that changes the matches then asks
// it to repaint.
const QKeySequence kFind(QStringLiteral("Ctrl+F"));
const QKeySequence kFindNext(QStringLiteral("F3"));
const QKeySequence kFindPrevious(QStringLiteral("Shift+F3"));

} // namespace

FindBar::FindBar(PageView *view, QWidget *parent)
    : QWidget(parent), m_view(view), m_search(std::make_unique<PdfTextSearch>()),
      m_highlight(new FindHighlight(view, &m_matches)), m_edit(new QLineEdit(this)),
      m_previousButton(new QToolButton(this)), m_nextButton(new QToolButton(this)), m_status(new QLabel(this)),
      m_findAction(new QAction(tr("&Find..."), this)), m_nextAction(new QAction(tr("Find &Next"), this)),
      m_previousAction(new QAction(tr("Find Pre&vious"), this))
{
    setObjectName(QStringLiteral("findBar"));
    m_edit->setObjectName(QStringLiteral("findEdit"));
    m_edit->setPlaceholderText(tr("Find in the document"));
    m_edit->setClearButtonEnabled(true);
    // Lets eventFilter see Return before the edit handles it.
    m_edit->installEventFilter(this);
    m_previousButton->setObjectName(QStringLiteral("findPreviousButton"));
    m_nextButton->setObjectName(QStringLiteral("findNextButton"));
    m_previousButton->setArrowType(Qt::UpArrow);
    m_nextButton->setArrowType(Qt::DownArrow);
    m_previousButton->setToolTip(tr("Previous match (Shift+F3)"));
    m_nextButton->setToolTip(tr("Next match (F3)"));
    m_status->setObjectName(QStringLiteral("findStatus"));
    // Reserves room for a four-digit count, so the field need not widen as the count grows from 9
    // to 8888.
    m_status->setMinimumWidth(fontMetrics().horizontalAdvance(tr("Searching... %1 found").arg(8888)));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findCloseButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Close the find bar (Esc)"));
    close->setAutoRaise(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    auto *label = new QLabel(tr("Fi&nd:"), this);
    label->setBuddy(m_edit);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_previousButton);
    layout->addWidget(m_nextButton);
    layout->addWidget(m_status);
    layout->addWidget(close);

    m_findAction->setObjectName(QStringLiteral("findAction"));
    m_nextAction->setObjectName(QStringLiteral("findNextAction"));
    m_previousAction->setObjectName(QStringLiteral("findPreviousAction"));
    m_findAction->setShortcuts(StandardShortcuts::of(QKeySequence::Find, kFind));
    m_nextAction->setShortcuts(StandardShortcuts::of(QKeySequence::FindNext, kFindNext));
    m_previousAction->setShortcuts(StandardShortcuts::of(QKeySequence::FindPrevious, kFindPrevious));
    connect(m_findAction, &QAction::triggered, this, &FindBar::openBar);
    connect(m_nextAction, &QAction::triggered, this, &FindBar::findNext);
    connect(m_previousAction, &QAction::triggered, this, &FindBar::findPrevious);
    connect(m_nextButton, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_previousButton, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(m_edit, &QLineEdit::textChanged, this, &FindBar::restartSearch);
    connect(m_search.get(), &PdfTextSearch::pageSearched, this, &FindBar::onPageSearched);
    connect(m_search.get(), &PdfTextSearch::finished, this, &FindBar::onFinished);
    // Has to follow the set-up above: it disables the three actions and, through restartSearch,
    // writes to the status label and the buttons.
    setDocument(nullptr);
    // An explicitly hidden child stays hidden when its parent is shown, so the bar waits for
    // openBar.
    hide();
}

FindBar::~FindBar() = default;

// Both lists are built anew from the same constants, so a second call does not add to the first:
// only its own `taken` is passed on. The Find action keeps its shortcuts.
void FindBar::leaveOutShortcut(const QKeySequence &taken)
{
    m_nextAction->setShortcuts(StandardShortcuts::without(QKeySequence::FindNext, kFindNext, taken));
    m_previousAction->setShortcuts(StandardShortcuts::without(QKeySequence::FindPrevious, kFindPrevious, taken));
}

void FindBar::setDocument(PdfDocument *document)
{
    // The previous document is still used here, so it must be alive. Without the disconnect,
    // setting the same document twice would restart the search twice for each page change.
    if (m_document)
        disconnect(m_document->notifier(), nullptr, this, nullptr);
    if (document != m_document) {
        // A new searcher: the old one's copy of the old document's text goes with it.
        disconnect(m_search.get(), nullptr, this, nullptr);
        m_search = std::make_unique<PdfTextSearch>();
        // Connections belong to the searcher object, so each new one needs the pair the
        // constructor made for the first.
        connect(m_search.get(), &PdfTextSearch::pageSearched, this, &FindBar::onPageSearched);
        connect(m_search.get(), &PdfTextSearch::finished, this, &FindBar::onFinished);
    }
    m_document = document;
    for (QAction *action : {m_findAction, m_nextAction, m_previousAction})
        action->setEnabled(document);
    if (m_document) {
        // Queued, so the restart runs from the event loop after the code that changed the pages
        // has returned. The whole search starts over, whichever pages changed.
        connect(
            m_document->notifier(), &PdfDocumentNotifier::pagesChanged, this, [this] { restartSearch(); },
            Qt::QueuedConnection);
    }
    if (!m_document)
        hide();
    restartSearch();
}

bool FindBar::isSearching() const
{
    return m_searchId != 0 && !m_complete && m_error.isEmpty();
}

QString FindBar::statusText() const
{
    return m_status->text();
}

void FindBar::openBar()
{
    if (!m_document)
        return;
    // Must come before restartSearch, which starts nothing while the bar is not visible.
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // Closed, the bar forgot its matches; the text it kept is searched again.
    if (m_searchId == 0)
        restartSearch();
}

// Keeps the text in the edit for the next openBar. Clearing the id makes results of the cancelled
// search that still arrive count as stale.
void FindBar::closeBar()
{
    hide();
    m_search->cancel();
    m_searchId = 0;
    m_matches.clear();
    m_highlight->update();
    updateStatus();
    m_view->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    step(true);
}

void FindBar::findPrevious()
{
    step(false);
}

// With the bar closed or the text empty, this only opens the bar; the matches are stepped through
// from the next call on.
void FindBar::step(bool forward)
{
    if (isHidden() || m_edit->text().isEmpty()) {
        openBar();
        return;
    }
    if (forward ? m_matches.next() : m_matches.previous())
        showCurrent();
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Escape typed in the edit arrives here too, as QLineEdit leaves it unhandled and Qt passes it
    // to the parent.
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            step(!(key->modifiers() & Qt::ShiftModifier));
            // Consumes the key, so the edit does not handle Return as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::restartSearch()
{
    m_search->cancel();
    m_matches.clear();
    m_complete = false;
    m_error.clear();
    m_searchId = 0;
    const QString text = m_edit->text();
    // Blank text starts no search, but other text is passed on untrimmed, so spaces around a word
    // count. A negative current page becomes 0, the first page.
    if (m_document && isVisible() && !text.trimmed().isEmpty())
        m_searchId = m_search->start(m_document, text, std::max(m_view->currentPage(), 0));
    m_highlight->update();
    updateStatus();
}

// Only the first page with a match moves the view: with hits on page 6 and then page 8, the view
// goes to 6, and 8 just raises the count.
void FindBar::onPageSearched(int search, int page, const QVector<QRectF> &rects, const QSizeF &pageSize)
{
    if (search != m_searchId || rects.isEmpty())
        return;
    m_matches.addPage(page, rects, pageSize);
    // The first page found, at or after the one the user is on, is where the search goes.
    if (!m_matches.hasCurrent()) {
        m_matches.goToFirstFrom(page);
        showCurrent();
    }
    m_highlight->update();
    updateStatus();
}

// The id stays set after the end, so openBar does not repeat a finished search. The signal goes
// last, when isSearching and statusText already give the outcome.
void FindBar::onFinished(int search, bool complete, const QString &error)
{
    if (search != m_searchId)
        return;
    m_complete = complete;
    m_error = error;
    updateStatus();
    emit searchFinished();
}

void FindBar::showCurrent()
{
    if (!m_matches.hasCurrent())
        return;
    const FindMatches::Match current = m_matches.current();
    QRect rect = m_highlight->matchRectInViewport(current.page, m_matches.currentRect());
    const QRect view = m_view->viewport()->rect();
    // A match already wholly in view causes no scrolling. An empty rectangle gives no position to
    // scroll to, so the page is brought up first and the match measured again.
    if (rect.isEmpty() || !view.contains(rect)) {
        // Bring the match to the middle of the view.
        if (rect.isEmpty()) {
            m_view->goToPage(current.page);
            rect = m_highlight->matchRectInViewport(current.page, m_matches.currentRect());
        }
        QScrollBar *vertical = m_view->verticalScrollBar();
        // In a viewport 600 high the centre is at y 299; a match centred at 900 moves the bar from
        // 1000 to 1601. The scroll bar clamps the value, so a match near the document's end may
        // stay below the middle.
        vertical->setValue(vertical->value() + rect.center().y() - view.center().y());
        if (rect.left() < view.left() || rect.right() > view.right()) {
            QScrollBar *horizontal = m_view->horizontalScrollBar();
            horizontal->setValue(horizontal->value() + rect.center().x() - view.center().x());
        }
    }
    m_highlight->update();
    updateStatus();
}

void FindBar::updateStatus()
{
    QString text;
    // The order decides: an error hides any count, and "Not found" needs a completed search. With
    // 12 matches and the third current, the text goes from "Searching... 12 found" to "3 of 12".
    if (!m_error.isEmpty())
        text = tr("The text of the pages cannot be read.");
    else if (m_searchId == 0)
        text = QString();
    else if (!m_complete)
        text = tr("Searching... %1 found").arg(m_matches.count());
    else if (m_matches.isEmpty())
        text = tr("Not found");
    else
        text = tr("%1 of %2").arg(m_matches.currentNumber()).arg(m_matches.count());
    m_status->setText(text);
    // The buttons work as soon as one match is in, even while the search goes on.
    const bool any = !m_matches.isEmpty();
    m_previousButton->setEnabled(any);
    m_nextButton->setEnabled(any);
}
