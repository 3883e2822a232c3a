// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class PageView;
class QComboBox;
class QLabel;
class QLineEdit;

// The status bar's page and zoom fields: the current page in a field of its own (type a
// number and Enter to go there) with "/ N" beside it, and the zoom as a percentage or
// one of the two fits (type a percentage and Enter, or pick one). It follows the page
// view it is made for and drives it; it holds no state of its own.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationBar(PageView *view, QWidget *parent = nullptr); // view borrowed

    // Puts the cursor into the page field, its text selected, for Go to Page.
    void focusPageField();

private slots:
    void showPage();
    void showPageCount();
    void showZoom();
    void goToTypedPage();
    void applyZoomChoice(int index);
    void applyTypedZoom();

private:
    PageView *m_view; // borrowed; the widgets below are owned through Qt parents
    QLineEdit *m_pageField;
    QLabel *m_pageCountLabel;
    QComboBox *m_zoomField;
};
