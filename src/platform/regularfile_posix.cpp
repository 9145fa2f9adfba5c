#include "platform/regularfile.h"

#include "platform/codepage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix::platform {

bool OpenRegularFileForReading(QFile &file)
{
    // Devices, FIFOs and sockets are not opened at all (opening some devices acts on
    // them). Should the path change between the test and the open, O_NONBLOCK keeps
    // open() from waiting for a writer on a FIFO, and the type is tested again on the
    // open descriptor before blocking reads are restored.
    const QByteArray name = EncodePath(file.fileName());
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace quarrix::platform
