#include "editor/widgets/form3.h"
#include "settings/kelregistryenhanced.h"
#include "settings/optionspersistence.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A text file of about `megabytes` MB in lines of about 90 characters, as a log or a
// data file has them.
QString WriteTextFile(const QTemporaryDir &dir, int megabytes)
{
    const QString path = dir.filePath(u"big%1.txt"_s.arg(megabytes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    QByteArray chunk;
    for (qint64 line = 0; file.size() < target; ++line) {
        chunk += "2026-12-13 09:41:45 worker " + QByteArray::number(line % 17) +
                 " handled request " + QByteArray::number(line) +
                 " in 12 ms with status 200 and 4711 bytes\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

struct Editor
{
    Editor()
    {
        qputenv("QUARRIX_CONFIG_HOME", QFile::encodeName(config.path()));
        store.SetKey(quarrix::ProgramStoreKey());
        form = std::make_unique<quarrix::TForm3>(store);
    }

    QTemporaryDir config;
    quarrix::TKelRegistryEnhanced store;
    std::unique_ptr<quarrix::TForm3> form;
};

// Opening a large file in the internal editor until the window shows its start: the
// target is under 2 seconds for 50 MB.
void BM_EditorOpenAndShow(benchmark::State &state)
{
    const QTemporaryDir files;
    const QString path = WriteTextFile(files, int(state.range(0)));
    Editor editor;
    for (auto _ : state) {
        if (!editor.form->OpenFile(path, QString(), false))
            state.SkipWithError("open failed");
        editor.form->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        editor.form->hide();
        state.ResumeTiming();
    }
    state.counters["blocks"] = double(editor.form->InternalEditorMemo()->blockCount());
}

// Saving a large file after one edit: the target is under 2 seconds for 50 MB.
void BM_EditorSave(benchmark::State &state)
{
    const QTemporaryDir files;
    const QString path = WriteTextFile(files, int(state.range(0)));
    Editor editor;
    if (!editor.form->OpenFile(path, QString(), false))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        QTextCursor cursor(editor.form->InternalEditorMemo()->document());
        cursor.insertText(u"x"_s);
        if (!editor.form->Save1Click())
            state.SkipWithError("save failed");
    }
}

} // namespace

BENCHMARK(BM_EditorOpenAndShow)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EditorSave)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);
