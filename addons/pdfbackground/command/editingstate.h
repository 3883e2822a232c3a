// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct IPdfDocument;
struct IPdfInteractionController;

// Ends the editor's editing state before a document-wide change, when the document
// reports one. Both pointers are borrowed; either may be null.
void leaveEditingState(IPdfInteractionController *controller, IPdfDocument *document, bool keepSelection);
