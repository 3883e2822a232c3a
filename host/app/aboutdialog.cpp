// SPDX-License-Identifier: GPL-3.0-or-later
#include "aboutdialog.h"

#include "pdfcore/qpdflibrary.h"
#include "pdfrender/popplerlibrary.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#ifndef PDFBG_VERSION
#error "PDFBG_VERSION: the project's version, set by the build"
#endif

// Stacks four labels and a Close button in one column. The version and library texts come from the
// static methods below, so they can be asked for without a dialog.
AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About PDF Editor"));
    auto *layout = new QVBoxLayout(this);

    // The heading tags make the label read its text as rich text, so the version is escaped: a '<'
    // in it would otherwise be taken for markup.
    auto *title = new QLabel(tr("<h2>PDF Editor %1</h2>").arg(version().toHtmlEscaped()), this);
    title->setObjectName(QStringLiteral("aboutVersion"));
    layout->addWidget(title);
    auto *what = new QLabel(tr("Opens PDF files, puts backgrounds under their pages, changes and removes them, "
                               "and saves, prints and searches the result."),
                            this);
    what->setWordWrap(true);
    layout->addWidget(what);

    auto *licence = new QLabel(tr("This program is free software under the GNU General Public License, version 3 or "
                                  "later (GPL-3.0-or-later). It comes with no warranty. "
                                  "<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">The licence</a>"),
                               this);
    licence->setObjectName(QStringLiteral("aboutLicence"));
    licence->setWordWrap(true);
    licence->setOpenExternalLinks(true);
    layout->addWidget(licence);

    auto *libraries =
        new QLabel(tr("Running on:") + QStringLiteral("<br>") + libraryLines().join(QStringLiteral("<br>")), this);
    libraries->setObjectName(QStringLiteral("aboutLibraries"));
    // Selectable text lets the user copy the version lines.
    libraries->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(libraries);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in Qt, so the box emits rejected() for it, not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog keeps to its size hint and cannot be resized, so the minimum widths set below
    // decide how wide the wrapped text becomes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wrapped text takes the width it is given: about 60 characters reads well.
    for (QLabel *text : {what, licence})
        text->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

QString AboutDialog::version()
{
    // QStringLiteral needs a string literal, so the build must define the macro with its quotes.
    return QStringLiteral(PDFBG_VERSION);
}

QStringList AboutDialog::libraryLines()
{
    // The libraries loaded: a distribution's update may have replaced the one built against.
    return {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
            QStringLiteral("qpdf %1").arg(QpdfLibrary::version()),
            QStringLiteral("%1 %2").arg(PopplerLibrary::name(), PopplerLibrary::version())};
}
