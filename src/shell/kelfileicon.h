#pragma once

#include <QByteArray>
#include <QString>

namespace quarrix {

/// An icon named by its file and its index in that file, with the loaded image: the
/// icon location of a shortcut and the model of the change-icon dialog. The image is
/// kept as the bytes of a one-icon .ico file, which the desktop's image readers load.
class TKelFileIcon
{
public:
    const QByteArray &Icon() const { return m_icon; }
    void SetIcon(const QByteArray &value) { m_icon = value; }
    QString IconFileName() const { return m_iconFileName; }
    void SetIconFileName(const QString &value) { m_iconFileName = value; }
    qint32 IconIndex() const { return m_iconIndex; }
    void SetIconIndex(qint32 value) { m_iconIndex = value; }

    /// Takes the file name and index of another icon, not its image.
    void Assign(const TKelFileIcon &source);

private:
    QByteArray m_icon;
    QString m_iconFileName;
    qint32 m_iconIndex = 0;
};

} // namespace quarrix
