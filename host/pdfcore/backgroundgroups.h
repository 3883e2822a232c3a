// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

#include <vector>

class PdfEditJournal;

// The optional content of backgrounds: the one OCG named (Background) with the page
// element usage /BG, listed in the catalog's /OCProperties, and the membership each
// background form refers to. Readers honour it to show or print backgrounds; a removal
// of every background takes the group out again.
class BackgroundGroups
{
public:
    BackgroundGroups(QPDF &pdf, PdfEditJournal &journal) : m_pdf(pdf), m_journal(journal) {}

    static bool isBackgroundGroup(QPDFObjectHandle ocg);
    // The OCGs an /OC entry names, directly or through a membership dictionary.
    static std::vector<QPDFObjectHandle> groupsOf(QPDFObjectHandle oc);
    // Adds to *groups the background groups `form` refers to.
    static void collect(QPDFObjectHandle form, std::vector<QPDFObjGen> *groups);

    // The optional-content membership a new background form refers to, made with the
    // group if the document has none yet.
    QPDFObjectHandle makeMembership();
    // Takes the groups out of the catalog's lists; with no group left, /OCProperties goes.
    void drop(const std::vector<QPDFObjGen> &groups);

private:
    QPDFObjectHandle group();
    // Every configuration of `properties` (/D, each of /Configs) gets a /Name when it has
    // none and loses /AS: what PDF/A asks of any optional content, and what a reader
    // needs to list the configurations.
    void nameConfigurations(QPDFObjectHandle properties);

    QPDF &m_pdf;               // borrowed
    PdfEditJournal &m_journal; // borrowed: every change goes through it
};
