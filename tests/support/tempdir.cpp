/*
 * TempDir holds a temporary folder for one test, whose files are written, read and created through
 * paths relative to it. The constructor throws if the folder cannot be made. The destructor makes
 * two nftw walks over the tree's raw name bytes: the first gives the owner full rights on every
 * folder, the second then deletes bottom-up.
 */
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>

namespace quarrix::test {

TempDir::TempDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

namespace {

// Opens every folder to its owner first (a test may have taken the rights away), then
// removes the tree bottom-up by the exact bytes of its names.
int OpenUp(const char *path, const struct stat *st, int type, struct FTW *)
{
    // FTW_DNR marks a folder the walk could not read; it gets owner rights too, so the removal
    // walk can enter it.
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, (st->st_mode & 07777) | S_IRWXU);
    // Returning 0 keeps the walk going, so a chmod that fails is ignored.
    return 0;
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

} // namespace

TempDir::~TempDir()
{
    // FTW_PHYS keeps both walks from following symbolic links out of the tree; FTW_DEPTH lets the
    // removal walk reach each entry before its folder, so folders are already empty when removed.
    const QByteArray root = QFile::encodeName(m_dir.path());
    ::nftw(root.constData(), OpenUp, 16, FTW_PHYS);
    ::nftw(root.constData(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
}

QString TempDir::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString TempDir::write(const QString &relative, const QByteArray &bytes) const
{
    const QString full = filePath(relative);
    // Makes any missing parent folders, so a relative path may name subfolders.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A short write counts as a failure, just like a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
    return full;
}

QString TempDir::mkdir(const QString &relative) const
{
    const QString full = filePath(relative);
    QDir().mkpath(full);
    return full;
}

QByteArray TempDir::read(const QString &relative) const
{
    QFile file(filePath(relative));
    // A missing or unreadable file gives an empty array, not an exception.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace quarrix::test
