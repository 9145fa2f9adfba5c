#pragma once

#include "listview/resultrow.h"

#include <QByteArray>
#include <QString>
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
};

} // namespace quarrix::cli
