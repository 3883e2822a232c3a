// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

// A node of the host's command tree (a menu and its items, a group and its commands).
// The tree does not own its nodes.
template <class T>
class KTreeNode
{
public:
    virtual ~KTreeNode()
    {
        if (m_parentNode)
            m_parentNode->m_childNodes.removeAll(static_cast<T *>(this));
        for (T *child : qAsConst(m_childNodes))
            child->m_parentNode = nullptr;
    }

    T *parentNode() const { return m_parentNode; }
    const QList<T *> &childNodes() const { return m_childNodes; }
    void appendChildNode(T *child)
    {
        if (child->m_parentNode)
            child->m_parentNode->m_childNodes.removeAll(child);
        child->m_parentNode = static_cast<T *>(this);
        m_childNodes.append(child);
    }

private:
    T *m_parentNode = nullptr;
    QList<T *> m_childNodes;
};
