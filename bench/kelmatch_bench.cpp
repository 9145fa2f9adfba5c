// Speed of the pattern matcher on files: literal searches with and without case, dense
// hits, patterns without a literal, UTF-16 text and many small files.
#include "search/kelmatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::Literals::StringLiterals;
using quarrix::TKelMatch;

namespace {

// 64 MiB (67,108,864 bytes). BM_LargeFile reports this figure per iteration, although the file is
// slightly longer because LogText stops only after passing the size.
constexpr qsizetype kLogBytes = qsizetype(64) << 20;

// Log-like lines from a fixed word list; about one line in ten thousand holds "Needle".
QByteArray LogText(qsizetype size)
{
    static const char *const words[] = {"alpha",   "beta",    "gamma",   "delta", "server",
                                        "request", "error",   "warning", "info",  "user",
                                        "session", "timeout", "connect", "disk",  "cache"};
    // The fixed seed makes every run write the same text with the same hits. Because of the
    // short-circuit, rare() is drawn only in the fourth word slot, so each line has one chance in
    // 10,000.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> rare(0, 9999);
    QByteArray text;
    // A line is at most about 111 characters, so the last line overshooting the size stays within
    // the extra 200 reserved.
    text.reserve(size + 200);
    while (text.size() < size) {
        text += "2026-12-13 01:23:45 [";
        text += words[word(random)];
        text += "] ";
        for (int i = 0; i < 10; ++i) {
            text += i == 3 && rare(random) == 0 ? "Needle" : words[word(random)];
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

// Writes the FF FE byte-order mark, then each byte followed by a zero byte. This is valid UTF-16LE
// only for ASCII input, which LogText always is. n bytes become 2 + 2n.
QByteArray Utf16LE(const QByteArray &ascii)
{
    QByteArray out("\xFF\xFE", 2);
    out.reserve(2 + ascii.size() * 2);
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The files of every benchmark, written once per run.
class Corpus
{
public:
    // Created on the first call, which every benchmark makes before its timed loop, so writing the
    // files is never timed.
    static Corpus &Get()
    {
        static Corpus corpus;
        return corpus;
    }

    QString log;
    QString log16;
    QStringList small;

private:
    Corpus()
    {
        const QByteArray text = LogText(kLogBytes);
        log = Write(u"log.txt"_s, text);
        // A quarter of the text, 16 MiB, becomes 32 MiB plus the mark, which is why BM_Utf16File
        // reports kLogBytes / 2.
        log16 = Write(u"log16.txt"_s, Utf16LE(text.left(kLogBytes / 4)));
        // 2000 slices of 4096 bytes take 8,192,000 bytes, well inside the 64 MiB text, so each
        // file is full size. Slices are not line-aligned, so files may start or end mid-line.
        for (int i = 0; i < 2000; ++i)
            small << Write(u"small%1.txt"_s.arg(i), text.mid(qsizetype(i) * 4096, 4096));
    }

    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // Any open or short-write failure ends the whole run rather than returning a path to a
        // missing or partial file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        return path;
    }

    // The files live as long as the singleton, which lasts until the program exits.
    QTemporaryDir m_dir;
};

void Configure(TKelMatch &matcher, const QString &search, bool counting, bool caseSensitive)
{
    matcher.SetHitsCountEnabled(counting);
    matcher.SetCaseSensitive(caseSensitive);
    matcher.SetPattern(search);
}

void BM_LargeFile(benchmark::State &state, QString search, bool counting, bool caseSensitive)
{
    const QString path = Corpus::Get().log;
    TKelMatch matcher;
    Configure(matcher, search, counting, caseSensitive);
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.MatchFile(path));
    state.SetBytesProcessed(state.iterations() * kLogBytes);
}

void BM_Utf16File(benchmark::State &state)
{
    const QString path = Corpus::Get().log16;
    TKelMatch matcher;
    Configure(matcher, u"needle"_s, true, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.MatchFile(path));
    state.SetBytesProcessed(state.iterations() * (kLogBytes / 2));
}

void BM_SmallFiles(benchmark::State &state)
{
    const QStringList &paths = Corpus::Get().small;
    TKelMatch matcher;
    Configure(matcher, u"needle"_s, true, false);
    for (auto _ : state) {
        for (const QString &path : paths)
            benchmark::DoNotOptimize(matcher.MatchFile(path));
    }
    // One item is one file scanned: 2000 per iteration.
    state.SetItemsProcessed(state.iterations() * paths.size());
}

void BM_TextLine(benchmark::State &state, QString search)
{
    TKelMatch matcher;
    Configure(matcher, search, true, false);
    // LogText(200) yields at least 200 bytes, so the source is always 120 characters, roughly the
    // first line.
    matcher.SetSource(QString::fromLatin1(LogText(200).left(120)));
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.Match());
}

} // namespace

// Case-sensitive "Needle" hits only the rare inserted word. The lowercase variant searches the
// same hits without case.
BENCHMARK_CAPTURE(BM_LargeFile, rare_literal_case, u"Needle"_s, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeFile, rare_literal_nocase, u"needle"_s, true, false)
    ->Unit(benchmark::kMillisecond);
// "zebra" is not in the word list, so it never hits.
BENCHMARK_CAPTURE(BM_LargeFile, absent_literal_nocase, u"zebra"_s, true, false)
    ->Unit(benchmark::kMillisecond);
// "error" is one of 15 words in 11 slots per line, about 0.73 hits per line.
BENCHMARK_CAPTURE(BM_LargeFile, dense_hits_nocase, u"error"_s, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeFile, wildcard_literal, u"Need?e*ses"_s, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeFile, set_without_literal, u"[2:0..9]?[!0..9]"_s, true, false)
    ->Unit(benchmark::kMillisecond);
// With counting off, this measures the plain variant of the same search.
BENCHMARK_CAPTURE(BM_LargeFile, plain_variant, u"needle"_s, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextLine, literal, u"timeout"_s);
BENCHMARK_CAPTURE(BM_TextLine, wildcards, u"s*r?q*t"_s);
