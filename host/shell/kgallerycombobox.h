// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class KGalleryModel;
class KGalleryModelAbstractItem;
class KGalleryView;
class QFrame;

// A combobox-like button that drops down a gallery instead of a list.
class KGalleryComboBox : public QWidget
{
    Q_OBJECT
public:
    // What the face shows: 0 at rest, 1 while pressed or dropped down, 2 under the mouse.
    enum InteractionState { StateNormal = 0, StatePressed = 1, StateHover = 2 };

    explicit KGalleryComboBox(QWidget *parent = nullptr);
    ~KGalleryComboBox() override;

    KGalleryModel *model() const { return m_model; }
    KGalleryView *view() const { return m_view; }
    int interactionState() const { return m_state; }

    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;

    QSize sizeHint() const override;

protected:
    // What QWidget::enterEvent takes: Qt 6 passes the pointer's position along.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using EnterEvent = QEnterEvent;
#else
    using EnterEvent = QEvent;
#endif

    // Runs the item the user picked in the gallery; the drop-down is already closed.
    virtual void activateItem(KGalleryModelAbstractItem *item);

    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(EnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setInteractionState(int state);

    KGalleryModel *m_model; // owned (Qt child)
    QFrame *m_popup;        // owned (Qt child window)
    KGalleryView *m_view;   // owned by the popup
    int m_state = StateNormal;
};
