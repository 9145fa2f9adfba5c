#pragma once

#include "core/textcodec.h"
#include "core/textlinereader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace quarrix {

struct TextFileContent;

/// What replacing in one file came to.
struct ReplaceInFileResult
{
    enum Outcome
    {
        Unchanged,   ///< no line would change (or the file does not exist): left as it was
        Replaced,    ///< `changedLines` lines were replaced and the file was rewritten
        ReadFailed,  ///< the file exists but could not be read; nothing was changed
        WriteFailed, ///< lines would change but the file was not rewritten
    };
    Outcome outcome = Unchanged;
    int changedLines = 0;
    QString error;
};

/// What replacing in one file would write, worked out without writing anything.
struct ReplacePreview
{
    /// Unchanged, ReadFailed, Replaced for a file that would be rewritten, or
    /// WriteFailed for one whose text would change but that may not be rewritten.
    ReplaceInFileResult::Outcome outcome = ReplaceInFileResult::Unchanged;
    int changedLines = 0;
    QString error;
    TextEncoding encoding = TextEncoding::Ansi;
    QByteArray oldBytes; ///< the file as it is
    QByteArray newBytes; ///< exactly what the replace would write
};

/// Replacement of a search string in lines and in whole text files.
class TextReplace
{
public:
    /// Whether the line holds the search string. Without case sensitivity only the
    /// letters A to Z are folded to a to z; every other character must match exactly.
    static bool LineContains(QStringView line, QStringView search, bool caseSensitive);

    /// The line with every occurrence of the search string replaced, found from left to
    /// right without overlapping. Without case sensitivity both sides are compared after
    /// mapping each UTF-16 unit to upper case, so every letter with an upper-case form is
    /// folded. An empty search string leaves the line as it is.
    static QString ReplaceInLine(QStringView line, QStringView search, QStringView replace,
                                 bool caseSensitive);

    /// Replaces as ReplaceInLine does in text that more of the line may follow, appending
    /// the outcome to `out`. With `more`, stops where fewer units than the search string
    /// has are left (text that the next part may make a match of) and returns where that
    /// rest begins: the caller puts it in front of the next part. Without `more`, works
    /// to the end and returns the text's size.
    static qsizetype ReplaceInPart(QStringView text, QStringView search, QStringView replace,
                                   bool caseSensitive, bool more, QString &out);

    /// The line with the search string replaced, or nothing when it does not pass
    /// `LineContains` or its replacement equals it (that is no change).
    static std::optional<QString> ChangedLine(const QString &line, const QString &search,
                                              const QString &replace, bool caseSensitive);

    /// Replaces in every line of the content that passes `LineContains`; returns how
    /// many lines changed (a line whose replacement equals it does not count).
    static int ReplaceInLines(TextFileContent &content, const QString &search,
                              const QString &replace, bool caseSensitive);

    /// What `ReplaceInFile` would write to the file, by the same steps, without writing.
    static ReplacePreview PreviewInFile(const QString &fileName, const QString &search,
                                        const QString &replace, bool caseSensitive);

    /// Called once a file's text is known to change, before it is rewritten; false (with
    /// the reason in `error`) leaves the file as it is.
    using BeforeRewrite = std::function<bool(QString *error)>;

    /// Replaces in every line that passes `LineContains` and rewrites the file when at
    /// least one line changed, keeping its encoding, byte-order mark and line breaks. A
    /// line whose replacement equals it (the replace string equal to what it replaces)
    /// does not count, so a file whose text would stay the same is not touched and
    /// `beforeRewrite` is not called. A path that is not an existing file gives
    /// `Unchanged`. `copyOfOld` names the backup copy `beforeRewrite` makes, if any
    /// (see TextFile::Write).
    static ReplaceInFileResult ReplaceInFile(const QString &fileName, const QString &search,
                                             const QString &replace, bool caseSensitive,
                                             const BeforeRewrite &beforeRewrite = {},
                                             const QString &copyOfOld = {});

    /// ReplaceInFile reading the file, and writing its new content, in pieces of about
    /// `pieceSize` bytes, and a line longer than `longLineSize` bytes in parts of about
    /// that size: memory stays of the order of a piece and a part, however long the file
    /// and its lines are. The file is read twice, first to learn whether and how much it
    /// changes.
    static ReplaceInFileResult
    ReplaceInFileInPieces(const QString &fileName, const QString &search, const QString &replace,
                          bool caseSensitive, qsizetype pieceSize,
                          const BeforeRewrite &beforeRewrite = {}, const QString &copyOfOld = {},
                          qsizetype longLineSize = TextLineReader::kDefaultLongLineSize);
};

} // namespace quarrix
