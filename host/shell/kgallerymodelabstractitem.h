// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class KGalleryModel;

// One entry of a gallery: a row of text, a title, a separator or a colour cell.
// Items are owned by the gallery model they were made with.
class KGalleryModelAbstractItem : public QObject
{
    Q_OBJECT
public:
    enum Kind { TitleKind, SeparatorKind, CommandKind, ColorKind };

    KGalleryModelAbstractItem(const QString &text, KGalleryModel *model);
    ~KGalleryModelAbstractItem() override;

    virtual Kind kind() const = 0;
    // Whether clicking the item does something.
    virtual bool isClickable() const { return true; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The access key: the letter after a single '&', or a null character.
    QChar shortcutKey() const;

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

    // Emits itemClick(this).
    void click();

signals:
    void itemClick(KGalleryModelAbstractItem *item);

private:
    QString m_text;
    bool m_checked = false;
};
