#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quarrix::test {

/// A fresh temporary folder for one test, with helpers to lay out small trees.
class TempDir
{
public:
    TempDir();
    /// Removes the folder with everything in it, also names that are not UTF-8 and
    /// folders a test made read-only.
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    QString path() const { return m_dir.path(); }
    /// Absolute path of a file or folder inside the temporary folder.
    QString filePath(const QString &relative) const;
    /// Writes the bytes to the relative path, creating missing folders; returns the path.
    QString write(const QString &relative, const QByteArray &bytes) const;
    /// Creates the relative folder (and its parents); returns its path.
    QString mkdir(const QString &relative) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace quarrix::test
