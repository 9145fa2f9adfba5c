/*
 * Looks for a program's release notes beside it, then in the installed documentation folder, and
 * returns the first one that exists as a regular file.
 */
#include "about/releasenotesfile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

QString ReleaseNotesFile(const QString &programFile)
{
    if (programFile.isEmpty())
        return {};
    const QFileInfo program(programFile);
    const QString name = program.completeBaseName() + u".txt"_s;
    // For "/usr/bin/app" the tries are "/usr/bin/app.txt", then "/usr/share/doc/app/app.txt" once
    // cleanPath has removed the "..".
    const QString candidates[] = {
        program.dir().filePath(name),
        program.dir().filePath(u"../share/doc/"_s + program.completeBaseName() + u'/' + name),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

} // namespace quarrix
