#pragma once

#include "core/exception.h"
#include "core/textfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarrix {

/// The file behind the internal editor: how its text was encoded and broken into lines,
/// so that saving gives back every byte the user did not change.
///
/// The editor's text control holds the text as blocks, one per line. Beside each block
/// the control keeps a number (its block end) saying what followed the block in the
/// file: a LineBreak, or a character inside a line at which the control starts a new
/// block anyway (kept so it comes back as that character). A block the user made has
/// kNewBlock and gets the file's first line break when saved. The encoding is the
/// editor's for the whole process: the one of the file opened last, ANSI before any.
class EditorFile
{
public:
    static constexpr int kNewBlock = -1;

    /// The editor's text of a file: blocks joined with LF, and each block's end.
    struct EditorText
    {
        QString text;
        QList<int> blockEnds;
    };

    /// Reads a file for the editor. A path that does not exist gives an empty text and
    /// keeps the editor encoding; a file that cannot be read gives the reason.
    Result<EditorText> Open(const QString &path);
    /// The file content of the editor's blocks in the editor encoding.
    TextFileContent Content(const QStringList &blocks, const QList<int> &blockEnds) const;
    /// Writes the blocks to the path through the atomic rewrite: the file is replaced
    /// whole or not at all.
    Outcome Save(const QString &path, const QStringList &blocks, const QList<int> &blockEnds) const;

    TextEncoding Encoding() const { return m_encoding; }
    /// The break a new line gets: the file's first, LF for a new or empty file.
    LineBreak DefaultBreak() const { return m_defaultBreak; }
    /// Whether the editor's text control starts a new block at this character, so a
    /// line holding it becomes several blocks.
    static bool SplitsBlock(QChar c);

private:
    TextEncoding m_encoding = TextEncoding::Ansi;
    LineBreak m_defaultBreak = LineBreak::Lf;
    QByteArray m_oddLastByte;
};

} // namespace quarrix
