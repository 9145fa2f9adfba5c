#pragma once

#include "platform/regularfilereader.h"
#include "search/skippedfile.h"
#include "search/wildcardpattern.h"

#include <QByteArrayView>
#include <QString>

namespace quarrix {

/// Sizes of the file scanner's buffer. Searches use the defaults; tests give small ones
/// so that small files cross the read and long-line boundaries.
struct ScanBufferSizes
{
    /// Size of the read buffer; a line longer than half of it is tested in pieces.
    qsizetype bufferBytes = qsizetype(2) << 20;
    /// Bytes read at a time: reading in pieces that stay in the processor's cache while
    /// they are searched is faster than filling the whole buffer at once.
    qsizetype readBytes = qsizetype(128) << 10;
};

/// Tests the lines of one file against a compiled pattern, reading the file in
/// chunks so that memory stays bounded by the buffer, not by the file.
///
/// Lines that lack a literal run of the search string can neither match nor hold hits,
/// so in ANSI and UTF-8 files the raw bytes are searched for that run first and only
/// the lines that hold it are decoded and tested.
class FileScanner
{
public:
    /// Bytes at the start of a file that the binary test looks at.
    static constexpr qsizetype kBinaryTestBytes = 1000;

    struct Result
    {
        bool matched = false;
        qint64 hits = 0;
        bool readFailed = false;
        /// The file's status when it was opened; nothing when it was not.
        std::optional<platform::FileStatus> status;
        /// Why the content was not searched, with the system's error code (errno) where
        /// one was met.
        SkipCause skipCause = SkipCause::None;
        int errorCode = 0;
    };

    using PathOrigin = platform::RegularFileReader::PathOrigin;

    /// A path that is not a regular file (or a link to one) gives an empty result. The
    /// result does not depend on the buffer sizes (read at least 2 bytes at a time in a
    /// buffer of at least 4).
    static Result Scan(const QString &path, const WildcardPattern &pattern, bool skipBinary,
                       PathOrigin origin = PathOrigin::Unknown, ScanBufferSizes sizes = {});

    /// A NUL byte among the first bytes marks a binary file, unless a UTF-16
    /// byte-order mark opens it.
    static bool LooksBinary(QByteArrayView head);
};

} // namespace quarrix
