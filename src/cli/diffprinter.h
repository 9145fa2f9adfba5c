#pragma once

#include "commands/textreplace.h"
#include "commands/unifieddiff.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quarrix::cli {

/// Writes the diff of each replaced file on standard output, named by its path relative to
/// the start folder it was found under, so the output applies with `patch -p1` there;
/// coloured when standard output is a terminal.
class DiffPrinter
{
public:
    /// `startFolders` as the search was given them, ";"-separated.
    explicit DiffPrinter(const QString &startFolders);

    /// Writes the diff of one file's change (a lost standard output is kept by Console).
    void Print(const QString &path, const ReplacePreview &change) const;
    /// The diff Print writes; may be made on any thread.
    QByteArray Text(const QString &path, const ReplacePreview &change) const;

    /// The path relative to the first start folder holding it (else its file name), as
    /// the bytes the file system knows it by.
    QByteArray DiffName(const QString &path) const;

private:
    QStringList m_startFolders; ///< absolute and clean, each ending in "/"
    UnifiedDiff::Colour m_colour;
};

} // namespace quarrix::cli
