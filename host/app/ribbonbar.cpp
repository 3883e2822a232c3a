// SPDX-License-Identifier: GPL-3.0-or-later
#include "ribbonbar.h"

#include "commandbutton.h"
#include "ribbonicons.h"

#include "shell/kcommand.h"
#include "shell/kcommandfactory.h"
#include "shell/kxmainwindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Builds two tabs from one table of entries and binds each button to a command that the host's
// factory makes under the key below. The table's prefix joined with the tab's suffix names both
// the button and its command. Commands are collected while the tabs are built, Edit before Insert,
// which is why their order follows the buttons.
const char *const RibbonBar::kCommandKey = "KxPdfBackGroundCommand";

namespace {

struct Entry
{
    const char *namePrefix; // the command name is the prefix plus the tab's suffix
    const char *text;
    RibbonIcons::Badge badge;
};

// The order here is the order of the buttons. The macro only marks the text for translation; tr()
// in createTab() looks it up, so the context must stay "RibbonBar".
const Entry kEntries[] = {
    {"AddBackGround", QT_TRANSLATE_NOOP("RibbonBar", "Add Background"), RibbonIcons::Badge::Add},
    {"UpdateBackGround", QT_TRANSLATE_NOOP("RibbonBar", "Update Background"), RibbonIcons::Badge::Update},
    {"DeleteBackGround", QT_TRANSLATE_NOOP("RibbonBar", "Delete Background"), RibbonIcons::Badge::Delete},
};

// A labelled group of buttons, the way ribbons show related entries.
QWidget *createGroup(const QString &title, const QList<QWidget *> &buttons)
{
    auto group = new QWidget;
    auto column = new QVBoxLayout(group);
    column->setContentsMargins(4, 2, 4, 0);
    column->setSpacing(0);
    auto row = new QHBoxLayout;
    row->setSpacing(2);
    for (QWidget *button : buttons)
        row->addWidget(button);
    // Until now the buttons had no parent from this layout; nesting the row in the group's layout
    // makes the group their parent and owner.
    column->addLayout(row);
    auto label = new QLabel(title);
    label->setAlignment(Qt::AlignHCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x5f, 0x66, 0x70));
    label->setPalette(palette);
    column->addWidget(label);
    return group;
}

} // namespace

RibbonBar::RibbonBar(KxMainWindow *window, QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("ribbon"));
    setDocumentMode(true);
    addTab(createTab(window, QStringLiteral("tab_edit"), QStringLiteral("_Edit")), tr("Edit"));
    addTab(createTab(window, QStringLiteral("tab_insert"), QStringLiteral("_Insert")), tr("Insert"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *RibbonBar::createTab(KxMainWindow *window, const QString &tabName, const QString &suffix)
{
    QList<QWidget *> buttons;
    for (const Entry &entry : kEntries) {
        // The first entry on the Edit tab becomes "AddBackGround_Edit"; code that finds buttons by
        // object name depends on this form.
        const QString name = QLatin1String(entry.namePrefix) + suffix;
        auto button =
            new CommandButton(tr(entry.text), RibbonIcons::background(entry.badge), createCommand(window, name));
        button->setObjectName(name);
        button->setIconSize(QSize(32, 32));
        button->setMinimumWidth(92);
        buttons.append(button);
    }
    auto tab = new QWidget;
    tab->setObjectName(tabName);
    auto layout = new QHBoxLayout(tab);
    layout->setContentsMargins(6, 4, 6, 2);
    layout->addWidget(createGroup(tr("Background"), buttons));
    auto separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    layout->addStretch(1);
    return tab;
}

// Returns null when the factory makes nothing. The button is still built, with a null command, but
// m_commands gets no entry, so positions in that list match the buttons only while each creation
// succeeds.
KCommand *RibbonBar::createCommand(KxMainWindow *window, const QString &commandName)
{
    KCommand *command = KCommandFactory::create(QLatin1String(kCommandKey), window, this);
    if (!command)
        return nullptr;
    command->setCommandName(commandName);
    m_commands.append(command);
    return command;
}
