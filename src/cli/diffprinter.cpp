#include "cli/diffprinter.h"

#include "cli/console.h"
#include "platform/terminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

QString AbsoluteClean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

DiffPrinter::DiffPrinter(const QString &startFolders)
    : m_colour(platform::IsTerminal(platform::StandardStream::Output)
                   ? UnifiedDiff::Colour::Terminal
                   : UnifiedDiff::Colour::Plain)
{
    for (const QString &folder : startFolders.split(u';', Qt::SkipEmptyParts)) {
        QString clean = AbsoluteClean(folder);
        if (!clean.endsWith(u'/'))
            clean += u'/';
        m_startFolders.append(clean);
    }
}

QByteArray DiffPrinter::DiffName(const QString &path) const
{
    const QString absolute = AbsoluteClean(path);
    for (const QString &folder : m_startFolders) {
        if (absolute.startsWith(folder))
            return QFile::encodeName(absolute.mid(folder.size()));
    }
    return QFile::encodeName(QFileInfo(absolute).fileName());
}

void DiffPrinter::Print(const QString &path, const ReplacePreview &change) const
{
    Console::Out(Text(path, change));
}

QByteArray DiffPrinter::Text(const QString &path, const ReplacePreview &change) const
{
    return UnifiedDiff::Text(UnifiedDiff::ShownBytes(change.oldBytes, change.encoding),
                             UnifiedDiff::ShownBytes(change.newBytes, change.encoding),
                             DiffName(path), m_colour);
}

} // namespace quarrix::cli
