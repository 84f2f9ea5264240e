// The text maps of a finished PDF replaced, found with libqpdf; apart from
// the engine, so that Qt's private headers and qpdf's never meet.
#include "report/searchablepdf.h"

#include <QFile>

#include <QIODevice>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <stdexcept>
#include <vector>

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

void writeAll(QIODevice *out, const QByteArray &bytes)
{
    if (out->write(bytes) != bytes.size())
        throw std::runtime_error("write failed");
}

// Where the document's last cross-reference section starts, from the
// "startxref" line near its end.
qint64 lastCrossReference(QFile &file)
{
    const qint64 tail = qMin<qint64>(file.size(), 2048);
    if (!file.seek(file.size() - tail))
        throw std::runtime_error("cannot read the document's end");
    const QByteArray end = file.read(tail);
    const qsizetype at = end.lastIndexOf("startxref");
    bool ok = false;
    const qint64 offset = at < 0 ? -1 : end.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || offset <= 0)
        throw std::runtime_error("no startxref at the document's end");
    return offset;
}

}  // namespace

// The new maps go into an incremental update appended to the document as
// the engine wrote it: the pages are copied through in blocks and never
// parsed, so a document of thousands of pages costs no more memory than a
// short one. qpdf reads only the cross-reference table and the font objects.
bool rewriteTextMaps(const QString &pdfPath, const SearchablePdf::TextMaps &maps, QIODevice *out, QString *error)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(QFile::encodeName(pdfPath).constData());
        struct Replacement
        {
            int object;
            int generation;
            std::string data;
        };
        std::vector<Replacement> replacements;
        for (auto it = maps.cbegin(); it != maps.cend(); ++it) {
            QPDFObjectHandle font = document.getObjectByID(it.key(), 0);
            // Qt's font object is the composite font that names the map.
            QPDFObjectHandle map = font.isDictionary() ? font.getKey("/ToUnicode") : QPDFObjectHandle::newNull();
            if (!font.getKey("/Subtype").isNameAndEquals("/Type0") || !map.isStream() || !map.isIndirect())
                throw std::runtime_error("object " + std::to_string(it.key()) + " is not a composite font with a text map");
            replacements.push_back({map.getObjectID(), map.getGeneration(), unicodeMap(it.value())});
        }
        std::sort(replacements.begin(), replacements.end(),
                  [](const Replacement &a, const Replacement &b) { return a.object < b.object; });
        QPDFObjectHandle trailer = document.getTrailer();

        QFile in(pdfPath);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(in.errorString().toStdString());
        const qint64 previous = lastCrossReference(in);
        if (!in.seek(0))
            throw std::runtime_error(in.errorString().toStdString());
        qint64 position = 0;
        QByteArray last;
        while (!in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            if (block.isEmpty())
                throw std::runtime_error(in.errorString().toStdString());
            writeAll(out, block);
            position += block.size();
            last = block.right(1);
        }
        if (last != "\n") {
            writeAll(out, "\n");
            ++position;
        }

        QList<qint64> offsets;
        for (const Replacement &replacement : replacements) {
            offsets << position;
            QByteArray object = QByteArray::number(replacement.object) + ' ' + QByteArray::number(replacement.generation)
                                + " obj\n<< /Length " + QByteArray::number(qsizetype(replacement.data.size()))
                                + " >>\nstream\n" + QByteArray::fromStdString(replacement.data)
                                + "\nendstream\nendobj\n";
            writeAll(out, object);
            position += object.size();
        }
        QByteArray xref = "xref\n";
        for (size_t i = 0; i < replacements.size(); ++i)
            xref += QByteArray::number(replacements[i].object) + " 1\n"
                    + QByteArray::number(offsets.at(qsizetype(i))).rightJustified(10, '0') + ' '
                    + QByteArray::number(replacements[i].generation).rightJustified(5, '0') + " n\r\n";
        QByteArray tail = "trailer\n<< /Size " + QByteArray::number(trailer.getKey("/Size").getIntValue());
        for (const char *key : {"/Root", "/Info", "/ID"})
            if (trailer.hasKey(key))
                tail += QByteArray(" ") + key + ' ' + QByteArray::fromStdString(trailer.getKey(key).unparse());
        tail += " /Prev " + QByteArray::number(previous) + " >>\nstartxref\n" + QByteArray::number(position)
                + "\n%%EOF\n";
        writeAll(out, xref + tail);
        return true;
    } catch (const std::exception &failure) {
        if (error)
            *error = QString::fromLocal8Bit(failure.what());
        return false;
    }
}

}  // namespace Report
