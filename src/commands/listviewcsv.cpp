/*
 * Turns result rows into CSV text. Each field is quoted with any inner quotes doubled, the row
 * lines are sorted with a case-insensitive collator, the caption line optionally goes first, and
 * the text is encoded in the ANSI code page. The writing functions build these bytes, make a
 * backup copy of an existing file, and pass the bytes with the backup name to
 * TextFile::WriteBytes.
 */
#include "commands/listviewcsv.h"

#include "commands/backupcopy.h"
#include "core/exception.h"
#include "core/pathhelpers.h"
#include "core/textcodec.h"
#include "core/textfile.h"

#include <QCollator>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Quotes every field, even one without a comma or quote; for example a"b becomes "a""b".
QString Field(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// Columns 0 through kSubItemCount take their text from ColumnText.
QStringList RowFields(const ResultRow &row, qsizetype columnCount)
{
    QStringList fields;
    for (qsizetype column = 0; column < columnCount; ++column) {
        // A list with more columns than a row has cells gets empty fields for the rest.
        fields.append(column <= ResultRow::kSubItemCount ? row.ColumnText(int(column)) : QString());
    }
    return fields;
}

} // namespace

QString ListViewCsv::Line(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted.append(Field(field));
    return quoted.join(u',');
}

QString ListViewCsv::RowLine(const ResultRow &row, qsizetype columnCount)
{
    return Line(RowFields(row, columnCount));
}

QByteArray ListViewCsv::Bytes(const QList<ResultRow> &rows, const QStringList &captions,
                              bool withHeader)
{
    QStringList lines;
    // One extra slot for the caption line added after sorting.
    lines.reserve(rows.size() + 1);
    for (const ResultRow &row : rows)
        lines.append(RowLine(row, captions.size()));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort compares whole quoted lines, so the first column leads the order and later columns
    // only break ties.
    std::sort(lines.begin(), lines.end(), collator);
    // Added after sorting so that the captions stay on top.
    if (withHeader)
        lines.prepend(Line(captions));
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return TextCodec::Encode(text, TextEncoding::Ansi);
}

QByteArray ListViewCsv::Bytes(const QList<ResultRow> &rows, bool withHeader)
{
    return Bytes(rows, ResultRow::ColumnCaptions(), withHeader);
}

bool ListViewCsv::WriteListViewCsv(const QList<ResultRow> &rows, const QString &fileName,
                                   bool withHeader, QString *error)
{
    return WriteListViewCsv(rows, ResultRow::ColumnCaptions(), fileName, withHeader, error);
}

bool ListViewCsv::WriteListViewCsv(const QList<ResultRow> &rows, const QStringList &captions,
                                   const QString &fileName, bool withHeader, QString *error)
{
    const QByteArray bytes = Bytes(rows, captions, withHeader);
    // The user agreed to overwrite the file; its backup copy is a courtesy, so a copy
    // that cannot be made does not stop the export.
    const bool backedUp = QFileInfo::exists(fileName) && BackupCopy::Make(fileName);
    // The backup name is passed only when a copy was made; otherwise an empty string is passed.
    return TextFile::WriteBytes(fileName, bytes, error,
                                backedUp ? PathHelpers::BackupFileName(fileName) : QString());
}

} // namespace quarrix
