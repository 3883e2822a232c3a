// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

// Help > About: the editor's version and licence, and the versions of the libraries it
// runs on (Qt, qpdf, poppler), as loaded now rather than as built against.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    static QString version();
    // One line per library: "Qt 5.15.8", "qpdf 11.3.0", "poppler-qt5 22.12.0".
    static QStringList libraryLines();
};
