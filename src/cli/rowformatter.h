#pragma once

#include "listview/resultrow.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

namespace quarrix::cli {

/// The output formats of the command line's row listing.
enum class RowFormat
{
    Table,
    Tsv,
    Csv,
    Json
};

/// Widths of the columns of a table, in characters.
using TableWidths = std::array<qsizetype, ResultRow::kSubItemCount + 1>;

/// Turns result rows into the bytes of one output format. File names are written in
/// the system's code page, so every name comes out as the bytes it has on disk.
class RowFormatter
{
public:
    /// Parses "table", "tsv", "csv" or "json"; false for anything else.
    static bool ParseFormat(const QString &text, RowFormat &format);

    static QByteArray Format(RowFormat format, const std::vector<ResultRow> &rows);

    static QByteArray Table(const std::vector<ResultRow> &rows);
    static QByteArray Tsv(const std::vector<ResultRow> &rows);
    static QByteArray Json(const std::vector<ResultRow> &rows);

    /// The pieces of the formats, for output written row by row: the header (empty for
    /// JSON) and the bytes of one row, which are the same as in the whole listing (for
    /// a table, given the column widths).
    static QByteArray Header(RowFormat format, const TableWidths &widths = {});
    static QByteArray Line(RowFormat format, const ResultRow &row, const TableWidths &widths = {});
    /// The widths a table gives its columns: the longest of the caption and the rows.
    static TableWidths WidthsOf(const std::vector<ResultRow> &rows);
};

} // namespace quarrix::cli
