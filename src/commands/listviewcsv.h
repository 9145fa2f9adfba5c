#pragma once

#include "listview/resultrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarrix {

/// The result list written as a comma-separated file.
class ListViewCsv
{
public:
    /// One line: every column's text in double quotes (a double quote inside doubled),
    /// separated by commas; column 0 is the caption, column k the row's sub-item k - 1.
    static QString Line(const QStringList &fields);
    /// The line of a row with one field per column of a list of `columnCount` columns.
    static QString RowLine(const ResultRow &row, qsizetype columnCount);

    /// The bytes of the file: one line per row, sorted by the user's locale without
    /// regard to case, the captions first when `withHeader`, CR LF after every line, in
    /// the ANSI code page.
    static QByteArray Bytes(const QList<ResultRow> &rows, const QStringList &captions,
                            bool withHeader);

    /// The same for the result list's own columns (kResultColumns).
    static QByteArray Bytes(const QList<ResultRow> &rows, bool withHeader);

    /// Writes the rows (the caller passes all rows, or only the selected ones) with one
    /// field per column caption. The row lines are sorted by the user's locale without
    /// regard to case; with `withHeader` the captions come first. An existing file is
    /// first copied to its backup name. Lines end in CR LF, the text is in the ANSI code
    /// page, and the file is replaced atomically.
    static bool WriteListViewCsv(const QList<ResultRow> &rows, const QStringList &captions,
                                 const QString &fileName, bool withHeader,
                                 QString *error = nullptr);
    /// The same for the result list's own columns (kResultColumns).
    static bool WriteListViewCsv(const QList<ResultRow> &rows, const QString &fileName,
                                 bool withHeader, QString *error = nullptr);
};

} // namespace quarrix
