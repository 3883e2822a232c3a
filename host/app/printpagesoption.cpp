// SPDX-License-Identifier: GPL-3.0-or-later
#include "printpagesoption.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Builds the form with the page list field and a hint, and hands the typed text back through
// pageList(). The text is not parsed here, and the page count goes only into the hint, so it stays
// as it was at construction. The child widgets belong to this widget and are deleted with it.
PrintPagesOption::PrintPagesOption(int pageCount, QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("printPagesOption"));
    // QPrintDialog labels an option tab with the widget's window title.
    setWindowTitle(tr("Pages"));
    m_edit->setObjectName(QStringLiteral("pageListEdit"));
    m_edit->setPlaceholderText(tr("e.g. 1,3,5-9"));
    m_edit->setClearButtonEnabled(true);
    // Digits, commas, dashes and spaces only; whether the pages exist is checked on print.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-\\s]*")), m_edit));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *label = new QLabel(tr("Print &only these pages:"), this);
    // The buddy makes the label's shortcut, Alt+O in the untranslated text, move the focus to the
    // field.
    label->setBuddy(m_edit);
    form->addRow(label, m_edit);
    layout->addLayout(form);
    auto *hint = new QLabel(tr("Page numbers and ranges separated by commas, from 1 to %1. "
                               "Empty: the print range chosen on the first page.")
                                .arg(pageCount),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch();
}

QString PrintPagesOption::pageList() const
{
    // Trimming makes a field with only spaces count as empty. Spaces between parts stay, which
    // PrintPageList::parse() accepts.
    return m_edit->text().trimmed();
}

void PrintPagesOption::setPageList(const QString &text)
{
    m_edit->setText(text);
}
