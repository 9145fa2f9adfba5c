/*
 * Builds the text of a REGEDIT4 registration file: a header, a bracketed section for each key and
 * one entry for each value, every line ending in CR LF. ValueEntry picks the data form from the
 * value's type through DataText, which decodes strings and DWORDs with RegistryData. Escape quotes
 * names and string data.
 */
#include "settings/regfileformat.h"

#include "settings/registrydata.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

const QString kLineEnd = u"\r\n"_s;

QString QuotedString(const QString &text)
{
    return u'"' + RegFileFormat::Escape(text) + u'"';
}

// "hex:" and the bytes as two upper-case digits separated by ","; the comma after byte
// 25, 50, 75 ... (counted from 0) is followed by "\" and a line break.
QString HexData(const QByteArray &data)
{
    QString text = u"hex:"_s;
    for (qsizetype i = 0; i < data.size(); ++i) {
        text += QString::number(quint8(data[i]), 16).toUpper().rightJustified(2, u'0');
        if (i + 1 < data.size()) {
            text += u',';
            // A break follows byte 25 and every 25th byte after it, and never the last byte: 10
            // bytes stay on one line, while 60 bytes break after bytes 25 and 50.
            if (i > 0 && i % 25 == 0)
                text += u"\\"_s + kLineEnd;
        }
    }
    return text;
}

QString DataText(const RegistryValue &value)
{
    switch (value.type) {
    case kRegSz:
    case kRegExpandSz:
        return QuotedString(RegistryData::ToString(value.data));
    case kRegDword:
        if (const std::optional<qint32> number = RegistryData::ToDword(value.data))
            return u"dword:"_s +
                   QString::number(quint32(*number), 16).toUpper().rightJustified(8, u'0');
        break; // DWORD data of another size than four bytes has no dword form
    case kRegBinary:
        return HexData(value.data);
    default:
        break;
    }
    // DWORD data that is not four bytes long, and any type other than string, DWORD or binary, is
    // written as an empty string.
    return u"\"\""_s;
}

} // namespace

QString RegFileFormat::Header()
{
    return u"REGEDIT4"_s + kLineEnd;
}

QString RegFileFormat::KeySection(TRootKey root, const QString &keyPath)
{
    return kLineEnd + u'[' + RootKeyName(root) + keyPath + u']' + kLineEnd;
}

QString RegFileFormat::ValueEntry(const QString &name, const RegistryValue &value)
{
    // An empty name stands for the key's unnamed value, which is written unquoted as @.
    const QString quotedName = name.isEmpty() ? u"@"_s : QuotedString(name);
    return quotedName + u'=' + DataText(value) + kLineEnd;
}

QString RegFileFormat::Escape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace quarrix
