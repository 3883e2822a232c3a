// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kcommandbarcontrolcorenotify.h"
#include "kcommandrefmgr.h"
#include "ktreenode.h"

#include <QIcon>
#include <QString>
#include <QVariant>

class QWidget;

// A host command: what a ribbon entry, menu item or shortcut does. The host creates it
// for a main window (its host), asks it to refresh with update() and runs onTriggered()
// when the user picks an entry bound to it. State changes are announced by changed().
class KCommand : public KCommandRefMgr, public KCommandBarControlCoreNotify, public KTreeNode<KCommand>
{
    Q_OBJECT
public:
    KCommand(QObject *host, QObject *parent);
    ~KCommand() override;

    QObject *host() const { return m_host; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // The name of the entry this command serves; bound by the host, read at trigger time.
    QVariant commandName() const { return m_commandName; }
    void setCommandName(const QVariant &name) { m_commandName = name; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

    virtual bool isExtensible() const { return false; }
    virtual void update() {}
    virtual void instantUpdate() { update(); }
    virtual int indexOf(KCommand *child) const { return childNodes().indexOf(child); }
    virtual KCommand *clone(QObject *host, QObject *parent);
    virtual void raise() {}
    virtual void syncCore() {}
    virtual void onTriggered() {}
    virtual QWidget *createPocketWidget(QWidget *parent)
    {
        (void)parent;
        return nullptr;
    }

public slots:
    // Runs the command when it is enabled and visible.
    void trigger();

signals:
    void changed();

protected:
    void onCoreNotify(int32_t event) override;

private:
    QObject *m_host; // borrowed: the main window outlives its commands
    bool m_enabled = true;
    bool m_visible = true;
    QVariant m_commandName;
    QString m_text;
    QIcon m_icon;
};
