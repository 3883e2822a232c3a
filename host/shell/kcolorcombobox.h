// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kcolorctrl.h"
#include "kthemecoloritem.h"

class KxSnapperColorItem;

namespace kpt {
class PainterExt;
}

// The host's colour picker: a gallery of the automatic colour, recently used colours,
// theme colours and standard colours, "More Color..." (the colour dialog) and the
// eyedropper. Call init() to build the gallery; derived classes choose its groups in
// initColorItems().
class KColorCombobox : public KColorCtrl
{
    Q_OBJECT
public:
    explicit KColorCombobox(QWidget *parent = nullptr);
    ~KColorCombobox() override;

    // Builds the gallery. `editDrawer` (may be null) is kept for hosts that draw an
    // edit field in the face; `selfDraw` lets the face be painted by the class itself;
    // `keepAlpha` keeps the transparency of chosen colours.
    void init(QObject *editDrawer, bool selfDraw, bool keepAlpha);

    KThemeColorItem currentColor() const { return m_current; }
    // `notify` emits currentColorChanged when the colour changes; `addToRecent` puts it
    // at the front of the recent colours.
    void setCurrentColor(const KThemeColorItem &color, bool notify = true, bool addToRecent = false);
    void setCurrentColor(const QColor &color, bool notify = true, bool addToRecent = false);

    KxSnapperColorItem *getSnapperColorItem() const;
    KGalleryGroup *getSnapperColorGroup() const { return m_snapperColorGroup; }

    // Recently chosen colours, newest first, shared by every colour picker of the process.
    static QList<QColor> recentColors();
    static void clearRecentColors();

signals:
    void currentColorChanged(const KThemeColorItem &color);
    void autoColorClicked(KGalleryModelAbstractItem *item);
    void noColorClicked(KGalleryModelAbstractItem *item);

public slots:
    void onMoreColorClicked(KGalleryModelAbstractItem *item);
    void onSnapperColorClicked(KGalleryModelAbstractItem *item);

protected:
    // Fills the gallery; returns true when it did.
    virtual bool initColorItems();
    // The swatch of the current colour in `rect`, for the face's plain self-drawn form.
    virtual void drawDefaultColorRect(kpt::PainterExt *painter, const QRect &rect);

    void _addRecentClrs();
    void _addThemeClrs();

    void activateItem(KGalleryModelAbstractItem *item) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onAutoColor();
    void onNoColor();
    void syncChecks();

    QObject *m_editDrawer = nullptr; // borrowed
    bool m_keepAlpha = false;
    KThemeColorItem m_current;
};
