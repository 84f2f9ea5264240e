#pragma once

#include <QHash>
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QTemporaryFile;

namespace Report {

// A PDF paint device like QPdfWriter (Qt's own PDF engine draws every
// page), whose text a reader copies or a search finds as the text painted.
//
// Qt writes each font's text map by reversing the font's character map glyph
// by glyph, so shaped Persian letters come back as presentation forms, a
// glyph two characters share (Persian and Arabic-Indic digits, the initial
// forms of ک and ك) as whichever comes first, and a glyph reached only by
// shaping (a ligature) not at all. Here every glyph drawn is tied to the
// characters it was shaped from, a glyph drawn for different characters is
// embedded once per meaning (the same outline under another code), and the
// text maps are written anew from those ties when the document is saved.
//
// Paint on it with QPainter, end the painter, then save().
class SearchablePdf : public QPagedPaintDevice
{
public:
    SearchablePdf();
    ~SearchablePdf() override;

    void setTitle(const QString &title);
    void setCreator(const QString &creator);
    void setResolution(int dotsPerInch);

    bool newPage() override;
    QPaintEngine *paintEngine() const override;

    // Writes the document painted (the painter ended) to out, with the text
    // maps that give back the text painted. False with the reason in *error;
    // a failed write to out shows as out's own error, so check it first.
    bool save(QIODevice *out, QString *error) const;

    // The text of each code of each embedded font (empty for a code that
    // stands for none, such as a mark whose letter carries it), by the number
    // of the font's object in the document; known once the painter has ended.
    using TextMaps = QHash<int, QStringList>;
    const TextMaps &textMaps() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    class PageSetup;

    // The engine's document waits in a private temporary file, not in
    // memory: a table of every subject runs to thousands of pages.
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<Engine> m_engine;
};

// The document in the file at pdfPath with the text map of each font object
// named in maps replaced by one that maps code i to maps[object][i], written
// to out. The document is read as it is written, never whole in memory.
// False with the reason in *error.
bool rewriteTextMaps(const QString &pdfPath, const SearchablePdf::TextMaps &maps, QIODevice *out, QString *error);

}  // namespace Report
