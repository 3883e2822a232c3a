// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundeditor.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/backgroundplacement.h"
#include "pdfcore/backgroundsettingscodec.h"
#include "pdfcore/pdfpagegeometry.h"
#include "pdfcore/pdfpageimporter.h"
#include "pdfcore/pdfpagesource.h"
#include "pdfcore/pictureorientation.h"
#include "pdfcore/reproducibleoutput.h"

#include "record/backgroundparams.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>

#include <zlib.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

const char kOurPiece[] = "/PdfBackground";
const char kConventionPiece[] = "/ADBE_CompoundType";
const char kOurPrefix[] = "/PdfBg";

std::string num(double v)
{
    return BackgroundSettingsCodec::realText(v, 6);
}

QByteArray streamBytes(QPDFObjectHandle stream)
{
    std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return QByteArray(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
}

// How much of a content stream's start is read to look for a background artifact: the
// artifact opens the stream (ours is a stream of its own, another tool's comes first in
// the page's own), so a few KB hold its beginning however long the page's content is.
constexpr int kArtifactWindow = 4096;

// Keeps the first `limit` decoded bytes of a stream and then stops reading it, so a long
// stream is neither inflated to its end nor copied. It is given the stream's data as
// stored (qpdf decrypts it) and inflates Flate itself: a stop inside qpdf's own filters
// would be recorded as damage.
class StreamStart final : public Pipeline
{
public:
    struct Enough : std::runtime_error
    {
        Enough() : std::runtime_error("enough of the stream's start") {}
    };

    StreamStart(int limit, bool inflate) : Pipeline("stream start", nullptr), m_limit(limit), m_inflate(inflate)
    {
        m_bytes.reserve(limit);
        if (m_inflate && inflateInit(&m_zlib) != Z_OK)
            throw std::bad_alloc();
    }
    ~StreamStart() override
    {
        if (m_inflate)
            inflateEnd(&m_zlib);
    }

    void write(unsigned char const *data, size_t len) override
    {
        if (m_ended)
            return;
        if (!m_inflate) {
            keep(reinterpret_cast<const char *>(data), len);
            return;
        }
        char out[4096];
        m_zlib.next_in = const_cast<unsigned char *>(data);
        m_zlib.avail_in = uInt(len);
        while (m_zlib.avail_in > 0 && !m_ended) {
            m_zlib.next_out = reinterpret_cast<Bytef *>(out);
            m_zlib.avail_out = sizeof out;
            const int status = inflate(&m_zlib, Z_NO_FLUSH);
            keep(out, sizeof out - m_zlib.avail_out);
            if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR))
                m_ended = true; // the end, or damage: what came before is the content
        }
    }
    void finish() override {}

    const QByteArray &bytes() const { return m_bytes; }
    bool truncated() const { return m_truncated; }

private:
    void keep(const char *data, size_t len)
    {
        const size_t room = size_t(m_limit - m_bytes.size());
        m_bytes.append(data, int(std::min(room, len)));
        if (len > room) {
            m_truncated = true;
            // qpdf stops piping and, told to stay quiet, reports no damage.
            throw Enough();
        }
    }

    int m_limit;
    bool m_inflate;
    z_stream m_zlib{};
    QByteArray m_bytes;
    bool m_truncated = false;
    bool m_ended = false;
};

// How the stream's data is stored: as it is (false) or as plain Flate (true). Other
// filters, or Flate with a predictor, we leave to qpdf.
bool plainOrFlate(QPDFObjectHandle dict, bool *flate)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    else if (filter.isArray() && filter.getArrayNItems() == 0)
        filter = QPDFObjectHandle::newNull();
    if (filter.isNull()) {
        *flate = false;
        return true;
    }
    if (!filter.isName() || (filter.getName() != "/FlateDecode" && filter.getName() != "/Fl"))
        return false;
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    if (parms.isArray() && parms.getArrayNItems() == 1)
        parms = parms.getArrayItem(0);
    if (parms.isDictionary()) {
        QPDFObjectHandle predictor = parms.getKey("/Predictor");
        if (predictor.isInteger() && predictor.getIntValue() > 1)
            return false;
    } else if (!parms.isNull() && !(parms.isArray() && parms.getArrayNItems() == 0)) {
        return false;
    }
    *flate = true;
    return true;
}

// The decoded start of a stream, *complete set when that is all of it. Empty for a
// stream qpdf cannot decode, which holds nothing we could remove either.
QByteArray streamStart(QPDFObjectHandle stream, int limit, bool *complete)
{
    bool flate = false;
    if (!plainOrFlate(stream.getDict(), &flate)) {
        QByteArray all;
        try {
            all = streamBytes(stream);
        } catch (const std::exception &) {
        }
        *complete = true;
        return all;
    }
    StreamStart sink(limit, flate);
    try {
        stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, true, false);
    } catch (const std::exception &) {
        if (!sink.truncated())
            return QByteArray();
    }
    *complete = !sink.truncated();
    return sink.bytes();
}

bool isFormXObject(QPDFObjectHandle x)
{
    if (!x.isStream())
        return false;
    QPDFObjectHandle subtype = x.getDict().getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Form";
}

bool isBlank(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\0')
            return false;
    }
    return true;
}

QPDFObjectHandle pdfDate()
{
    return QPDFObjectHandle::newString(ReproducibleOutput::pdfDate().toStdString());
}

bool isOurName(const std::string &name)
{
    return name.rfind(kOurPrefix, 0) == 0;
}

bool isBackgroundGroup(QPDFObjectHandle ocg)
{
    if (!ocg.isDictionary() || !ocg.getKey("/Name").isString() || ocg.getKey("/Name").getUTF8Value() != "Background")
        return false;
    QPDFObjectHandle subtype = ocg.getKey("/Usage").getKey("/PageElement").getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/BG";
}

// The OCGs an /OC entry names, directly or through a membership dictionary.
std::vector<QPDFObjectHandle> groupsOf(QPDFObjectHandle oc)
{
    std::vector<QPDFObjectHandle> out;
    if (!oc.isDictionary())
        return out;
    QPDFObjectHandle type = oc.getKey("/Type");
    if (type.isName() && type.getName() == "/OCMD") {
        QPDFObjectHandle ocgs = oc.getKey("/OCGs");
        if (ocgs.isDictionary())
            out.push_back(ocgs);
        else if (ocgs.isArray())
            for (auto &g : ocgs.aitems())
                out.push_back(g);
    } else {
        out.push_back(oc);
    }
    return out;
}

QPDFObjectHandle withoutItems(QPDFObjectHandle array, const std::set<QPDFObjGen> &drop, bool *changed)
{
    std::vector<QPDFObjectHandle> kept;
    for (auto &item : array.aitems()) {
        if (item.isIndirect() && drop.count(item.getObjGen()))
            *changed = true;
        else
            kept.push_back(item);
    }
    return QPDFObjectHandle::newArray(kept);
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
        content = streamBytes(form);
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
    return PictureOrientation::ofMatrix(QTransform(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble(),
                                                   n[4].toDouble(), n[5].toDouble()));
}

} // namespace

BackgroundEditor::BackgroundEditor(QPDF &pdf, PDFBackground::IProgress *progress)
    : m_pdf(pdf), m_progress(progress), m_journal(pdf)
{
}

std::vector<int> BackgroundEditor::selectPages(const BackgroundParams &record, const std::vector<int32_t> &pages,
                                               int pageCount)
{
    std::vector<int> out;
    if (!pages.empty()) {
        for (int32_t p : pages) {
            if (p >= 0 && p < pageCount)
                out.push_back(p);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    int first = 0;
    int last = pageCount - 1;
    if (record.pageIndex1 >= 0)
        first = record.pageIndex1;
    if (record.pageIndex2 >= 0)
        last = std::min(last, int(record.pageIndex2));
    // Neither odd nor even reads back as all pages in the settings, so it means that here.
    const bool odd = record.oddPages || !record.evenPages;
    const bool even = record.evenPages || !record.oddPages;
    for (int i = first; i <= last; ++i) {
        const bool isOdd = (i + 1) % 2 == 1;
        if (isOdd ? odd : even)
            out.push_back(i);
    }
    return out;
}

void BackgroundEditor::setProgressRange(int from, int to)
{
    m_progressFrom = from;
    m_progressTo = to;
}

bool BackgroundEditor::cancelled() const
{
    return m_progress && m_progress->cancelRequested.load(std::memory_order_relaxed);
}

void BackgroundEditor::report(size_t done, size_t total)
{
    if (!m_progress)
        return;
    const int span = m_progressTo - m_progressFrom;
    m_progress->setProgress(m_progressFrom + (total ? int(span * double(done) / double(total)) : span));
}

std::vector<QPDFObjectHandle> BackgroundEditor::contentStreams(QPDFObjectHandle page)
{
    std::vector<QPDFObjectHandle> out;
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        out.push_back(contents);
    } else if (contents.isArray()) {
        for (auto &item : contents.aitems()) {
            if (item.isStream())
                out.push_back(item);
        }
    }
    return out;
}

BackgroundEditor::StreamScan &BackgroundEditor::scanStream(QPDFObjectHandle stream)
{
    auto found = m_scans.find(stream.getObjGen());
    if (found != m_scans.end())
        return found->second;
    StreamScan entry;
    bool complete = false;
    const QByteArray start = streamStart(stream, kArtifactWindow, &complete);
    if (BackgroundArtifactScanner::mayContain(start)) {
        // A sequence opens the stream: it is cut out of all of it, so all of it is read.
        QByteArray bytes = start;
        if (!complete) {
            try {
                bytes = streamBytes(stream);
            } catch (const std::exception &) {
                bytes.clear();
            }
        }
        entry.scan = BackgroundArtifactScanner::scan(bytes);
    }
    return m_scans.emplace(stream.getObjGen(), std::move(entry)).first->second;
}

bool BackgroundEditor::mayHoldBackground(QPDFObjectHandle page)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    if (!resources.isDictionary())
        return false;
    // Pages sharing a resource dictionary are answered once, and alike: a removal on
    // one of them may already have taken the form out of the dictionary they share.
    std::map<QPDFObjGen, bool> *cache = nullptr;
    QPDFObjGen key;
    if (resources.isIndirect()) {
        cache = &m_resourceVerdicts;
        key = resources.getObjGen();
    }
    QPDFObjectHandle xobjects;
    if (!cache) {
        xobjects = resources.getKey("/XObject");
        if (xobjects.isIndirect()) {
            cache = &m_xobjectVerdicts;
            key = xobjects.getObjGen();
        }
    }
    if (cache) {
        auto known = cache->find(key);
        if (known != cache->end())
            return known->second;
    }
    if (!xobjects.isInitialized())
        xobjects = resources.getKey("/XObject");
    bool any = false;
    if (xobjects.isDictionary()) {
        for (auto &[name, x] : xobjects.ditems()) {
            (void)name;
            if (isFormXObject(x)) {
                any = true;
                break;
            }
        }
    }
    if (cache)
        cache->emplace(key, any);
    return any;
}

BackgroundEditor::Outcome BackgroundEditor::find(BackgroundParams *record)
{
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (cancelled())
            return Outcome::Cancelled;
        QPDFObjectHandle page = pages[i];
        std::set<std::string> names;
        bool found = false;
        const std::vector<QPDFObjectHandle> streams =
            mayHoldBackground(page) ? contentStreams(page) : std::vector<QPDFObjectHandle>();
        for (const QPDFObjectHandle &stream : streams) {
            const StreamScan &s = scanStream(stream);
            if (s.scan.found) {
                found = true;
                names.insert(s.scan.xobjects.begin(), s.scan.xobjects.end());
            }
        }
        report(i + 1, pages.size());
        if (!found)
            continue;
        QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
        QPDFObjectHandle form;
        for (const std::string &name : names) {
            QPDFObjectHandle x = xobjects.isDictionary() ? xobjects.getKey(name) : QPDFObjectHandle();
            if (x.isStream() && x.getDict().getKey("/Subtype").isName()
                && x.getDict().getKey("/Subtype").getName() == "/Form") {
                form = x;
                if (isBackgroundForm(x))
                    break;
            }
        }
        if (form.isInitialized()) {
            readRecord(form, record);
        } else {
            BackgroundSettingsCodec::resetToDefaults(record);
            BackgroundPicture::destroy(record->imageData);
            record->imageData = nullptr;
        }
        report(pages.size(), pages.size());
        return Outcome::Done;
    }
    return Outcome::Nothing;
}

void BackgroundEditor::readRecord(QPDFObjectHandle form, BackgroundParams *record)
{
    QPDFObjectHandle pieces = form.getDict().getKey("/PieceInfo");
    bool read = BackgroundSettingsCodec::fromPrivateDictionary(pieces.getKey(kOurPiece).getKey("/Private"), record);
    if (!read) {
        QPDFObjectHandle settings = pieces.getKey(kConventionPiece).getKey("/DocSettings");
        if (settings.isStream()) {
            try {
                read = BackgroundSettingsCodec::fromXml(streamBytes(settings), record);
            } catch (const std::exception &) {
                read = false;
            }
        }
    }
    QPDFObjectHandle image = findImage(form);
    if (!read) {
        BackgroundSettingsCodec::resetToDefaults(record);
        record->sourceType = image.isInitialized() ? 1 : 0;
    }
    void *handle = nullptr;
    // Kept as it is stored: an update that keeps it paints that very image again.
    if (record->sourceType == 1 && image.isInitialized())
        handle = BackgroundPicture::fromDocument(m_pdf, image, paintedOrientation(form, image));
    // A PDF page, likewise: the forms the document paints are painted again.
    if (record->sourceType == 2)
        handle = PdfPageSource::fromDocument(m_pdf, pieces.getKey(kOurPiece).getKey("/Private"));
    BackgroundPicture::destroy(record->imageData);
    record->imageData = handle;
}

QPDFObjectHandle BackgroundEditor::backgroundGroup()
{
    QPDFObjectHandle root = m_pdf.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (properties.isDictionary() && properties.getKey("/OCGs").isArray()) {
        for (auto &g : properties.getKey("/OCGs").aitems()) {
            if (isBackgroundGroup(g))
                return g;
        }
    }
    QPDFObjectHandle group = m_journal.makeIndirect(
        QPDFObjectHandle::parse("<< /Type /OCG /Name (Background) /Usage << /PageElement << /Subtype /BG >> "
                                "/View << /ViewState /ON >> /Print << /PrintState /ON >> >> >>"));
    if (!properties.isDictionary()) {
        properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({group}));
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        config.replaceKey("/Order", QPDFObjectHandle::newArray({group}));
        config.replaceKey("/ON", QPDFObjectHandle::newArray({group}));
        properties.replaceKey("/D", config);
        m_journal.replaceKey(root, "/OCProperties", properties);
        return group;
    }
    auto appended = [&](QPDFObjectHandle array) {
        std::vector<QPDFObjectHandle> items =
            array.isArray() ? array.getArrayAsVector() : std::vector<QPDFObjectHandle>();
        items.push_back(group);
        return QPDFObjectHandle::newArray(items);
    };
    m_journal.replaceKey(properties, "/OCGs", appended(properties.getKey("/OCGs")));
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary()) {
        config = QPDFObjectHandle::newDictionary();
        m_journal.replaceKey(properties, "/D", config);
    }
    // Shown whatever the default configuration's base state, and listed in the panel.
    m_journal.replaceKey(config, "/ON", appended(config.getKey("/ON")));
    if (config.getKey("/Order").isArray())
        m_journal.replaceKey(config, "/Order", appended(config.getKey("/Order")));
    return group;
}

QPDFObjectHandle BackgroundEditor::makeMembership()
{
    // The group goes in an array, under the default policy. MuPDF reads a single group
    // (not in an array) under /AllOn inverted, and hides the form while the group is on;
    // files written that way are still found and removed (groupsOf reads both forms).
    QPDFObjectHandle membership = m_journal.makeIndirect(QPDFObjectHandle::parse("<< /Type /OCMD /P /AnyOn >>"));
    membership.replaceKey("/OCGs", QPDFObjectHandle::newArray({backgroundGroup()}));
    return membership;
}

QPDFObjectHandle BackgroundEditor::makeForm(const BackgroundParams &record, const BackgroundPicture *picture,
                                            double width, double height, QPDFObjectHandle pageForm)
{
    std::string content;
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    if (pageForm.isInitialized()) {
        // The imported page draws itself upright at (0,0)-(width,height).
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Pg0", pageForm);
        resources.replaceKey("/XObject", xobjects);
        content = "/Pg0 Do\n";
    } else if (picture) {
        std::vector<QPDFObjectHandle> made;
        QPDFObjectHandle image = picture->imageFor(m_pdf, m_pictureSideLimit, &made);
        for (const QPDFObjectHandle &object : made)
            m_journal.adopt(object);
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        resources.replaceKey("/XObject", xobjects);
        // A picture stored turned (an EXIF orientation) is turned upright here.
        const QTransform m = PictureOrientation::unitSquareTo(picture->orientation(), QSizeF(width, height));
        content = "q " + num(m.m11()) + " " + num(m.m12()) + " " + num(m.m21()) + " " + num(m.m22()) + " " + num(m.dx())
                  + " " + num(m.dy()) + " cm /Im0 Do Q\n";
    } else {
        auto channel = [](float v) { return num(std::clamp(double(v), 0.0, 1.0)); };
        content = channel(record.red) + " " + channel(record.green) + " " + channel(record.blue) + " rg 0 0 "
                  + num(width) + " " + num(height) + " re f\n";
    }
    QPDFObjectHandle form = m_journal.newStream(content);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
    dict.replaceKey("/Resources", resources);

    dict.replaceKey("/OC", makeMembership());

    const PdfPageSource *source = record.sourceType == 2 ? PdfPageSource::fromHandle(record.imageData) : nullptr;
    QPDFObjectHandle settings =
        m_journal.newStream(BackgroundSettingsCodec::toXml(record, source ? source->page() : 0).toStdString());
    QPDFObjectHandle convention = QPDFObjectHandle::newDictionary();
    convention.replaceKey("/DocSettings", settings);
    convention.replaceKey("/LastModified", pdfDate());
    convention.replaceKey("/Private", QPDFObjectHandle::newName("/Background"));
    QPDFObjectHandle ours = QPDFObjectHandle::newDictionary();
    ours.replaceKey("/LastModified", pdfDate());
    ours.replaceKey("/Private", BackgroundSettingsCodec::toPrivateDictionary(record));
    QPDFObjectHandle pieces = QPDFObjectHandle::newDictionary();
    pieces.replaceKey(kConventionPiece, convention);
    pieces.replaceKey(kOurPiece, ours);
    dict.replaceKey("/PieceInfo", pieces);
    dict.replaceKey("/LastModified", pdfDate());
    return form;
}

std::string BackgroundEditor::placeResource(QPDFObjectHandle resources, const char *category, const char *prefix,
                                            QPDFObjectHandle object)
{
    QPDFObjectHandle dict = resources.getKey(category);
    if (!dict.isDictionary()) {
        dict = QPDFObjectHandle::newDictionary();
        m_journal.replaceKey(resources, category, dict);
    }
    for (int n = 0;; ++n) {
        const std::string name = prefix + std::to_string(n);
        if (!dict.hasKey(name)) {
            m_journal.replaceKey(dict, name, object);
            return name;
        }
        // Pages sharing a resource dictionary find it there already.
        if (dict.getKey(name).isSameObjectAs(object))
            return name;
    }
}

BackgroundEditor::Outcome BackgroundEditor::add(const BackgroundParams &record, const std::vector<int> &selected)
{
    const BackgroundPicture *picture = nullptr;
    if (record.sourceType == 1) {
        picture = BackgroundPicture::fromHandle(record.imageData);
        if (!picture)
            return Outcome::Invalid;
    }
    PdfPageSource *pageSource = nullptr;
    if (record.sourceType == 2) {
        pageSource = PdfPageSource::fromHandle(record.imageData);
        if (!pageSource)
            return Outcome::Invalid;
    }
    if (selected.empty())
        return Outcome::Nothing;
    if (pageSource)
        return addPageSource(record, *pageSource, selected);
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();

    // One form for all pages. A colour is drawn at the size of the first page and
    // stretched to each page's own size; a picture is drawn at one point per pixel.
    const PdfPageGeometry first = PdfPageGeometry::of(pages[size_t(selected.front())]);
    const double formWidth = picture ? picture->size().width() : first.viewWidth();
    const double formHeight = picture ? picture->size().height() : first.viewHeight();
    QPDFObjectHandle form = makeForm(record, picture, formWidth, formHeight);
    QPDFObjectHandle state = makeOpacityState(record);

    // Pages of the same size and resource names get the same small stream.
    std::map<std::string, QPDFObjectHandle> streams;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (cancelled())
            return Outcome::Cancelled;
        QPDFObjectHandle page = pages[size_t(selected[i])];
        const PdfPageGeometry g = PdfPageGeometry::of(page);
        QTransform m;
        if (picture) {
            m = BackgroundPlacement::sourceToUser(record, g, formWidth, formHeight);
        } else {
            m = QTransform::fromScale(g.viewWidth() / formWidth, g.viewHeight() / formHeight)
                * BackgroundPlacement::sourceToUser(record, g, g.viewWidth(), g.viewHeight());
        }
        paintFirst(page, form, state, m, &streams);
        report(i + 1, selected.size());
    }
    return Outcome::Done;
}

QPDFObjectHandle BackgroundEditor::makeOpacityState(const BackgroundParams &record)
{
    QPDFObjectHandle state = m_journal.makeIndirect(QPDFObjectHandle::parse("<< /Type /ExtGState >>"));
    const std::string opacity = num(std::clamp(double(record.opacity), 0.0, 1.0));
    state.replaceKey("/CA", QPDFObjectHandle::newReal(opacity));
    state.replaceKey("/ca", QPDFObjectHandle::newReal(opacity));
    return state;
}

void BackgroundEditor::paintFirst(QPDFObjectHandle page, QPDFObjectHandle form, QPDFObjectHandle state,
                                  const QTransform &m, std::map<std::string, QPDFObjectHandle> *streams)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        m_journal.replaceKey(page, "/Resources", resources);
    }
    const std::string formName = placeResource(resources, "/XObject", "/PdfBgFm", form);
    const std::string stateName = placeResource(resources, "/ExtGState", "/PdfBgGS", state);
    // Balanced and first: whatever the page's own content does to the graphics
    // state (even unbalanced q/Q), it cannot reach the background, and the
    // background leaves the state as the page's content expects to find it.
    const std::string content = "/Artifact <</Subtype /Background /Type /Pagination>> BDC\nq " + stateName + " gs "
                                + num(m.m11()) + " " + num(m.m12()) + " " + num(m.m21()) + " " + num(m.m22()) + " "
                                + num(m.dx()) + " " + num(m.dy()) + " cm " + formName + " Do Q\nEMC\n";
    auto cached = streams->find(content);
    if (cached == streams->end())
        cached = streams->emplace(content, m_journal.newStream(content)).first;

    std::vector<QPDFObjectHandle> items{cached->second};
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        items.push_back(contents);
    } else if (contents.isArray()) {
        for (auto &item : contents.aitems())
            items.push_back(item);
    }
    m_journal.replaceKey(page, "/Contents", QPDFObjectHandle::newArray(items));
}

BackgroundEditor::Outcome BackgroundEditor::addPageSource(const BackgroundParams &record, PdfPageSource &source,
                                                          const std::vector<int> &selected)
{
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();
    // The document as its own source: its pages are copied, not imported.
    const bool itself = !m_documentPath.isEmpty() && QFileInfo(source.filePath()) == QFileInfo(m_documentPath);
    PdfPageImporter importer(m_pdf, source, itself);
    // What the settings name: the source's file.
    std::unique_ptr<BackgroundParams> described = record.previewCopy();
    described->auxText = KWideString(source.filePath());
    QPDFObjectHandle state = makeOpacityState(record);
    std::map<int, QPDFObjectHandle> forms; // one background form per source page shown
    std::map<std::string, QPDFObjectHandle> streams;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (cancelled())
            return Outcome::Cancelled;
        const int sourcePage = source.sourcePageFor(selected[i]);
        QPDFObjectHandle form = pageBackgroundForm(*described, importer, sourcePage, &forms);
        if (!form.isInitialized())
            return Outcome::Invalid;
        const QSizeF size = importer.size(sourcePage);
        QPDFObjectHandle page = pages[size_t(selected[i])];
        const QTransform m =
            BackgroundPlacement::sourceToUser(record, PdfPageGeometry::of(page), size.width(), size.height());
        paintFirst(page, form, state, m, &streams);
        report(i + 1, selected.size());
    }
    // Every form names all the pages imported, so a find on any page can keep them all.
    for (auto &[sourcePage, form] : forms) {
        (void)sourcePage;
        source.describeIn(form.getDict().getKey("/PieceInfo").getKey(kOurPiece).getKey("/Private"), importer.forms());
    }
    return Outcome::Done;
}

QPDFObjectHandle BackgroundEditor::pageBackgroundForm(const BackgroundParams &record, PdfPageImporter &importer,
                                                      int sourcePage, std::map<int, QPDFObjectHandle> *made)
{
    auto found = made->find(sourcePage);
    if (found != made->end())
        return found->second;
    QPDFObjectHandle page = importer.form(sourcePage);
    if (!page.isInitialized())
        return QPDFObjectHandle();
    const QSizeF size = importer.size(sourcePage);
    QPDFObjectHandle form = makeForm(record, nullptr, size.width(), size.height(), page);
    made->emplace(sourcePage, form);
    return form;
}

bool BackgroundEditor::isBackgroundForm(QPDFObjectHandle object)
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
    for (auto &g : groupsOf(dict.getKey("/OC"))) {
        if (isBackgroundGroup(g))
            return true;
    }
    return false;
}

void BackgroundEditor::collectGroups(QPDFObjectHandle form, std::vector<QPDFObjGen> *groups)
{
    if (!form.isStream())
        return;
    for (auto &g : groupsOf(form.getDict().getKey("/OC"))) {
        if (g.isIndirect() && isBackgroundGroup(g))
            groups->push_back(g.getObjGen());
    }
}

void BackgroundEditor::dropGroups(const std::vector<QPDFObjGen> &list)
{
    const std::set<QPDFObjGen> drop(list.begin(), list.end());
    if (drop.empty())
        return;
    QPDFObjectHandle root = m_pdf.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (!properties.isDictionary() || !properties.getKey("/OCGs").isArray())
        return;
    bool changed = false;
    QPDFObjectHandle ocgs = withoutItems(properties.getKey("/OCGs"), drop, &changed);
    if (!changed)
        return;
    if (ocgs.getArrayNItems() == 0) {
        // Nothing optional is left: the document goes back to having no optional content.
        m_journal.removeKey(root, "/OCProperties");
        return;
    }
    m_journal.replaceKey(properties, "/OCGs", ocgs);
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary())
        return;
    for (const char *key : {"/ON", "/OFF", "/Order", "/Locked"}) {
        QPDFObjectHandle list = config.getKey(key);
        bool listChanged = false;
        if (list.isArray()) {
            QPDFObjectHandle kept = withoutItems(list, drop, &listChanged);
            if (listChanged)
                m_journal.replaceKey(config, key, kept);
        }
    }
}

std::string BackgroundEditor::subdictKey(QPDFObjectHandle page, int index, const char *category)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle dict = resources.getKey(category);
    if (dict.isIndirect())
        return "o" + dict.getObjGen().unparse(' ');
    if (resources.isIndirect())
        return "r" + resources.getObjGen().unparse(' ');
    return "p" + std::to_string(index);
}

BackgroundEditor::Outcome BackgroundEditor::remove(const std::vector<int> &selected, std::vector<int32_t> *changed)
{
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();
    const bool allPages = selected.size() == pages.size();
    // With only some pages, a resource dictionary shared with a page left out may still
    // be painted from there: its entries stay.
    std::set<std::string> sharedOutside;
    if (!allPages) {
        std::set<int> chosen(selected.begin(), selected.end());
        for (int i = 0; i < int(pages.size()); ++i) {
            if (chosen.count(i))
                continue;
            for (const char *category : {"/XObject", "/ExtGState"})
                sharedOutside.insert(subdictKey(pages[size_t(i)], i, category));
        }
    }
    std::map<std::string, int> keyUsers; // how many pages use each resource dictionary
    for (int i = 0; i < int(pages.size()); ++i)
        ++keyUsers[subdictKey(pages[size_t(i)], i, "/ExtGState")];

    std::vector<QPDFObjGen> groups;
    for (size_t n = 0; n < selected.size(); ++n) {
        if (cancelled())
            return Outcome::Cancelled;
        const int index = selected[n];
        QPDFObjectHandle page = pages[size_t(index)];
        std::vector<QPDFObjectHandle> kept;
        std::set<std::string> xobjects, states;
        bool found = false;
        const std::vector<QPDFObjectHandle> streams =
            mayHoldBackground(page) ? contentStreams(page) : std::vector<QPDFObjectHandle>();
        for (const QPDFObjectHandle &stream : streams) {
            StreamScan &s = scanStream(stream);
            if (!s.scan.found) {
                kept.push_back(stream);
                continue;
            }
            found = true;
            xobjects.insert(s.scan.xobjects.begin(), s.scan.xobjects.end());
            states.insert(s.scan.graphicsStates.begin(), s.scan.graphicsStates.end());
            if (isBlank(s.scan.remaining))
                continue;
            if (!s.hasReplacement) {
                // Pages that shared the stream go on sharing its replacement.
                s.replacement = m_journal.newStream(s.scan.remaining.toStdString());
                s.hasReplacement = true;
            }
            kept.push_back(s.replacement);
        }
        report(n + 1, selected.size());
        if (!found)
            continue;
        if (kept.empty())
            m_journal.removeKey(page, "/Contents");
        else if (kept.size() == 1)
            m_journal.replaceKey(page, "/Contents", kept.front());
        else
            m_journal.replaceKey(page, "/Contents", QPDFObjectHandle::newArray(kept));
        changed->push_back(index);

        QPDFObjectHandle resources = page.getKey("/Resources");
        QPDFObjectHandle xdict = resources.getKey("/XObject");
        if (xdict.isDictionary() && !sharedOutside.count(subdictKey(page, index, "/XObject"))) {
            for (const std::string &name : xobjects) {
                QPDFObjectHandle x = xdict.getKey(name);
                if (isOurName(name) || isBackgroundForm(x)) {
                    collectGroups(x, &groups);
                    m_journal.removeKey(xdict, name);
                }
            }
            if (xdict.getKeys().empty())
                m_journal.removeKey(resources, "/XObject");
        }
        QPDFObjectHandle gdict = resources.getKey("/ExtGState");
        const std::string gkey = subdictKey(page, index, "/ExtGState");
        if (gdict.isDictionary() && !sharedOutside.count(gkey)) {
            for (const std::string &name : states) {
                bool remove = isOurName(name);
                if (!remove && keyUsers[gkey] == 1) {
                    // Another tool's state may also serve the page's own content.
                    remove = true;
                    for (QPDFObjectHandle &stream : kept) {
                        if (BackgroundArtifactScanner::mentionsName(streamBytes(stream), name))
                            remove = false;
                    }
                }
                if (remove)
                    m_journal.removeKey(gdict, name);
            }
            if (gdict.getKeys().empty())
                m_journal.removeKey(resources, "/ExtGState");
        }
    }
    if (changed->empty())
        return Outcome::Nothing;
    if (allPages)
        dropGroups(groups);
    return Outcome::Done;
}
