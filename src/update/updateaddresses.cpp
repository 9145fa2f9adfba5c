/*
 * Combines the update addresses built into the program with the stored options. Each stored value
 * replaces its built-in address unless the stored value is empty.
 */
#include "update/updateaddresses.h"

namespace quarrix {

TUpdateAddresses UpdateAddresses(const QString &storedFileUrl, const QString &storedPageUrl)
{
    const QString builtInFileUrl = QStringLiteral(QUARRIX_UPDATE_FILE_URL);
    const QString builtInPageUrl = QStringLiteral(QUARRIX_UPDATE_PAGE_URL);
    return {storedFileUrl.isEmpty() ? builtInFileUrl : storedFileUrl,
            storedPageUrl.isEmpty() ? builtInPageUrl : storedPageUrl};
}

} // namespace quarrix
