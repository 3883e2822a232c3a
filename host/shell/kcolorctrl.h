// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerygroupcombobox.h"

class KAutoColorItem;
class KColorGroup;
class QPaintEvent;

// A gallery combobox for colours: the building blocks of a colour gallery and the groups
// a colour gallery is made of. Derived classes choose which groups to build.
class KColorCtrl : public KGalleryGroupCombobox
{
    Q_OBJECT
public:
    explicit KColorCtrl(QWidget *parent = nullptr);
    ~KColorCtrl() override;

    // The "Automatic" group with one automatic-colour row (black until set).
    KGalleryGroup *addAutoFillColor(const QString &text);
    // An empty grid of colour cells, appended to the gallery.
    KColorGroup *addNewColorGroup(int columns);
    KGalleryGroup *addSeparator();
    KGalleryGroup *addPatterndLinesItem(const QString &text);

    KGalleryGroup *getAutoColor() const { return m_autoColorGroup; }
    KAutoColorItem *getAutoColorItem() const;

    // Off: the face is painted by this class's plain form, not by a derived class.
    bool isSelfDraw() const { return m_selfDraw; }
    void setSelfDraw(bool selfDraw);

protected:
    void paintEvent(QPaintEvent *event) override;

    // The groups of the gallery, each null until built. Owned by the gallery model.
    KGalleryGroup *m_autoColorGroup = nullptr;
    KGalleryGroup *m_recentColorGroup = nullptr;
    KGalleryGroup *m_themeColorGroup = nullptr;
    KGalleryGroup *m_standardColorGroup = nullptr;
    KGalleryGroup *m_noColorGroup = nullptr;
    KGalleryGroup *m_fillEffectsGroup = nullptr;
    KGalleryGroup *m_patternedLinesGroup = nullptr;
    KGalleryGroup *m_moreColorGroup = nullptr;
    KGalleryGroup *m_snapperColorGroup = nullptr;

private:
    bool m_selfDraw = false;
};
