/*
 * Reads, parses, rebuilds and writes text files as lines, each with its own break. Parse detects
 * the encoding, strips the byte-order mark, sets aside an odd UTF-16 byte and splits the decoded
 * text; Serialize reverses each step. Every write first goes through WritableTarget, so a link's
 * target file gets the content, then hands bytes or pieces to the platform's replacing write.
 */
#include "core/textfile.h"

#include "platform/fileops.h"
#include "platform/filetransfer.h"
#include "platform/regularfile.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QByteArray BreakBytes(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::CrLf:
        return QByteArrayLiteral("\r\n");
    case LineBreak::Cr:
        return QByteArrayLiteral("\r");
    case LineBreak::Lf:
    case LineBreak::None:
        break;
    }
    return QByteArrayLiteral("\n");
}

// A link stays a link: the file it leads to gets the new content. Empty (with the
// error set) when the user may not write that file.
QString WritableTarget(const QString &path, QString *error)
{
    const QString target = platform::LinkTarget(path);
    if (platform::StatusOf(target) && !platform::IsWritableByUser(target)) {
        SetError(error, u"The file is read-only."_s);
        return {};
    }
    return target;
}

} // namespace

void TextFileContent::AppendLine(const QString &text, LineBreak lineBreak)
{
    lines.append(text);
    // lines and breaks stay the same length, index for index.
    breaks.append(lineBreak);
}

void TextFile::SplitLines(QStringView text, TextFileContent &content)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        // "a\r\nb\rc" gives a with CrLf, b with Cr and c with None. A break at the very end adds
        // no empty last line, and empty text gives no lines.
        LineBreak lineBreak = c == u'\n' ? LineBreak::Lf : LineBreak::Cr;
        const qsizetype end = i;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            lineBreak = LineBreak::CrLf;
            ++i;
        }
        content.AppendLine(text.mid(start, end - start).toString(), lineBreak);
        start = i + 1;
    }
    if (start < n)
        content.AppendLine(text.mid(start).toString(), LineBreak::None);
}

std::optional<QByteArray> TextFile::ReadBytes(const QString &path, QString *error)
{
    QFile file;
    file.setFileName(path);
    if (!platform::OpenRegularFileForReading(file, error))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it could read, so the device's error decides success.
    if (file.error() != QFileDevice::NoError) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

std::optional<TextFileContent> TextFile::Read(const QString &path, QString *error)
{
    const std::optional<QByteArray> read = ReadBytes(path, error);
    if (!read)
        return std::nullopt;
    return Parse(*read);
}

TextFileContent TextFile::Parse(QByteArrayView bytes)
{
    TextFileContent content;
    content.encoding = TextCodec::DetectEncoding(bytes);
    QByteArrayView body = bytes.sliced(TextCodec::BomLength(content.encoding));
    if (TextCodec::IsUtf16(content.encoding) && body.size() % 2 != 0) {
        // The odd byte is kept raw instead of decoding to U+FFFD, so Serialize can append it back
        // unchanged.
        content.oddLastByte = body.last(1).toByteArray();
        body.chop(1);
    }
    SplitLines(TextCodec::Decode(body, content.encoding), content);
    return content;
}

QByteArray TextFile::Serialize(const TextFileContent &content)
{
    QByteArray out = TextCodec::Bom(content.encoding);
    const qsizetype count = content.lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        out += TextCodec::Encode(content.lines[i], content.encoding);
        // A missing break counts as Lf. A None line still gets "\n" unless it is the last, so only
        // the last line can end without a break.
        const LineBreak lineBreak = i < content.breaks.size() ? content.breaks[i] : LineBreak::Lf;
        if (lineBreak != LineBreak::None || i + 1 < count)
            out += TextCodec::Encode(QString::fromLatin1(BreakBytes(lineBreak)), content.encoding);
    }
    return out + content.oddLastByte;
}

bool TextFile::Write(const QString &path, const TextFileContent &content, QString *error,
                     const QString &copyOfOld)
{
    return WriteBytes(path, Serialize(content), error, copyOfOld);
}

bool TextFile::WriteBytes(const QString &path, const QByteArray &bytes, QString *error,
                          const QString &copyOfOld)
{
    const QString target = WritableTarget(path, error);
    return !target.isEmpty() && platform::WriteFileReplacing(target, bytes, error, copyOfOld);
}

bool TextFile::WriteFrom(const QString &path, qint64 size, const platform::PiecesFromOld &pieces,
                         QString *error, const QString &copyOfOld)
{
    const QString target = WritableTarget(path, error);
    return !target.isEmpty() &&
           platform::WriteFileReplacingFrom(target, size, pieces, error, copyOfOld);
}

// Runs the same check as the writes without writing, so a caller can refuse before it prepares
// content.
bool TextFile::MayRewrite(const QString &path, QString *error)
{
    return !WritableTarget(path, error).isEmpty();
}

} // namespace quarrix
