// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Texts the host shares with its plug-ins, looked up in the host's own catalogues.
// `context` names the catalogue ("pdf_pdfcore", "norv_dguil", "norv_norvcomm"); the
// catalogue of the user's language is "<catalogueFolder()><language>/<context>.qm",
// chosen as KAppTranslators chooses (English when there is none for the language).
// The answer is the translated text, or a null QString when the catalogue or the text
// is missing: callers decide what a missing text means. Answers are kept, per
// language, for the life of the process. Safe to call from any thread.
QString kCachedTr(const char *context, const char *source, const char *disambiguation = nullptr, int n = -1);

namespace kcachedtr {

// [Paths] HostCatalogueRoot of the host configuration, else the layout's catalogue folder
// ("mui" beside the program, or share/pdfbackground/mui); always with a trailing '/'. Empty when there is neither a setting nor an application.
QString catalogueFolder();
// Forgets every answer and catalogue, so that a changed folder is read again.
void clear();

} // namespace kcachedtr
