// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <set>
#include <string>

// Finds the Background artifact sequences in page content: from the operands of
// "/Artifact <<... /Subtype /Background ...>> BDC" to its matching EMC, whoever wrote
// them. Content is tokenized, so strings and inline images cannot fool it.
class BackgroundArtifactScanner
{
public:
    struct Result
    {
        bool found = false;
        // The content with every sequence cut out (only filled when found).
        QByteArray remaining;
        // Resource names the sequences paint with: XObjects (Do) and graphics states (gs).
        std::set<std::string> xobjects;
        std::set<std::string> graphicsStates;
        // Every name operand outside the sequences.
        std::set<std::string> namesOutside;
    };

    // Whether the bytes can hold a sequence at all; a cheap test before scan().
    static bool mayContain(const QByteArray &content);
    static Result scan(const QByteArray &content);
    // Whether `name` ("/GS0") occurs as a whole name token in the bytes.
    static bool mentionsName(const QByteArray &content, const std::string &name);
};
