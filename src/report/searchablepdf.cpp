#include "report/searchablepdf.h"

#include <QTemporaryFile>

// Qt's own PDF engine, drawn through its private interface: the text it
// draws is tied here to the codes it gives the glyphs.
#include <QtGui/private/qfontsubset_p.h>
#include <QtGui/private/qpagedpaintdevice_p.h>
#include <QtGui/private/qpdf_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace Report {

namespace {

bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The characters of text last to first, a surrogate pair kept whole.
QString reversed(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype end = text.size(); end > 0;) {
        qsizetype start = end - 1;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
            --start;
        result += QStringView(text).sliced(start, end - start);
        end = start;
    }
    return result;
}

// The characters each glyph of a shaped item stands for, in reading order:
// nullopt where the item does not tell (drawn without its characters).
// A cluster's first glyph (a letter, a ligature such as لا) takes all its
// characters, marks included, and the cluster's other glyphs none: readers
// place a glyph's characters where the glyph stands, and a mark drawn over
// its letter would read as a letter of its own. The characters of a glyph
// that is not drawn (a zero width non-joiner) go to the drawn glyph before
// it, else after it.
QList<std::optional<QString>> glyphTexts(const QTextItemInt &item)
{
    const int glyphCount = item.glyphs.numGlyphs;
    QList<std::optional<QString>> texts(glyphCount);
    if (!item.chars || !item.logClusters || item.num_chars <= 0 || glyphCount <= 0)
        return texts;
    for (std::optional<QString> &text : texts)
        text.emplace();

    // The clusters count glyphs from the item's first character, which is
    // not always the first glyph of the line the item was cut from.
    const int base = item.logClusters[0];
    QString orphan;  // characters of a cluster that has no glyph of its own
    for (int first = 0; first < item.num_chars;) {
        int end = first + 1;
        while (end < item.num_chars && item.logClusters[end] == item.logClusters[first])
            ++end;
        const int firstGlyph = qBound(0, item.logClusters[first] - base, glyphCount);
        const int endGlyph = end < item.num_chars ? qBound(firstGlyph, item.logClusters[end] - base, glyphCount) : glyphCount;
        const QString cluster = QString(item.chars + first, end - first);
        if (endGlyph == firstGlyph) {
            orphan += cluster;
        } else {
            // Readers built on poppler (pdftotext, the desktop's viewers)
            // take a glyph's characters in the order they read its line, so
            // those of a right-to-left cluster go in right to left.
            const QString characters = orphan + cluster;
            *texts[firstGlyph] = item.flags & QTextItem::RightToLeft ? reversed(characters) : characters;
            orphan.clear();
        }
        first = end;
    }
    if (!orphan.isEmpty())
        *texts[glyphCount - 1] += orphan;

    // Glyphs not drawn hand their characters to a neighbour that is (an item
    // with no glyph drawn has no place for them).
    int lastDrawn = -1;
    QString pending;
    for (int i = 0; i < glyphCount; ++i) {
        if (item.glyphs.attributes[i].dontPrint) {
            if (lastDrawn >= 0)
                *texts[lastDrawn] += *texts[i];
            else
                pending += *texts[i];
            texts[i]->clear();
        } else {
            texts[i]->prepend(pending);
            pending.clear();
            lastDrawn = i;
        }
    }
    // Marks that only steer the direction of a line are not the line's text.
    for (std::optional<QString> &text : texts)
        if (text)
            text->removeIf([](QChar c) { return isDirectionMark(c); });
    return texts;
}

// The advance the engine gives a drawn glyph, with its share of justification.
QFixed advanceOf(const QGlyphLayout &glyphs, int i)
{
    if (glyphs.attributes[i].dontPrint)
        return 0;
    return glyphs.advances[i] + QFixed::fromFixed(glyphs.justifications[i].space_18d6);
}

// A glyph number no font has: what a place in a subset reads while it is
// hidden from Qt's look-up.
constexpr glyph_t kHidden = ~glyph_t(0);

}  // namespace

class SearchablePdf::Engine : public QPdfEngine
{
public:
    QPdfEnginePrivate *data() { return static_cast<QPdfEnginePrivate *>(d_ptr.data()); }

    void drawTextItem(const QPointF &p, const QTextItem &textItem) override
    {
        const auto &item = static_cast<const QTextItemInt &>(textItem);
        QList<std::optional<QString>> texts = glyphTexts(item);
        const QGlyphLayout &logical = item.glyphs;
        const int count = logical.numGlyphs;

        // Right-to-left glyphs are drawn from left to right, each where it
        // stands: a reader that strings glyphs into words by where they
        // follow one another then finds whole words. Justified glyphs keep
        // Qt's order, as their places are reckoned differently.
        bool visual = item.flags & QTextItem::RightToLeft;
        for (int i = 0; visual && i < count; ++i)
            visual = logical.justifications[i].space_18d6 == 0 && logical.justifications[i].nKashidas == 0;
        QVarLengthArray<char> reversedData(visual ? qsizetype(count) * QGlyphLayout::SpaceNeeded : 0);
        QGlyphLayout glyphs = logical;
        QTextItemInt ordered = item;
        if (visual) {
            glyphs = QGlyphLayout(reversedData.data(), count);
            for (int i = 0; i < count; ++i) {
                const int from = count - 1 - i;
                glyphs.glyphs[i] = logical.glyphs[from];
                glyphs.advances[i] = logical.advances[from];
                glyphs.offsets[i] = logical.offsets[from];
                glyphs.justifications[i] = logical.justifications[from];
                glyphs.attributes[i] = logical.attributes[from];
            }
            std::reverse(texts.begin(), texts.end());
            ordered.glyphs = glyphs;
            ordered.flags &= ~QTextItem::RightToLeft;
        }

        // Drawn in runs in which no glyph stands for two texts: Qt codes a
        // glyph by its first place in the font's subset, and before each run
        // every other place of the glyph is hidden from it.
        for (int first = 0; first < count;) {
            QHash<glyph_t, QString> run;
            int end = first;
            for (; end < count; ++end) {
                if (glyphs.attributes[end].dontPrint || !texts[end])
                    continue;
                const auto known = run.constFind(glyphs.glyphs[end]);
                if (known != run.cend() && *known != *texts[end])
                    break;
                run.insert(glyphs.glyphs[end], *texts[end]);
            }
            if (first == 0 && end == count) {
                drawRun(p, ordered, run);
            } else {
                QTextItemInt piece = ordered;
                piece.glyphs = glyphs.mid(first, end - first);
                // The run stands where it stands in the whole item.
                QFixed shift;
                if (ordered.flags & QTextItem::RightToLeft) {
                    for (int i = 0; i < first; ++i)
                        shift += advanceOf(glyphs, i) - (glyphs.attributes[i].dontPrint ? 0 : glyphs.advances[i]);
                    for (int i = end; i < count; ++i)
                        shift += advanceOf(glyphs, i);
                } else {
                    for (int i = 0; i < first; ++i)
                        shift += advanceOf(glyphs, i);
                }
                drawRun(p + QPointF(shift.toReal(), 0), piece, run);
            }
            first = end;
        }
    }

    bool end() override
    {
        // The subsets go with the engine's end: their codes are read first.
        m_maps.clear();
        const Codes none;
        for (const QFontSubset *font : std::as_const(data()->fonts)) {
            const auto found = m_codes.constFind(font->object_id);
            const Codes &codes = found != m_codes.cend() ? *found : none;
            QStringList texts;
            std::optional<QHash<glyph_t, uint>> reverse;
            for (qsizetype code = 0; code < font->glyph_indices.size(); ++code) {
                const auto text = codes.texts.constFind(int(code));
                if (text != codes.texts.cend() || code == 0) {
                    texts << (code == 0 ? QString() : *text);
                    continue;
                }
                // A glyph Qt drew without its characters: the character the
                // font maps to it, as Qt's own map would have it.
                if (!reverse) {
                    reverse.emplace();
                    for (uint c = 0x20; c < 0x10000; ++c) {
                        const glyph_t glyph = font->fontEngine->glyphIndex(c);
                        if (glyph && !reverse->contains(glyph))
                            reverse->insert(glyph, c);
                    }
                }
                const uint c = reverse->value(font->glyph_indices.at(code));
                texts << (c ? QString(QChar(char16_t(c))) : QString());
            }
            m_maps.insert(int(font->object_id), texts);
        }
        m_codes.clear();
        return QPdfEngine::end();
    }

    const TextMaps &maps() const { return m_maps; }

private:
    // The codes given so far in one font subset: the code of each glyph
    // drawn for each text, and the text of each code.
    struct Codes
    {
        QHash<QPair<glyph_t, QString>, int> byGlyph;
        QHash<int, QString> texts;
    };

    void drawRun(const QPointF &p, const QTextItemInt &item, const QHash<glyph_t, QString> &run)
    {
        const QFontEngine::FaceId face = item.fontEngine->faceId();
        QFontSubset *font = data()->fonts.value(face);
        QList<QPair<qsizetype, glyph_t>> hidden;
        if (font) {
            const Codes &codes = m_codes[font->object_id];
            for (auto it = run.cbegin(); it != run.cend(); ++it) {
                const int wanted = codes.byGlyph.value({it.key(), it.value()}, -1);
                for (qsizetype code = 1; code < font->glyph_indices.size(); ++code)
                    if (font->glyph_indices.at(code) == it.key() && code != wanted) {
                        hidden.append({code, it.key()});
                        font->glyph_indices[code] = kHidden;
                    }
            }
        }
        const qsizetype known = font ? font->glyph_indices.size() : 1;
        QPdfEngine::drawTextItem(p, item);
        if (font) {
            for (const auto &[code, glyph] : std::as_const(hidden))
                font->glyph_indices[code] = glyph;
        } else if (!(font = data()->fonts.value(face))) {
            return;  // drawn as outlines, with no font
        }
        // Glyphs new to the subset, or new to it for this text, got new codes.
        Codes &codes = m_codes[font->object_id];
        for (qsizetype code = known; code < font->glyph_indices.size(); ++code) {
            const glyph_t glyph = font->glyph_indices.at(code);
            const auto text = run.constFind(glyph);
            if (text == run.cend() || codes.byGlyph.contains({glyph, *text}))
                continue;
            codes.byGlyph.insert({glyph, *text}, int(code));
            codes.texts.insert(int(code), *text);
        }
    }

    QHash<uint, Codes> m_codes;
    TextMaps m_maps;
};

// The page layout is the engine's, as QPdfWriter keeps it.
class SearchablePdf::PageSetup : public QPagedPaintDevicePrivate
{
public:
    QPdfEngine *engine = nullptr;

    bool setPageLayout(const QPageLayout &layout) override
    {
        engine->setPageLayout(layout);
        return pageLayout().isEquivalentTo(layout);
    }
    bool setPageSize(const QPageSize &size) override
    {
        engine->setPageSize(size);
        return pageLayout().pageSize().isEquivalentTo(size);
    }
    bool setPageOrientation(QPageLayout::Orientation orientation) override
    {
        engine->setPageOrientation(orientation);
        return pageLayout().orientation() == orientation;
    }
    bool setPageMargins(const QMarginsF &margins, QPageLayout::Unit units) override
    {
        engine->setPageMargins(margins, units);
        return pageLayout().margins() == margins && pageLayout().units() == units;
    }
    QPageLayout pageLayout() const override { return engine->pageLayout(); }
};

SearchablePdf::SearchablePdf()
    : QPagedPaintDevice(new PageSetup), m_file(std::make_unique<QTemporaryFile>()), m_engine(std::make_unique<Engine>())
{
    static_cast<PageSetup *>(QPagedPaintDevicePrivate::get(this))->engine = m_engine.get();
    // Without its file the engine has nowhere to write, and painting fails.
    if (m_file->open())
        m_engine->data()->outDevice = m_file.get();
}

SearchablePdf::~SearchablePdf() = default;

void SearchablePdf::setTitle(const QString &title)
{
    m_engine->data()->title = title;
}

void SearchablePdf::setCreator(const QString &creator)
{
    m_engine->data()->creator = creator;
}

void SearchablePdf::setResolution(int dotsPerInch)
{
    m_engine->setResolution(dotsPerInch);
}

bool SearchablePdf::newPage()
{
    return m_engine->newPage();
}

QPaintEngine *SearchablePdf::paintEngine() const
{
    return m_engine.get();
}

int SearchablePdf::metric(PaintDeviceMetric metric) const
{
    return m_engine->metric(metric);
}

const SearchablePdf::TextMaps &SearchablePdf::textMaps() const
{
    return m_engine->maps();
}

bool SearchablePdf::save(QIODevice *out, QString *error) const
{
    if (!m_file->flush()) {
        if (error)
            *error = m_file->errorString();
        return false;
    }
    return rewriteTextMaps(m_file->fileName(), m_engine->maps(), out, error);
}

}  // namespace Report
