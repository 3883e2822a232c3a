// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundartifactscanner.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Finds the marked-content sequences tagged as background artifacts in a page's content stream and
// produces the content without them. scan() walks the tokens once, gathering operands until an
// operator arrives, and records the byte span of each background sequence along with the resource
// names used inside and outside it. The spans are cut out only after the walk, so the offsets stay
// those of the untouched content. mayContain() and mentionsName() are plain byte searches that
// need no tokenizing.
bool isDelimiterOrSpace(char c)
{
    return std::strchr(" \t\r\n\f/[]<>(){}%", c) != nullptr || c == '\0';
}

struct Span
{
    qpdf_offset_t begin;
    qpdf_offset_t end;
};

} // namespace

// Only a hint: the bytes may also belong to a longer name or to a string, and scan() decides.
bool BackgroundArtifactScanner::mayContain(const QByteArray &content)
{
    return content.contains("/Background");
}

// The name must end where the match ends: "/Im1" is not found in "/Im10 Do", but is in "/Im1 Do".
// Matches inside strings or comments count too.
bool BackgroundArtifactScanner::mentionsName(const QByteArray &content, const std::string &name)
{
    const QByteArray needle = QByteArray::fromStdString(name);
    int at = 0;
    while ((at = content.indexOf(needle, at)) >= 0) {
        const int after = at + needle.size();
        if (after >= content.size() || isDelimiterOrSpace(content.at(after)))
            return true;
        at = after;
    }
    return false;
}

BackgroundArtifactScanner::Result BackgroundArtifactScanner::scan(const QByteArray &content)
{
    Result result;
    auto input = std::make_shared<BufferInputSource>("content", content.toStdString());
    QPDFTokenizer tokenizer;
    // Makes the end of the input a token of its own, which is what ends the loop below.
    tokenizer.allowEOF();

    // Operands since the last operator, with where the first of them began.
    std::vector<QPDFTokenizer::Token> operands;
    qpdf_offset_t operandsBegin = -1;
    int markDepth = 0;      // BMC/BDC nesting
    int sequenceDepth = -1; // markDepth at which the open sequence began, -1: none
    qpdf_offset_t sequenceBegin = 0;
    std::vector<Span> spans;

    for (;;) {
        QPDFTokenizer::Token token = tokenizer.readToken(input, "content", true);
        const auto type = token.getType();
        if (type == QPDFTokenizer::tt_eof)
            break;
        const qpdf_offset_t start = input->getLastOffset();
        if (type != QPDFTokenizer::tt_word) {
            if (operands.empty())
                operandsBegin = start;
            // Names are noted before their operator is known, so operands of every operator
            // outside a background sequence count, not just those of Do and gs.
            if (type == QPDFTokenizer::tt_name && sequenceDepth < 0)
                result.namesOutside.insert(token.getValue());
            operands.push_back(token);
            continue;
        }

        const std::string &op = token.getValue();
        // Image bytes are taken as a single token; read as ordinary content they could look like
        // operators, such as a stray EMC.
        if (op == "ID") {
            // Inline image data follows one white-space character.
            char ch;
            input->read(&ch, 1);
            tokenizer.expectInlineImage(input);
            tokenizer.readToken(input, "content", true);
        } else if (op == "BMC") {
            ++markDepth;
        } else if (op == "BDC") {
            bool background = false;
            // A background sequence nested in an open one starts nothing new, as the outer span
            // already covers it.
            if (sequenceDepth < 0 && !operands.empty() && operands[0].getType() == QPDFTokenizer::tt_name
                && operands[0].getValue() == "/Artifact") {
                // Inline properties: look for /Subtype /Background at the dictionary's top level.
                int depth = 0;
                // For /Artifact <</Subtype /Background>> BDC the opening bracket at index 1 raises
                // depth to 1, and indexes 2 and 3 match. The same pair in a nested dictionary is
                // at depth 2 and is passed over, as is a property list given by name.
                for (size_t i = 1; i < operands.size(); ++i) {
                    const auto t = operands[i].getType();
                    if (t == QPDFTokenizer::tt_dict_open || t == QPDFTokenizer::tt_array_open)
                        ++depth;
                    else if (t == QPDFTokenizer::tt_dict_close || t == QPDFTokenizer::tt_array_close)
                        --depth;
                    else if (depth == 1 && t == QPDFTokenizer::tt_name && operands[i].getValue() == "/Subtype"
                             && i + 1 < operands.size() && operands[i + 1].getType() == QPDFTokenizer::tt_name
                             && operands[i + 1].getValue() == "/Background")
                        background = true;
                }
            }
            if (background) {
                sequenceDepth = markDepth;
                // The cut starts at the first operand, not at BDC, or the tag and its dictionary
                // would stay behind without an operator.
                sequenceBegin = operandsBegin >= 0 ? operandsBegin : start;
                // The operands were counted as outside names before we knew.
                for (const auto &t : operands) {
                    if (t.getType() == QPDFTokenizer::tt_name)
                        result.namesOutside.erase(t.getValue());
                }
            }
            // Raised after sequenceDepth is taken, so the matching EMC brings markDepth back to
            // exactly that value. Opened at 0, a sequence holding one BMC goes 1, 2, 1, 0 and
            // closes at the last EMC.
            ++markDepth;
        } else if (op == "EMC") {
            if (markDepth > 0)
                --markDepth;
            if (sequenceDepth >= 0 && markDepth == sequenceDepth) {
                spans.push_back({sequenceBegin, input->tell()});
                sequenceDepth = -1;
            }
        } else if (sequenceDepth >= 0 && (op == "Do" || op == "gs") && !operands.empty()
                   && operands.back().getType() == QPDFTokenizer::tt_name) {
            (op == "Do" ? result.xobjects : result.graphicsStates).insert(operands.back().getValue());
        }
        operands.clear();
        operandsBegin = -1;
    }
    // A sequence left open at the end reaches the end of the content.
    if (sequenceDepth >= 0)
        spans.push_back({sequenceBegin, qpdf_offset_t(content.size())});

    // With nothing to cut, found is not set and remaining is not filled, but namesOutside still
    // holds the names seen.
    if (spans.empty())
        return result;
    result.found = true;
    // Spans are in order and never overlap, since only one sequence is open at a time, so copying
    // the gaps between them is enough. A span from 2 to 52 with a line break at 52 keeps bytes 0
    // and 1 and goes on at 53.
    qpdf_offset_t at = 0;
    for (const Span &s : spans) {
        result.remaining.append(content.constData() + at, int(s.begin - at));
        at = s.end;
        // The line break a writer put after EMC goes with the sequence.
        while (at < content.size() && (content.at(int(at)) == '\n' || content.at(int(at)) == '\r'))
            ++at;
    }
    result.remaining.append(content.constData() + at, int(content.size() - at));
    return result;
}
