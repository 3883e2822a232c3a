// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundforms.h"

#include "pdfcore/backgroundgroups.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/backgroundsettingscodec.h"
#include "pdfcore/paperblend.h"
#include "pdfcore/pdfimagecodec.h"
#include "pdfcore/pdfeditjournal.h"
#include "pdfcore/pdfmatrix.h"
#include "pdfcore/pdfoperands.h"
#include "pdfcore/pdfpagesource.h"
#include "pdfcore/pdfstreamreader.h"
#include "pdfcore/pictureorientation.h"
#include "pdfcore/reproducibleoutput.h"

#include "record/backgroundparams.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

const char kOurPiece[] = "/PdfBackground";
const char kConventionPiece[] = "/ADBE_CompoundType";
// In our piece of a form whose picture was blended with white: the picture's /Decode
// before (absent when it had none).
const char kBlendedKey[] = "/BlendedWithWhite";
const char kDecodeBeforeKey[] = "/DecodeBefore";
// The settings XML is a few hundred bytes, the painting of our form a few dozen: what
// decodes to more is not ours to read whole.
constexpr size_t kSettingsLimit = size_t(1) << 20;
constexpr size_t kPaintingLimit = size_t(64) << 10;

QPDFObjectHandle pdfDate()
{
    return QPDFObjectHandle::newString(ReproducibleOutput::pdfDate().toStdString());
}

bool isIdentity(QPDFObjectHandle matrix)
{
    if (matrix.getArrayNItems() != 6)
        return false;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        QPDFObjectHandle item = matrix.getArrayItem(i);
        if (!item.isNumber() || item.getNumericValue() != identity[i])
            return false;
    }
    return true;
}

// The first image a form paints, looking one nested form deep.
QPDFObjectHandle findImage(QPDFObjectHandle form, int depth = 0)
{
    QPDFObjectHandle xobjects = form.getDict().getKey("/Resources").getKey("/XObject");
    if (!xobjects.isDictionary())
        return QPDFObjectHandle();
    for (auto &[name, x] : xobjects.ditems()) {
        (void)name;
        if (!x.isStream())
            continue;
        QPDFObjectHandle subtype = x.getDict().getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Image")
            return x;
        if (depth == 0 && subtype.isName() && subtype.getName() == "/Form") {
            QPDFObjectHandle inner = findImage(x, 1);
            if (inner.isInitialized())
                return inner;
        }
    }
    return QPDFObjectHandle();
}

// How a form turns the image it paints: our form paints it with one matrix (an EXIF
// orientation, PictureOrientation's numbers); 1 for any other content.
int paintedOrientation(QPDFObjectHandle form, QPDFObjectHandle image)
{
    QPDFObjectHandle xobjects = form.getDict().getKey("/Resources").getKey("/XObject");
    if (!xobjects.isDictionary() || !xobjects.getKey("/Im0").isSameObjectAs(image))
        return 1;
    QByteArray content;
    try {
        // The one painting operation is a few dozen bytes; longer content is another's.
        content = PdfStreamReader::bytes(form, kPaintingLimit);
    } catch (const std::exception &) {
        return 1;
    }
    static const QRegularExpression painting(
        QStringLiteral("^\\s*q((?:\\s+[-+0-9.]+){6})\\s+cm\\s*/Im0\\s+Do\\s+Q\\s*$"));
    const QRegularExpressionMatch match = painting.match(QString::fromLatin1(content));
    if (!match.hasMatch())
        return 1;
    const QStringList n = match.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (n.size() != 6)
        return 1;
    return PictureOrientation::ofMatrix(PdfMatrix(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble(),
                                                  n[4].toDouble(), n[5].toDouble()));
}

} // namespace

QPDFObjectHandle BackgroundForms::make(const BackgroundParams &record, const BackgroundPicture *picture, double width,
                                       double height, QPDFObjectHandle pageForm)
{
    std::string content;
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle decodeBefore;
    if (pageForm.isInitialized()) {
        // The imported page draws itself upright at (0,0)-(width,height).
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Pg0", pageForm);
        resources.replaceKey("/XObject", xobjects);
        content = "/Pg0 Do\n";
    } else if (picture) {
        QPDFObjectHandle image;
        if (m_opaque) {
            image = opaqueImage(*picture, record.opacity, &decodeBefore);
        } else {
            std::vector<QPDFObjectHandle> made;
            image = picture->imageFor(m_pdf, m_pictureSideLimit, &made);
            for (const QPDFObjectHandle &object : made)
                m_journal.adopt(object);
        }
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        resources.replaceKey("/XObject", xobjects);
        // A picture stored turned (an EXIF orientation) is turned upright here.
        const PdfMatrix m = PictureOrientation::unitSquareTo(picture->orientation(), QSizeF(width, height));
        content = "q " + PdfOperands::matrix(m) + " cm /Im0 Do Q\n";
    } else {
        const double opacity = m_opaque ? double(record.opacity) : 1.0;
        auto channel = [&](float v) { return PdfOperands::number(PaperBlend::component(double(v), opacity)); };
        content = channel(record.red) + " " + channel(record.green) + " " + channel(record.blue) + " rg 0 0 "
                  + PdfOperands::number(width) + " " + PdfOperands::number(height) + " re f\n";
    }
    QPDFObjectHandle form = m_journal.newStream(content);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
    dict.replaceKey("/Resources", resources);

    // PDF/A-1 has no optional content: the form is found by its pieces alone.
    if (!m_opaque)
        dict.replaceKey("/OC", m_groups.makeMembership());

    QPDFObjectHandle ours;
    QPDFObjectHandle pieces = makePieces(record, &ours);
    if (m_opaque && picture && !pageForm.isInitialized()) {
        ours.replaceKey(kBlendedKey, QPDFObjectHandle::newBool(true));
        if (decodeBefore.isArray())
            ours.replaceKey(kDecodeBeforeKey, decodeBefore);
    }
    dict.replaceKey("/PieceInfo", pieces);
    dict.replaceKey("/LastModified", pdfDate());
    return form;
}

QPDFObjectHandle BackgroundForms::makePieces(const BackgroundParams &record, QPDFObjectHandle *ours)
{
    const PdfPageSource *source =
        record.sourceType == SourceTypePdfPage ? PdfPageSource::fromHandle(record.imageData) : nullptr;
    QPDFObjectHandle settings =
        m_journal.newStream(BackgroundSettingsCodec::toXml(record, source ? source->page() : 0).toStdString());
    QPDFObjectHandle convention = QPDFObjectHandle::newDictionary();
    convention.replaceKey("/DocSettings", settings);
    convention.replaceKey("/LastModified", pdfDate());
    convention.replaceKey("/Private", QPDFObjectHandle::newName("/Background"));
    *ours = QPDFObjectHandle::newDictionary();
    ours->replaceKey("/LastModified", pdfDate());
    ours->replaceKey("/Private", BackgroundSettingsCodec::toPrivateDictionary(record));
    QPDFObjectHandle pieces = QPDFObjectHandle::newDictionary();
    pieces.replaceKey(kConventionPiece, convention);
    pieces.replaceKey(kOurPiece, *ours);
    return pieces;
}

BackgroundForms::SharedParts BackgroundForms::makeSharedParts(const BackgroundParams &record)
{
    SharedParts parts;
    QPDFObjectHandle ours;
    parts.pieces = m_journal.makeIndirect(makePieces(record, &ours));
    parts.lastModified = m_journal.makeIndirect(pdfDate());
    // PDF/A-1 has no optional content: the forms are found by their pieces alone.
    if (!m_opaque)
        parts.membership = m_groups.makeMembership();
    return parts;
}

void BackgroundForms::makeBackground(QPDFObjectHandle pageForm, const SharedParts &parts)
{
    QPDFObjectHandle dict = pageForm.getDict();
    if (parts.membership.isInitialized())
        m_journal.replaceKey(dict, "/OC", parts.membership);
    else if (dict.hasKey("/OC"))
        m_journal.removeKey(dict, "/OC");
    m_journal.replaceKey(dict, "/PieceInfo", parts.pieces);
    m_journal.replaceKey(dict, "/LastModified", parts.lastModified);
    // What readers take as given when absent: thousands of forms need not spell it out.
    QPDFObjectHandle matrix = dict.getKey("/Matrix");
    if (matrix.isArray() && isIdentity(matrix))
        m_journal.removeKey(dict, "/Matrix");
    if (dict.getKey("/Type").isNameAndEquals("/XObject"))
        m_journal.removeKey(dict, "/Type");
}

QPDFObjectHandle BackgroundForms::opaqueImage(const BackgroundPicture &picture, double opacity,
                                              QPDFObjectHandle *decodeBefore)
{
    std::vector<QPDFObjectHandle> made;
    QPDFObjectHandle image = picture.opaqueImageFor(m_pdf, m_pictureSideLimit, &made);
    QPDFObjectHandle decode = image.getDict().getKey("/Decode");
    *decodeBefore = decode.isArray() ? decode.shallowCopy() : QPDFObjectHandle::newNull();
    if (opacity < 1.0 && !PaperBlend::fade(image, opacity)) {
        // A palette, or a colour space with no white corner: its colours as RGB pixels,
        // stored lossless, then blended the same way.
        const PicturePixels *library = PicturePixels::instance();
        const Pixels pixels = library ? library->decodeImage(image) : nullptr;
        // What was made for the picture stays out of the document (and the update).
        for (const QPDFObjectHandle &object : made)
            m_pdf.replaceObject(object.getObjGen(), QPDFObjectHandle::newNull());
        made.clear();
        if (!pixels)
            throw std::runtime_error("the picture's colours cannot be blended with white");
        image = library->encode(m_pdf, library->overWhite(pixels), false);
        made.push_back(image);
        *decodeBefore = QPDFObjectHandle::newNull();
        PaperBlend::fade(image, opacity);
    }
    for (const QPDFObjectHandle &object : made)
        m_journal.adopt(object);
    return image;
}

bool BackgroundForms::isBackgroundForm(QPDFObjectHandle object)
{
    if (!object.isStream())
        return false;
    QPDFObjectHandle dict = object.getDict();
    QPDFObjectHandle pieces = dict.getKey("/PieceInfo");
    if (pieces.getKey(kOurPiece).isDictionary())
        return true;
    QPDFObjectHandle priv = pieces.getKey(kConventionPiece).getKey("/Private");
    if (priv.isName() && priv.getName() == "/Background")
        return true;
    for (auto &g : BackgroundGroups::groupsOf(dict.getKey("/OC"))) {
        if (BackgroundGroups::isBackgroundGroup(g))
            return true;
    }
    return false;
}

QPDFObjectHandle BackgroundForms::ourSettings(QPDFObjectHandle form)
{
    return form.getDict().getKey("/PieceInfo").getKey(kOurPiece).getKey("/Private");
}

void BackgroundForms::readRecord(QPDFObjectHandle form, BackgroundParams *record)
{
    QPDFObjectHandle pieces = form.getDict().getKey("/PieceInfo");
    bool read = BackgroundSettingsCodec::fromPrivateDictionary(ourSettings(form), record);
    if (!read) {
        QPDFObjectHandle settings = pieces.getKey(kConventionPiece).getKey("/DocSettings");
        if (settings.isStream()) {
            try {
                read = BackgroundSettingsCodec::fromXml(PdfStreamReader::bytes(settings, kSettingsLimit), record);
            } catch (const std::exception &) {
                read = false;
            }
        }
    }
    QPDFObjectHandle image = findImage(form);
    if (!read) {
        BackgroundSettingsCodec::resetToDefaults(record);
        record->sourceType = image.isInitialized() ? SourceTypePicture : SourceTypeColour;
    }
    void *handle = nullptr;
    // Kept as it is stored: an update that keeps it paints that very image again.
    if (record->sourceType == SourceTypePicture && image.isInitialized()) {
        QPDFObjectHandle ours = pieces.getKey(kOurPiece);
        QPDFObjectHandle blended = ours.getKey(kBlendedKey);
        // Blended with white, it is read back as it was chosen, or it would fade again.
        const QPDFObjectHandle decodeBefore = ours.getKey(kDecodeBeforeKey);
        const bool restore = blended.isBool() && blended.getBoolValue();
        handle = BackgroundPicture::fromDocument(m_pdf, image, paintedOrientation(form, image),
                                                 restore ? &decodeBefore : nullptr);
    }
    // A PDF page, likewise: the forms the document paints are painted again.
    if (record->sourceType == SourceTypePdfPage)
        handle = PdfPageSource::fromDocument(m_pdf, ourSettings(form), pieces);
    BackgroundPicture::destroy(record->imageData);
    record->imageData = handle;
}
