// The text maps of a finished PDF rewritten with libqpdf; apart from the
// engine, so that Qt's private headers and qpdf's never meet.
#include "report/searchablepdf.h"

#include <QFile>

#include <QIODevice>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>

namespace Report {

namespace {

// Lines of a CMap may hold at most this many mappings a block.
constexpr int kBlock = 100;

QByteArray hex16(uint value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

// A ToUnicode CMap mapping each code to its text in UTF-16BE; codes with no
// text are left out, so they give none.
std::string unicodeMap(const QStringList &texts)
{
    QList<QByteArray> lines;
    for (qsizetype code = 0; code < texts.size(); ++code) {
        if (texts.at(code).isEmpty())
            continue;
        QByteArray line = '<' + hex16(uint(code)) + "> <";
        for (const QChar c : texts.at(code))
            line += hex16(c.unicode());
        lines << line + ">\n";
    }
    QByteArray map = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    for (qsizetype first = 0; first < lines.size(); first += kBlock) {
        const qsizetype count = qMin<qsizetype>(kBlock, lines.size() - first);
        map += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = first; i < first + count; ++i)
            map += lines.at(i);
        map += "endbfchar\n";
    }
    map += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return map.toStdString();
}

// qpdf's output into a Qt device; a failed write stops the writer.
class DevicePipeline : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice *device) : Pipeline("device", nullptr), m_device(device) {}

    void write(unsigned char const *data, size_t length) override
    {
        while (length > 0) {
            const qint64 written = m_device->write(reinterpret_cast<const char *>(data), qint64(length));
            if (written <= 0)
                throw std::runtime_error("write failed");
            data += written;
            length -= size_t(written);
        }
    }
    void finish() override {}

private:
    QIODevice *m_device;
};

}  // namespace

bool rewriteTextMaps(const QString &pdfPath, const SearchablePdf::TextMaps &maps, QIODevice *out, QString *error)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(QFile::encodeName(pdfPath).constData());
        for (auto it = maps.cbegin(); it != maps.cend(); ++it) {
            QPDFObjectHandle font = document.getObjectByID(it.key(), 0);
            // Qt's font object is the composite font that names the map.
            QPDFObjectHandle map = font.isDictionary() ? font.getKey("/ToUnicode") : QPDFObjectHandle::newNull();
            if (!font.getKey("/Subtype").isNameAndEquals("/Type0") || !map.isStream())
                throw std::runtime_error("object " + std::to_string(it.key()) + " is not a composite font with a text map");
            map.replaceStreamData(unicodeMap(it.value()), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
        QPDFWriter writer(document);
        DevicePipeline pipeline(out);
        writer.setOutputPipeline(&pipeline);
        writer.setDeterministicID(true);
        writer.write();
        return true;
    } catch (const std::exception &failure) {
        if (error)
            *error = QString::fromLocal8Bit(failure.what());
        return false;
    }
}

}  // namespace Report
