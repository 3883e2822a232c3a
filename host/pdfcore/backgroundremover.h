// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/backgroundoutcome.h"

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <string>
#include <vector>

class BackgroundGroups;
class BackgroundPageScan;
class BackgroundProgress;
class PdfEditJournal;

// Takes every background artifact sequence out of the chosen pages' content (ours or
// another tool's), with the resources only it used; with every page chosen, the
// optional-content group goes too, so that the saved file shrinks back.
class BackgroundRemover
{
public:
    BackgroundRemover(QPDF &pdf, PdfEditJournal &journal, BackgroundPageScan &scan, BackgroundGroups &groups,
                      BackgroundProgress &progress)
        : m_pdf(pdf), m_journal(journal), m_scan(scan), m_groups(groups), m_progress(progress)
    {
    }

    // *changed gets the pages whose content changed.
    BackgroundOutcome remove(const std::vector<int> &pages, std::vector<int32_t> *changed);

private:
    // A name for the resource dictionary of `category` that page `index` uses, the same
    // for pages that share it.
    static std::string subdictKey(QPDFObjectHandle page, int index, const char *category);

    QPDF &m_pdf; // borrowed; the rest are the editor's, borrowed too
    PdfEditJournal &m_journal;
    BackgroundPageScan &m_scan;
    BackgroundGroups &m_groups;
    BackgroundProgress &m_progress;
};
