#pragma once

#include "core/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quarrix {

/// Replaces in a line given part by part (TextLineReader's parts of a long line), so that
/// only a part and a few units are held at a time, with the outcome ChangedLine and
/// ReplaceInLine give for the whole line. The last units of each part, which a match
/// may begin in, are carried over to the front of the next.
class LinePartsReplacer
{
public:
    LinePartsReplacer(const QString &search, const QString &replace, bool caseSensitive,
                      TextEncoding encoding);

    /// Replaces in the next part's bytes (the line's last part when `last`), appending
    /// to `out` the new bytes no later part can change.
    void Add(QByteArrayView part, bool last, QByteArray &out);

    /// After the last part: whether the line changes, as TextReplace::ChangedLine
    /// decides for the whole line (it holds the search string, and its replacement
    /// differs from it).
    bool Changed() const { return m_holdsSearch && m_differs; }

private:
    void NoteWhetherHeld(QStringView added);

    const QString &m_search;
    const QString &m_replace;
    bool m_caseSensitive;
    TextEncoding m_encoding;
    QString m_text;      ///< the units carried over, then the part decoded after them
    QString m_replaced;  ///< new text not encoded yet: a high surrogate waits for its pair
    QString m_lastUnits; ///< the last units seen, for a search string across the cut
    bool m_holdsSearch = false;
    bool m_differs = false;
};

} // namespace quarrix
