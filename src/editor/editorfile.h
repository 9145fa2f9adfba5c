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
///
/// A text control takes a block far more slowly than a character (a 50 MB log of short
/// lines took seconds), so a file of many lines that all end with the same break is
/// given to it with up to kLinesPerBlock lines in one block, parted by the line
/// separator U+2028, which the control shows as a new line. Saving such a file turns
/// every line separator back into that break. A file that holds the line separator
/// itself is never joined, so the character comes back as it was.
class EditorFile
{
public:
    static constexpr int kNewBlock = -1;
    /// Files of at least this many lines are joined into blocks when their breaks allow.
    static constexpr qsizetype kJoinedLinesFrom = 20000;
    static constexpr qsizetype kLinesPerBlock = 64;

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
    /// Whether the file opened last was given to the control with several lines per
    /// block.
    bool JoinsLines() const { return m_joinsLines; }

private:
    static bool CanJoinLines(const TextFileContent &content);
    void AppendBlock(QStringView block, QString &line, TextFileContent &content) const;

    TextEncoding m_encoding = TextEncoding::Ansi;
    LineBreak m_defaultBreak = LineBreak::Lf;
    bool m_joinsLines = false;
    QByteArray m_oddLastByte;
};

} // namespace quarrix
