#include "platform/folderflushes.h"

#include "platform/fileops.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

std::atomic<FolderFlushes *> g_living{nullptr};

} // namespace

FolderFlushes::FolderFlushes()
{
    g_living = this;
}

FolderFlushes::~FolderFlushes()
{
    // Left only when the work ended without Finish (by an exception): nobody is there
    // to be told, and each file is whole either way.
    [[maybe_unused]] const std::vector<Failure> unreported = Finish();
    g_living = nullptr;
}

std::vector<FolderFlushes::Failure> FolderFlushes::Finish()
{
    std::set<QString> folders;
    {
        const std::lock_guard lock(m_mutex);
        folders.swap(m_folders);
    }
    std::vector<Failure> failures;
    for (const QString &folder : folders) {
        if (!SyncDirectory(folder))
            failures.push_back({folder, OperationError(u"flush the folder", folder)});
    }
    return failures;
}

bool FolderFlushes::Defer(const QString &folder)
{
    FolderFlushes *living = g_living;
    if (living == nullptr)
        return false;
    const std::lock_guard lock(living->m_mutex);
    living->m_folders.insert(folder);
    return true;
}

} // namespace quarrix::platform
