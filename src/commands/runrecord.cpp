/*
 * Writes and reads the line-based journal of a run. The static builders turn a header, entries and
 * marks into space-separated lines whose text fields are base64, and Read parses such a file back
 * into a RunRecord. Read checks the magic first line, then hands each complete line to ReadLine,
 * which dispatches on the first field. "D", "S" and "R" lines find their entry by number, so they
 * take effect only after the "E" line with that number. FileCount and ListLine summarize the
 * parsed record for listing.
 */
#include "commands/runrecord.h"

#include "platform/codepage.h"

#include <QFile>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Every journal's first line; Read refuses a file whose trimmed first line differs.
constexpr char kMagic[] = "quarrix-run 1";

// Indexed by the enum's value, so the order must stay Replace, Trash, Delete; NamedValue maps a
// name back to its index.
const char *const kActionNames[] = {"replace", "trash", "delete"};
// Same rule for KeptIn: Backup, Trash, Store, Nowhere.
const char *const kKeptNames[] = {"backup", "trash", "store", "none"};

// Text fields hold any byte (paths are kept by their bytes), so each is written in
// base64; "-" stands for a field left empty.
QByteArray Field(const QByteArray &bytes)
{
    // The base64 alphabet holds neither '-' nor a space, so "-" cannot be a real field and
    // splitting a line on spaces never cuts a field.
    return bytes.isEmpty() ? QByteArray("-") : bytes.toBase64();
}

QByteArray FromField(const QByteArray &field)
{
    return field == "-" ? QByteArray() : QByteArray::fromBase64(field);
}

QByteArray PathField(const QString &path)
{
    return Field(platform::EncodePath(path));
}

QString PathFromField(const QByteArray &field)
{
    return platform::AnsiDecode(FromField(field));
}

QByteArray DigestFields(const std::optional<ContentDigest> &digest)
{
    // Always two fields, the hash and the size, or "- -" for no digest, so an entry line has the
    // same field count either way.
    return digest ? digest->sha256 + ' ' + QByteArray::number(digest->size) : "- -";
}

std::optional<ContentDigest> DigestFrom(const QByteArray &sha, const QByteArray &size)
{
    // "- -" fails both checks; a hash with a non-numeric size also gives no digest.
    bool ok = false;
    const qint64 bytes = size.toLongLong(&ok);
    if (sha == "-" || !ok)
        return std::nullopt;
    return ContentDigest{sha, bytes};
}

template <typename Enum, size_t N>
std::optional<Enum> NamedValue(const char *const (&names)[N], const QByteArray &name)
{
    // An unknown name gives nullopt, and ReadEntry then drops the whole line.
    for (size_t i = 0; i < N; ++i) {
        if (name == names[i])
            return Enum(i);
    }
    return std::nullopt;
}

QByteArray TimeNow()
{
    // UTC in ISO form with milliseconds, the format ReadLine parses "time" with; ListLine shows it
    // in local time.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
}

bool ReadEntry(const QList<QByteArray> &f, RunRecord &run)
{
    // Fields: kind, number, action, path, hash, size, octal permissions, kept-in, kept-at; for
    // example "E 3 replace <path> <sha> 120 644 store <copy>".
    if (f.size() != 9)
        return false;
    const auto action = NamedValue<RunAction>(kActionNames, f[2]);
    const auto kept = NamedValue<KeptIn>(kKeptNames, f[7]);
    if (!action || !kept)
        return false;
    RunEntry entry;
    entry.number = f[1].toInt();
    entry.action = *action;
    entry.path = PathFromField(f[3]);
    entry.before = DigestFrom(f[4], f[5]);
    // Octal, matching EntryLine's QByteArray::number(permissions, 8).
    entry.permissions = f[6].toUInt(nullptr, 8);
    entry.kept = *kept;
    entry.keptAt = PathFromField(f[8]);
    run.entries.push_back(entry);
    return true;
}

// The first entry with that number wins; a mark whose entry has no "E" line gets nullptr and is
// ignored.
RunEntry *EntryNumbered(RunRecord &run, const QByteArray &number)
{
    const int wanted = number.toInt();
    for (RunEntry &entry : run.entries) {
        if (entry.number == wanted)
            return &entry;
    }
    return nullptr;
}

// A line cut short by a kill is left out, as are lines of a later format.
void ReadLine(const QList<QByteArray> &f, RunRecord &run)
{
    // split always yields at least one field, even for a blank line, so f[0] exists.
    const QByteArray &kind = f[0];
    if (kind == "time" && f.size() == 2)
        run.time = QDateTime::fromString(QString::fromLatin1(f[1]), Qt::ISODateWithMs);
    else if (kind == "command" && f.size() == 2)
        run.command = QString::fromUtf8(FromField(f[1]));
    else if (kind == "folder" && f.size() == 2)
        run.folders.append(PathFromField(f[1]));
    else if (kind == "option" && f.size() == 2)
        run.options.append(QString::fromUtf8(FromField(f[1])));
    else if (kind == "E")
        ReadEntry(f, run);
    else if (kind == "D" && f.size() == 5) {
        if (RunEntry *entry = EntryNumbered(run, f[1])) {
            entry->done = true;
            entry->after = DigestFrom(f[2], f[3]);
            entry->trashedAs = PathFromField(f[4]);
        }
    } else if (kind == "S" && f.size() == 2) {
        if (RunEntry *entry = EntryNumbered(run, f[1]))
            entry->skipped = true;
    } else if (kind == "R" && f.size() == 2) {
        if (RunEntry *entry = EntryNumbered(run, f[1]))
            entry->putBack = true;
    } else if (kind == "U")
        run.undone = true;
    else if (kind == "P")
        run.pruned = true;
}

} // namespace

int RunRecord::FileCount() const
{
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const RunEntry &entry) { return !entry.skipped; }));
}

QString RunRecord::ListLine() const
{
    QString line = id + u"  "_s + time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"  "_s +
                   command + u"  "_s + folders.join(u';') + u"  "_s + QString::number(FileCount()) +
                   u" file(s)"_s;
    if (undone)
        line += u" (undone)"_s;
    else if (std::any_of(entries.begin(), entries.end(),
                         [](const RunEntry &entry) { return entry.putBack; }))
        line += u" (partly undone)"_s;
    if (pruned)
        line += u" (pruned)"_s;
    return line;
}

std::optional<RunRecord> RunRecord::Read(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.readLine().trimmed() != kMagic)
        return std::nullopt;
    RunRecord run;
    run.file = file;
    // The file name without its 4-character ".run" suffix, e.g. ".../runs/abc.run" gives "abc".
    run.id = file.mid(file.lastIndexOf(u'/') + 1).chopped(4);
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        // A last line without a line break was cut short, so reading stops there and keeps what
        // came before.
        if (!line.endsWith('\n'))
            break;
        const QList<QByteArray> fields = line.chopped(1).split(' ');
        ReadLine(fields, run);
    }
    return run;
}

QByteArray RunRecord::HeaderLines(const QString &command, const QStringList &folders,
                                  const QStringList &options)
{
    QByteArray lines =
        QByteArray(kMagic) + "\ntime " + TimeNow() + "\ncommand " + Field(command.toUtf8()) + '\n';
    for (const QString &folder : folders)
        lines += "folder " + PathField(folder) + '\n';
    for (const QString &option : options)
        lines += "option " + Field(option.toUtf8()) + '\n';
    return lines;
}

QByteArray RunRecord::EntryLine(const RunEntry &entry)
{
    // Field order must match what ReadEntry expects, 9 fields in all.
    return "E " + QByteArray::number(entry.number) + ' ' + kActionNames[int(entry.action)] + ' ' +
           PathField(entry.path) + ' ' + DigestFields(entry.before) + ' ' +
           QByteArray::number(entry.permissions, 8) + ' ' + kKeptNames[int(entry.kept)] + ' ' +
           PathField(entry.keptAt) + '\n';
}

QByteArray RunRecord::DoneLine(int number, const std::optional<ContentDigest> &after,
                               const QString &trashedAs)
{
    // Five fields: kind, number, the after digest (two fields) and the trash path.
    return "D " + QByteArray::number(number) + ' ' + DigestFields(after) + ' ' +
           PathField(trashedAs) + '\n';
}

QByteArray RunRecord::SkippedLine(int number)
{
    return "S " + QByteArray::number(number) + '\n';
}

QByteArray RunRecord::PutBackLine(int number)
{
    return "R " + QByteArray::number(number) + '\n';
}

QByteArray RunRecord::UndoneLine()
{
    // ReadLine sets the flag for "U" and "P" whatever follows, so the time is informational.
    return "U " + TimeNow() + '\n';
}

QByteArray RunRecord::PrunedLine()
{
    return "P " + TimeNow() + '\n';
}

} // namespace quarrix
