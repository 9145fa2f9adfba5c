#include "cli/rowformatter.h"

#include "commands/listviewcsv.h"
#include "core/textcodec.h"
#include "listview/resultcolumns.h"
#include "platform/codepage.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

constexpr int kColumnCount = int(kResultColumns.size());

bool SplitsLine(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// Tabs and line breaks in a name would split a line of the text formats; they are
// shown as "?", as terminal listings do. A cell without them is shared, not copied.
QString OneLine(const QString &cell)
{
    if (std::none_of(cell.cbegin(), cell.cend(), SplitsLine))
        return cell;
    QString out = cell;
    std::replace_if(out.begin(), out.end(), SplitsLine, u'?');
    return out;
}

// Appends a cell as OneLine shows it.
void AppendOneLine(QString &line, const QString &cell)
{
    const qsizetype start = line.size();
    line += cell;
    std::replace_if(line.begin() + start, line.end(), SplitsLine, u'?');
}

QString JsonString(const QString &text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20 || c.isSurrogate())
                out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Aligned as the list aligns the column.
bool IsRightAligned(int column)
{
    return kResultColumns[std::size_t(column)].alignment.testFlag(Qt::AlignRight);
}

// A JSON value of a cell: the hit count is a number, every other cell a string.
QString JsonValue(const ResultRow &row, int column)
{
    return column == ColumnOf(siHitsCount) ? row.ColumnText(column)
                                           : JsonString(row.ColumnText(column));
}

// One line of a table: each cell padded to its column's width (a longer cell is kept
// whole), two spaces between columns, no spaces at the end.
template <typename CellOf> QByteArray TableLine(CellOf cellOf, const TableWidths &widths)
{
    QString text;
    for (int c = 0; c < kColumnCount; ++c) {
        const QString cell = OneLine(cellOf(c));
        const int width = int(widths[std::size_t(c)]);
        text += IsRightAligned(c) ? cell.rightJustified(width) : cell.leftJustified(width);
        text += c + 1 < kColumnCount ? u"  "_s : QString();
    }
    while (text.endsWith(u' '))
        text.chop(1);
    return platform::AnsiEncode(text) + '\n';
}

// The bytes of a TSV row; `line` is room for its text, which a caller may reuse from
// row to row.
QByteArray TsvLine(const ResultRow &row, QString &line)
{
    line.resize(0);
    for (int c = 0; c < kColumnCount; ++c) {
        if (c > 0)
            line += u'\t';
        AppendOneLine(line, row.ColumnText(c));
    }
    line += u'\n';
    return platform::AnsiEncode(line);
}

QByteArray JsonLine(const ResultRow &row)
{
    QString object = u"{"_s;
    for (int c = 0; c < kColumnCount; ++c) {
        object += u'"';
        object += kResultColumns[std::size_t(c)].jsonKey;
        object += u"\":"_s + JsonValue(row, c) + u',';
    }
    object += u"\"path\":"_s + JsonString(row.FullPath()) + u'}';
    return platform::AnsiEncode(object) + '\n';
}

// A CSV line as the CSV file writes it.
QByteArray CsvBytes(const QString &line)
{
    return TextCodec::Encode(line + u"\r\n"_s, TextEncoding::Ansi);
}

} // namespace

bool RowFormatter::ParseFormat(const QString &text, RowFormat &format)
{
    const struct
    {
        QString name;
        RowFormat format;
    } names[] = {{u"table"_s, RowFormat::Table},
                 {u"tsv"_s, RowFormat::Tsv},
                 {u"csv"_s, RowFormat::Csv},
                 {u"json"_s, RowFormat::Json}};
    for (const auto &n : names) {
        if (n.name == text) {
            format = n.format;
            return true;
        }
    }
    return false;
}

TableWidths RowFormatter::WidthsOf(const std::vector<ResultRow> &rows)
{
    const QStringList &captions = ResultRow::ColumnCaptions();
    TableWidths widths{};
    for (int c = 0; c < kColumnCount; ++c)
        widths[std::size_t(c)] = captions[c].size();
    for (const ResultRow &row : rows) {
        for (int c = 0; c < kColumnCount; ++c)
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], row.ColumnText(c).size());
    }
    return widths;
}

QByteArray RowFormatter::Table(const std::vector<ResultRow> &rows)
{
    const TableWidths widths = WidthsOf(rows);
    QByteArray out = Header(RowFormat::Table, widths);
    for (const ResultRow &row : rows)
        out += Line(RowFormat::Table, row, widths);
    return out;
}

QByteArray RowFormatter::Tsv(const std::vector<ResultRow> &rows)
{
    QByteArray out = Header(RowFormat::Tsv);
    QString line;
    for (const ResultRow &row : rows)
        out += TsvLine(row, line);
    return out;
}

QByteArray RowFormatter::Json(const std::vector<ResultRow> &rows)
{
    QByteArray out;
    for (const ResultRow &row : rows)
        out += Line(RowFormat::Json, row);
    return out;
}

QByteArray RowFormatter::Format(RowFormat format, const std::vector<ResultRow> &rows)
{
    switch (format) {
    case RowFormat::Table:
        return Table(rows);
    case RowFormat::Tsv:
        return Tsv(rows);
    case RowFormat::Json:
        return Json(rows);
    case RowFormat::Csv:
        break;
    }
    return ListViewCsv::Bytes(QList<ResultRow>(rows.begin(), rows.end()), true);
}

QByteArray RowFormatter::Header(RowFormat format, const TableWidths &widths)
{
    const QStringList &captions = ResultRow::ColumnCaptions();
    switch (format) {
    case RowFormat::Table:
        return TableLine([&](int c) { return captions[c]; }, widths);
    case RowFormat::Tsv:
        return platform::AnsiEncode(captions.join(u'\t')) + '\n';
    case RowFormat::Csv:
        return CsvBytes(ListViewCsv::Line(captions));
    case RowFormat::Json:
        break;
    }
    return {};
}

QByteArray RowFormatter::Line(RowFormat format, const ResultRow &row, const TableWidths &widths)
{
    switch (format) {
    case RowFormat::Table:
        return TableLine([&](int c) { return row.ColumnText(c); }, widths);
    case RowFormat::Tsv: {
        QString line;
        return TsvLine(row, line);
    }
    case RowFormat::Csv:
        return CsvBytes(ListViewCsv::RowLine(row, kColumnCount));
    case RowFormat::Json:
        break;
    }
    return JsonLine(row);
}

} // namespace quarrix::cli
