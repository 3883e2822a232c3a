// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigationbar.h"

#include "pageview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {
// The zoom field's fixed entries: the two fits, then factors of the real size.
enum FitEntry { FitWidthEntry = 0, FitPageEntry = 1 };
// Whole percentages, added after the two fits, so 25 sits at index 2.
const int kPercentEntries[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// Rounds to the nearest whole percent: 0.29 * 100 comes out just below 29 and would be cut to 28
// without lround.
QString percentText(double factor)
{
    return QStringLiteral("%1 %").arg(int(std::lround(factor * 100)));
}
} // namespace

NavigationBar::NavigationBar(PageView *view, QWidget *parent)
    : QWidget(parent), m_view(view), m_pageField(new QLineEdit), m_pageCountLabel(new QLabel),
      m_zoomField(new QComboBox)
{
    setObjectName(QStringLiteral("navigationBar"));
    m_pageField->setObjectName(QStringLiteral("pageField"));
    m_pageField->setAlignment(Qt::AlignRight);
    m_pageField->setToolTip(tr("Current page (Ctrl+G to go to a page)"));
    // Digits only; whether the page is there is told on Enter.
    m_pageField->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_pageField));
    m_pageField->setFixedWidth(m_pageField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));

    m_zoomField->setObjectName(QStringLiteral("zoomField"));
    m_zoomField->setEditable(true);
    // Typed text does not become an entry; applyTypedZoom interprets it instead.
    m_zoomField->setInsertPolicy(QComboBox::NoInsert);
    m_zoomField->setToolTip(tr("Zoom"));
    // The two fits must be added first and in this order, since showZoom and applyZoomChoice
    // address them by their FitEntry index.
    m_zoomField->addItem(tr("Fit Width"));
    m_zoomField->addItem(tr("Fit Page"));
    for (int percent : kPercentEntries)
        m_zoomField->addItem(percentText(percent / 100.0), percent / 100.0);
    m_zoomField->setMinimumContentsLength(9);

    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Page")));
    layout->addWidget(m_pageField);
    layout->addWidget(m_pageCountLabel);
    layout->addSpacing(12);
    layout->addWidget(m_zoomField);

    connect(m_view, &PageView::currentPageChanged, this, &NavigationBar::showPage);
    connect(m_view, &PageView::pageCountChanged, this, &NavigationBar::showPageCount);
    connect(m_view, &PageView::zoomChanged, this, &NavigationBar::showZoom);
    // Qt emits returnPressed before editingFinished, so goToTypedPage reads the number before
    // showPage replaces it.
    connect(m_pageField, &QLineEdit::returnPressed, this, &NavigationBar::goToTypedPage);
    // Leaving the field with a number half typed shows the current page again.
    connect(m_pageField, &QLineEdit::editingFinished, this, &NavigationBar::showPage);
    // The activated signal comes from the user's choices only; the setCurrentIndex calls in
    // showZoom do not emit it, so showing a zoom does not set one.
    connect(m_zoomField, QOverload<int>::of(&QComboBox::activated), this, &NavigationBar::applyZoomChoice);
    connect(m_zoomField->lineEdit(), &QLineEdit::returnPressed, this, &NavigationBar::applyTypedZoom);
    showPageCount();
    showZoom();
}

void NavigationBar::focusPageField()
{
    if (!m_pageField->isEnabled())
        return;
    m_pageField->setFocus(Qt::ShortcutFocusReason);
    m_pageField->selectAll();
}

void NavigationBar::showPage()
{
    const int page = m_view->currentPage();
    // Pages count from 0 in the view and from 1 here; -1, no current page, empties the field.
    m_pageField->setText(page >= 0 ? QString::number(page + 1) : QString());
}

void NavigationBar::showPageCount()
{
    const int count = m_view->pageCount();
    m_pageField->setEnabled(count > 0);
    m_zoomField->setEnabled(count > 0);
    m_pageCountLabel->setText(count > 0 ? tr("/ %1").arg(count) : tr("No document"));
    // When a document is closed the view's current page is already -1 and no currentPageChanged
    // follows, so the old number is cleared from here.
    showPage();
}

void NavigationBar::showZoom()
{
    switch (m_view->zoom()) {
    case PageView::Zoom::FitWidth:
        m_zoomField->setCurrentIndex(FitWidthEntry);
        break;
    case PageView::Zoom::FitPage:
        m_zoomField->setCurrentIndex(FitPageEntry);
        break;
    case PageView::Zoom::Factor:
        // Index -1 also clears the text, so the percentage has to be set afterwards.
        m_zoomField->setCurrentIndex(-1);
        m_zoomField->setEditText(percentText(m_view->zoomFactor()));
        break;
    }
}

void NavigationBar::goToTypedPage()
{
    bool ok = false;
    const int page = m_pageField->text().toInt(&ok);
    if (ok && page >= 1 && page <= m_view->pageCount())
        m_view->goToPage(page - 1);
    // Puts back the current page after a refused entry such as 0 or 9 of 5, and turns 007 into 7.
    showPage();
    m_view->setFocus(Qt::OtherFocusReason);
}

void NavigationBar::applyZoomChoice(int index)
{
    if (index == FitWidthEntry)
        m_view->setZoom(PageView::Zoom::FitWidth);
    else if (index == FitPageEntry)
        m_view->setZoom(PageView::Zoom::FitPage);
    else if (index > FitPageEntry)
        m_view->setZoomFactor(m_zoomField->itemData(index).toDouble());
    // The view emits no zoomChanged when the choice equals its present zoom, so the field is
    // refreshed here as well.
    showZoom();
}

void NavigationBar::applyTypedZoom()
{
    QString text = m_zoomField->currentText();
    // MatchFixedString ignores case, so a typed entry such as "fit page" counts as picking it.
    const int entry = m_zoomField->findText(text.trimmed(), Qt::MatchFixedString);
    if (entry >= 0) {
        applyZoomChoice(entry);
        m_view->setFocus(Qt::OtherFocusReason);
        return;
    }
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    // Anything else (a fit's name typed, or nothing) keeps the zoom as it is.
    if (ok && percent > 0)
        m_view->setZoomFactor(percent / 100.0);
    // The view clamps the factor to its own limits: 1000 typed becomes 10.0, then 8.0, and the
    // field shows 800 %.
    showZoom();
    m_view->setFocus(Qt::OtherFocusReason);
}
