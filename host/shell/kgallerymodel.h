// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class KGalleryGroup;

// The contents of a gallery: its groups in the order shown, and (as Qt children) every
// group and item made for it.
class KGalleryModel : public QObject
{
    Q_OBJECT
public:
    explicit KGalleryModel(QObject *parent = nullptr);
    ~KGalleryModel() override;

    const QList<KGalleryGroup *> &groups() const { return m_groups; }
    void addGroup(KGalleryGroup *group);
    // Deletes every group and item.
    void clear();

    // Tells views that something shown has changed.
    void notifyChanged();

signals:
    void changed();

private:
    QList<KGalleryGroup *> m_groups;
    bool m_clearing = false;
};
