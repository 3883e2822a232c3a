// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentopener.h"

#include "pdfcore/pdfdocument.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The core tells a missing or wrong password only in its message.
bool needsPassword(const QString &message)
{
    // open() asks for a password only while this is true, so the core's message must hold that
    // word; a failure with another message goes straight to showFailure().
    return message.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

QString tr(const char *text)
{
    // DocumentOpener is no QObject and has no tr() of its own, so its texts are looked up under
    // its name here.
    return QCoreApplication::translate("DocumentOpener", text);
}

} // namespace

DocumentOpener::DocumentOpener(QWidget *parent) : m_parent(parent) {}

ComPtr<PdfDocument> DocumentOpener::open(const QString &path)
{
    QString error;
    QStringList warnings;
    const auto purpose = PdfDocument::Purpose::ToChangeLater;
    // Tried without a password first, so an unprotected file opens with no question.
    ComPtr<PdfDocument> document = PdfDocument::open(path, QString(), purpose, false, &error, &warnings);
    // A mistyped password is asked for again; the last wrong one ends in the core's message.
    for (int tried = 0; !document && needsPassword(error) && tried < kPasswordTries; ++tried) {
        QString password;
        // Cancelling ends the open without a message, as the user knows why nothing opened.
        if (!askPassword(path, tried, &password))
            return nullptr;
        // Cleared so that the loop test and the messages below tell of this attempt, not of the
        // one before.
        error.clear();
        warnings.clear();
        document = PdfDocument::open(path, password, purpose, false, &error, &warnings);
    }
    if (!document) {
        showFailure(path, error);
        return nullptr;
    }
    if (!warnings.isEmpty())
        showWarnings(path, warnings);
    return document;
}

bool DocumentOpener::askPassword(const QString &path, int tried, QString *password)
{
    const QString name = QFileInfo(path).fileName();
    // With three tries, tried runs 0, 1, 2 and left 3, 2, 1: the first question is neutral, the
    // second says 2 tries left, the third that it is the last.
    const int left = kPasswordTries - tried;
    const QString question =
        tried == 0  ? tr("\"%1\" is protected by a password.\nEnter the password to open it:").arg(name)
        : left == 1 ? tr("The password for \"%1\" is wrong.\nEnter it again (last try):").arg(name)
                    : tr("The password for \"%1\" is wrong.\nEnter it again (%2 tries left):").arg(name).arg(left);
    QInputDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("passwordQuestion"));
    dialog.setWindowTitle(tr("Password"));
    dialog.setLabelText(question);
    dialog.setTextEchoMode(QLineEdit::Password);
    const bool ok = dialog.exec() == QDialog::Accepted;
    *password = dialog.textValue();
    return ok;
}

void DocumentOpener::showWarnings(const QString &path, const QStringList &warnings)
{
    QMessageBox box(QMessageBox::Warning, tr("Document repaired"),
                    tr("\"%1\" was damaged. It has been opened, but parts of it may be missing or wrong.")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("openWarning"));
    box.setDetailedText(warnings.join(QLatin1Char('\n')));
    box.exec();
}

void DocumentOpener::showFailure(const QString &path, const QString &message)
{
    // An empty message from the core is replaced by a general sentence, so that the box is not
    // blank.
    QMessageBox box(QMessageBox::Critical, tr("Cannot open document"),
                    message.isEmpty() ? tr("\"%1\" cannot be opened.").arg(QFileInfo(path).fileName()) : message,
                    QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("openError"));
    box.exec();
}
