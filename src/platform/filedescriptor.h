/*
 * Owns one descriptor, with -1 meaning none; a move hands the descriptor over and leaves the
 * source at -1, so these objects close each descriptor at most once.
 */
#pragma once

#include <unistd.h>
#include <utility>

namespace quarrix::platform {

/// A file descriptor closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.Release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        // Reset closes the descriptor held so far before taking the other's. The self check keeps
        // a self-move from closing its own descriptor.
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace quarrix::platform
