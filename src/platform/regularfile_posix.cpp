#include "platform/regularfile.h"

#include "platform/codepage.h"
#include "platform/fileops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix::platform {

namespace {

constexpr QStringView kNotRegularFile = u"The path is not a regular file.";

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool OpenRegularFileForReading(QFile &file, QString *error)
{
    // Devices, FIFOs and sockets are not opened at all (opening some devices acts on
    // them). Should the path change between the test and the open, O_NONBLOCK keeps
    // open() from waiting for a writer on a FIFO, and the type is tested again on the
    // open descriptor before blocking reads are restored.
    const QByteArray name = EncodePath(file.fileName());
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0)
        return Fail(error, LastErrorText());
    if (!S_ISREG(st.st_mode))
        return Fail(error, kNotRegularFile.toString());
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, LastErrorText());
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return Fail(error, kNotRegularFile.toString());
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(error, file.errorString());
    }
    return true;
}

} // namespace quarrix::platform
