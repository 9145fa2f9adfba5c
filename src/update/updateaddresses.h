#pragma once

#include <QString>

namespace quarrix {

/// Where the update checker looks: the update list and the page of new versions.
struct TUpdateAddresses
{
    QString UpdateFileURL;
    QString UpdatePageURL;
};

/// The addresses built into the program (the CMake cache variables
/// QUARRIX_UPDATE_FILE_URL and QUARRIX_UPDATE_PAGE_URL, empty unless a packager sets
/// them), each replaced by the stored option's value (`Options\UpdateFileURL`,
/// `Options\UpdatePageURL`) when that is not empty.
TUpdateAddresses UpdateAddresses(const QString &storedFileUrl, const QString &storedPageUrl);

} // namespace quarrix
