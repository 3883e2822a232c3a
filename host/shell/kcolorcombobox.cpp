// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcolorcombobox.h"

#include "kautocoloritem.h"
#include "kcoloritem.h"
#include "kcolorgroup.h"
#include "kgallerymodel.h"
#include "kgallerymodeltitleitem.h"
#include "kscreencolorsnapper.h"
#include "kvexastyle.h"
#include "kxmorecoloritem.h"
#include "kxnocoloritem.h"
#include "kxsnappercoloritem.h"
#include "painterext.h"

#include <QColorDialog>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <iterator>

namespace {
// Builds the gallery of a colour picker, keeps the chosen colour and paints it in the face. init()
// must run first: it empties the model and lets initColorItems() add the groups. Cells, the
// automatic and no-colour rows, the colour dialog and the eyedropper then all end in
// setCurrentColor(), which adjusts the value, updates the recent colours and the check marks, and
// emits the change last. The list of recent colours is shared by the pickers of the process, while
// each gallery has its own cells for it.
constexpr int kRecentLimit = 10;

QList<QColor> &recentList()
{
    // Made on first use and shared from then on. Nothing locks it, so keep its use on the GUI
    // thread.
    static QList<QColor> list;
    return list;
}

// The theme's ten base colours; the gallery shows each with lighter and darker shades.
const QList<QColor> &themeBase()
{
    // The place in this list is the theme index stored with each shade, so reordering it changes
    // what a stored index means.
    static const QList<QColor> colors = {QColor(255, 255, 255), QColor(0, 0, 0),      QColor(232, 230, 226),
                                         QColor(62, 80, 104),   QColor(70, 114, 190), QColor(230, 120, 50),
                                         QColor(160, 160, 160), QColor(250, 190, 20), QColor(90, 150, 210),
                                         QColor(110, 170, 70)};
    return colors;
}

// Shades in percent below each base colour: positive lightens towards white, negative
// darkens towards black. Near-white and near-black bases only have room the other way.
constexpr int kTints[] = {80, 60, 40, -25, -50};
// These two lists must be as long as kTints, because one row number indexes all three.
constexpr int kLightBaseTints[] = {-5, -15, -25, -35, -50};
constexpr int kDarkBaseTints[] = {50, 35, 25, 15, 5};

int tintFor(const QColor &base, int row)
{
    // White (1.0) takes the light list and black (0.0) the dark one. QColor(232, 230, 226) has a
    // lightness of (232 + 226) / 510, about 0.898, so it just misses the limit and uses kTints.
    if (base.lightnessF() > 0.9)
        return kLightBaseTints[row];
    if (base.lightnessF() < 0.1)
        return kDarkBaseTints[row];
    return kTints[row];
}

QColor applyTint(const QColor &base, int tint)
{
    if (tint == 0)
        return base;
    const qreal t = tint / 100.0;
    // A positive tint covers that share of the way to 255, a negative one scales down: 160 at 80
    // gives 160 + 95 * 0.8 = 236, and at -25 gives 120. Fractions are cut off, so 255 at -5 gives
    // 242.
    auto channel = [t](int c) { return t > 0 ? int(c + (255 - c) * t) : int(c * (1 + t)); };
    return QColor(channel(base.red()), channel(base.green()), channel(base.blue()));
}
} // namespace

KColorCombobox::KColorCombobox(QWidget *parent) : KColorCtrl(parent)
{
    // Connected here and not in init(), so that building the gallery again does not run the
    // handlers twice for one click.
    connect(this, &KColorCombobox::autoColorClicked, this, &KColorCombobox::onAutoColor);
    connect(this, &KColorCombobox::noColorClicked, this, &KColorCombobox::onNoColor);
}

KColorCombobox::~KColorCombobox() = default;

void KColorCombobox::init(QObject *editDrawer, bool selfDraw, bool keepAlpha)
{
    m_editDrawer = editDrawer;
    m_keepAlpha = keepAlpha;
    setSelfDraw(selfDraw);
    model()->clear();
    // The model owns the groups, so pointers kept across clear() must not be used again. A derived
    // gallery may leave some groups out, and those stay null.
    m_autoColorGroup = m_recentColorGroup = m_themeColorGroup = m_standardColorGroup = nullptr;
    m_noColorGroup = m_fillEffectsGroup = m_patternedLinesGroup = m_moreColorGroup = m_snapperColorGroup = nullptr;
    // A virtual call, which is why the gallery is not built in the constructor: there, an override
    // in a derived class would not be reached.
    initColorItems();
    // A picker showing "automatic" follows a change of what automatic stands for.
    if (KAutoColorItem *automatic = getAutoColorItem()) {
        connect(automatic, &KAutoColorItem::colorChanged, this, [this, automatic] {
            if (m_current.color().isAutoColor())
                setCurrentColor(automatic->color(), true, false);
        });
    }
    // The current colour may have been set before the cells existed, so the marks are worked out
    // afresh.
    syncChecks();
    update();
}

bool KColorCombobox::initColorItems()
{
    m_autoColorGroup = addAutoFillColor(tr("Automatic"));
    connect(m_autoColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::autoColorClicked);
    _addRecentClrs();
    _addThemeClrs();
    addHeaderToGroup(new KGalleryModelTitleItem(tr("Standard Colors"), model()));
    KColorGroup *standard = addNewColorGroup(10);
    // Ten colours in ten columns fill one row. Without names, each cell is named by its hex value.
    standard->addColors({QColor(192, 0, 0), QColor(255, 0, 0), QColor(255, 192, 0), QColor(255, 255, 0),
                         QColor(146, 208, 80), QColor(0, 176, 80), QColor(0, 176, 240), QColor(0, 112, 192),
                         QColor(0, 32, 96), QColor(112, 48, 160)},
                        {});
    m_standardColorGroup = standard;
    addSeparator();
    m_noColorGroup = addGroup(new KxNoColorItem(tr("&No Color"), model()));
    connect(m_noColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::noColorClicked);
    m_moreColorGroup = addGroup(new KxMoreColorItem(tr("&More Colors..."), model()));
    // Queued, so that the click is fully handled before the modal dialog starts its own event
    // loop.
    connect(m_moreColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::onMoreColorClicked,
            Qt::QueuedConnection);
    m_snapperColorGroup = addGroup(new KxSnapperColorItem(tr("&Eyedropper"), model()));
    connect(m_snapperColorGroup, &KGalleryGroup::itemClick, this, &KColorCombobox::onSnapperColorClicked,
            Qt::QueuedConnection);
    resetShortCutList();
    return true;
}

void KColorCombobox::_addRecentClrs()
{
    KGalleryGroup *title = addHeaderToGroup(new KGalleryModelTitleItem(tr("Recent Colors"), model()));
    // The grid must directly follow its title: setCurrentColor() finds the title as the group just
    // before this one.
    KColorGroup *recent = addNewColorGroup(10);
    recent->addColors(recentList(), {});
    // Nothing to show before a first colour was chosen.
    title->setVisible(!recentList().isEmpty());
    m_recentColorGroup = recent;
}

void KColorCombobox::_addThemeClrs()
{
    addHeaderToGroup(new KGalleryModelTitleItem(tr("Theme Colors"), model()));
    KColorGroup *theme = addNewColorGroup(themeBase().size());
    // Row -1 holds the plain bases and rows 0 to 4 their shades. Filling row by row with one
    // column per base puts the shades of a base below it: 6 rows of 10, 60 cells.
    for (int row = -1; row < int(std::size(kTints)); ++row) {
        for (int i = 0; i < themeBase().size(); ++i) {
            const QColor base = themeBase().at(i);
            const int tint = row < 0 ? 0 : tintFor(base, row);
            const QColor shade = applyTint(base, tint);
            theme->addColor(KThemeColorItem(drawing::Color(shade.rgba()), i, tint), shade.name().toUpper());
        }
    }
    m_themeColorGroup = theme;
}

void KColorCombobox::setCurrentColor(const KThemeColorItem &color, bool notify, bool addToRecent)
{
    KThemeColorItem value = color;
    // Without keepAlpha a half-transparent red becomes solid red, keeping its theme index and
    // tint. Automatic colours are left out because the rebuilt value would lose its automatic
    // flag.
    if (value.isValid() && !m_keepAlpha && !value.color().isAutoColor() && value.toQColor().alpha() != 255) {
        QColor opaque = value.toQColor();
        opaque.setAlpha(255);
        value = KThemeColorItem(drawing::Color(opaque.rgba()), value.themeIndex(), value.tint());
    }
    if (addToRecent && value.isValid() && !value.color().isAutoColor()) {
        QList<QColor> &recent = recentList();
        // Removing the colour first moves a repeated choice to the front instead of listing it
        // twice.
        recent.removeAll(value.toQColor());
        recent.prepend(value.toQColor());
        // The limit equals the grid's ten columns, so the recent colours stay on one row; an
        // eleventh pushes out the oldest.
        while (recent.size() > kRecentLimit)
            recent.removeLast();
        if (auto *group = qobject_cast<KColorGroup *>(m_recentColorGroup)) {
            // This deletes the old cells, so a caller must not use a recent cell after passing
            // addToRecent.
            group->clearColors();
            group->addColors(recent, {});
            const int at = model()->groups().indexOf(group);
            // The title was hidden if the list was empty when the gallery was built; now there is
            // a colour to show below it.
            if (at > 0)
                model()->groups().at(at - 1)->setVisible(true);
        }
    }
    // Compared before m_current is overwritten, and after the alpha was dropped, so two colours
    // that differ only in lost transparency count as equal.
    const bool changed = value != m_current;
    m_current = value;
    // Needed even for an unchanged colour, since the recent cells may have just been replaced by
    // new ones.
    syncChecks();
    update();
    // Emitted last, so that a listener reading currentColor() finds the new value.
    if (changed && notify)
        emit currentColorChanged(m_current);
}

void KColorCombobox::setCurrentColor(const QColor &color, bool notify, bool addToRecent)
{
    setCurrentColor(KThemeColorItem(color), notify, addToRecent);
}

KxSnapperColorItem *KColorCombobox::getSnapperColorItem() const
{
    // The eyedropper row is the first item of its group.
    return m_snapperColorGroup ? qobject_cast<KxSnapperColorItem *>(m_snapperColorGroup->item(0)) : nullptr;
}

QList<QColor> KColorCombobox::recentColors()
{
    return recentList();
}

void KColorCombobox::clearRecentColors()
{
    recentList().clear();
}

void KColorCombobox::onMoreColorClicked(KGalleryModelAbstractItem *)
{
    const QColor initial = m_current.isValid() ? m_current.toQColor() : QColor(Qt::white);
    QColorDialog::ColorDialogOptions options;
    if (m_keepAlpha)
        options |= QColorDialog::ShowAlphaChannel;
    const QColor chosen = QColorDialog::getColor(initial, this, tr("Colors"), options);
    // A cancelled dialog returns an invalid colour, and the current one stays.
    if (chosen.isValid())
        setCurrentColor(chosen, true, true);
}

void KColorCombobox::onSnapperColorClicked(KGalleryModelAbstractItem *)
{
    auto *snapper = new KScreenColorSnapper();
    connect(snapper, &KScreenColorSnapper::colorPicked, this,
            [this](const QColor &color) { setCurrentColor(color, true, true); });
    snapper->start();
}

void KColorCombobox::activateItem(KGalleryModelAbstractItem *item)
{
    if (auto *cell = qobject_cast<KColorItem *>(item))
        setCurrentColor(cell->color(), true, false);
    item->click();
}

void KColorCombobox::drawDefaultColorRect(kpt::PainterExt *painter, const QRect &rect)
{
    const QColor color = m_current.toQColor();
    // An invalid colour leaves the field empty.
    if (color.isValid())
        painter->drawColorRect(rect, color, QColor(150, 150, 150));
}

void KColorCombobox::paintEvent(QPaintEvent *event)
{
    if (!isSelfDraw()) {
        KColorCtrl::paintEvent(event);
        return;
    }
    kpt::PainterExt painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.frame = true;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int side = int(KVEXAStyle::dpiScaled(14));
    // The swatch is centred vertically and inset by 4 on both sides: a field 100 wide gets one of
    // 92.
    drawDefaultColorRect(&painter, QRect(field.left() + 4, field.center().y() - side / 2, field.width() - 8, side));
}

void KColorCombobox::onAutoColor()
{
    // A gallery without an automatic row ignores the request.
    if (KAutoColorItem *item = getAutoColorItem())
        setCurrentColor(item->color(), true, false);
}

void KColorCombobox::onNoColor()
{
    // "No colour" is a default KThemeColorItem, which is distinct from a transparent colour.
    setCurrentColor(KThemeColorItem(), true, false);
}

void KColorCombobox::syncChecks()
{
    // The cell or row of the current colour is shown checked.
    for (KGalleryGroup *group : model()->groups()) {
        // Each item is visited, so old marks are cleared as well. rgb() leaves out the alpha, so a
        // translucent colour still marks its solid cell, and a colour found in two groups is
        // marked in both. An automatic black marks the automatic row but not the black theme cell.
        for (KGalleryModelAbstractItem *item : group->items()) {
            bool checked = false;
            if (auto *cell = qobject_cast<KColorItem *>(item))
                checked = m_current.isValid() && !m_current.color().isAutoColor()
                          && cell->color().toQColor().rgb() == m_current.toQColor().rgb();
            else if (auto *automatic = qobject_cast<KAutoColorItem *>(item))
                checked = m_current.isValid() && m_current.color().isAutoColor()
                          && automatic->color().toQColor().rgb() == m_current.toQColor().rgb();
            item->setChecked(checked);
        }
    }
}
