#include "commands/linepartsreplacer.h"

#include "commands/textreplace.h"

#include <algorithm>

namespace quarrix {

LinePartsReplacer::LinePartsReplacer(const QString &search, const QString &replace,
                                     bool caseSensitive, TextEncoding encoding)
    : m_search(search), m_replace(replace), m_caseSensitive(caseSensitive), m_encoding(encoding)
{}

void LinePartsReplacer::Add(QByteArrayView part, bool last, QByteArray &out)
{
    const qsizetype carried = m_text.size();
    TextCodec::DecodeAppend(part, m_encoding, m_text);
    if (!m_holdsSearch)
        NoteWhetherHeld(QStringView(m_text).sliced(carried));
    const qsizetype waiting = m_replaced.size();
    const qsizetype used =
        TextReplace::ReplaceInPart(m_text, m_search, m_replace, m_caseSensitive, !last, m_replaced);
    // The whole line's replacement differs from it exactly when one part's does: the
    // parts cut both at the same places.
    m_differs =
        m_differs || QStringView(m_replaced).sliced(waiting) != QStringView(m_text).first(used);
    m_text.remove(0, used);
    // Encoding a surrogate pair needs both its units: a high one at the end waits.
    const qsizetype kept =
        !last && !m_replaced.isEmpty() && m_replaced.back().isHighSurrogate() ? 1 : 0;
    out += TextCodec::Encode(QStringView(m_replaced).chopped(kept), m_encoding);
    m_replaced.remove(0, m_replaced.size() - kept);
}

// Whether the search string, as LineContains looks for it, is in the text seen so far:
// in the part just added, or across the cut before it.
void LinePartsReplacer::NoteWhetherHeld(QStringView added)
{
    const qsizetype keep = std::max<qsizetype>(0, m_search.size() - 1);
    QString across = m_lastUnits;
    across += added.first(std::min(keep, added.size()));
    m_holdsSearch = TextReplace::LineContains(across, m_search, m_caseSensitive) ||
                    TextReplace::LineContains(added, m_search, m_caseSensitive);
    if (added.size() >= keep)
        m_lastUnits = added.last(keep).toString();
    else
        m_lastUnits = across.right(keep);
}

} // namespace quarrix
