// SPDX-License-Identifier: GPL-3.0-or-later
#include "kgallerycombobox.h"

#include "kgallerymodel.h"
#include "kgallerymodelabstractitem.h"
#include "kgalleryview.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

// Joins a button-like widget, a gallery model and a popup window holding the view of that model. A
// click or key opens the popup; an item picked in the view closes it and then goes to
// activateItem(), which a subclass may override. The face's state follows the mouse while the
// popup is closed, stays pressed while it is open, and is settled again by the popup's Hide event.
KGalleryComboBox::KGalleryComboBox(QWidget *parent)
    : QWidget(parent), m_model(new KGalleryModel(this)), m_popup(new QFrame(this, Qt::Popup))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    m_popup->setObjectName(QStringLiteral("galleryPopup"));
    m_popup->setFrameShape(QFrame::Box);
    m_popup->setStyleSheet(QStringLiteral("QFrame#galleryPopup { background: white; border: 1px solid #C8C8C8; }"));
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_view = new KGalleryView(m_model, m_popup);
    layout->addWidget(m_view);
    // Watching the popup catches each way it can close, including Qt closing it after a click
    // outside, which does not pass through hidePopup().
    m_popup->installEventFilter(this);
    connect(m_view, &KGalleryView::itemActivated, this, [this](KGalleryModelAbstractItem *item) {
        // Closed first, so that whatever the click starts does not run under an open popup.
        hidePopup();
        activateItem(item);
    });
    connect(m_view, &KGalleryView::closeRequested, this, &KGalleryComboBox::hidePopup);
}

KGalleryComboBox::~KGalleryComboBox()
{
    // The popup is deleted later, as a Qt child, and its last events must not reach a combobox
    // that is already partly destroyed.
    m_popup->removeEventFilter(this);
}

void KGalleryComboBox::showPopup()
{
    if (!isEnabled())
        return;
    m_popup->adjustSize();
    // The popup is at least as wide as the button.
    QSize size = m_popup->sizeHint().expandedTo(QSize(width(), 0));
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // With no room below, the popup goes above the button: a 200-pixel popup under a button
        // spanning 1000 to 1028 would end at 1228, so on an area ending at 1039 it starts at 800.
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // The inner qMax keeps the upper bound from falling below the lower one; a popup wider
        // than the screen starts at its left edge.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width())));
    }
    m_popup->setGeometry(QRect(at, size));
    m_popup->show();
    m_view->setFocus(Qt::PopupFocusReason);
    setInteractionState(StatePressed);
}

void KGalleryComboBox::hidePopup()
{
    m_popup->hide();
}

bool KGalleryComboBox::isPopupVisible() const
{
    return m_popup->isVisible();
}

QSize KGalleryComboBox::sizeHint() const
{
    return QSize(150, 28);
}

void KGalleryComboBox::activateItem(KGalleryModelAbstractItem *item)
{
    item->click();
}

void KGalleryComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (isPopupVisible())
        hidePopup();
    else
        showPopup();
    event->accept();
}

void KGalleryComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space || altDown) {
        showPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KGalleryComboBox::enterEvent(EnterEvent *event)
{
    if (!isPopupVisible())
        setInteractionState(StateHover);
    QWidget::enterEvent(event);
}

void KGalleryComboBox::leaveEvent(QEvent *event)
{
    if (!isPopupVisible())
        setInteractionState(StateNormal);
    QWidget::leaveEvent(event);
}

bool KGalleryComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // The enter and leave handlers keep their hands off the state while the popup is open, so the
    // pressed look has to end here.
    if (watched == m_popup && event->type() == QEvent::Hide)
        setInteractionState(underMouse() ? StateHover : StateNormal);
    return QWidget::eventFilter(watched, event);
}

void KGalleryComboBox::setInteractionState(int state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
}
