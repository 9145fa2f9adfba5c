/*
 * Checks that LocationClipboard turns paths into CRLF-separated plain text with no trailing CRLF,
 * and into a list of percent-encoded file URIs in which each line ends in CRLF. It also checks
 * that MimeData carries both forms.
 */
#include "commands/locationclipboard.h"
#include "platform/codepage.h"
#include "support/qtprinters.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

TEST(LocationClipboard, PathsAsLinesAndAsFileUris)
{
    // A name that is not UTF-8 (byte 0xE9 alone) keeps its byte in the URI.
    const QString latin1Name = u"/tmp/caf"_s + platform::AnsiDecode("\xe9.txt");
    const QStringList paths = {u"/tmp/a b.txt"_s, u"/tmp/100%\"x\".txt"_s, latin1Name};

    EXPECT_EQ(LocationClipboard::Text(paths),
              u"/tmp/a b.txt\r\n/tmp/100%\"x\".txt\r\n"_s + latin1Name);
    // The space, '%' and '"' are percent-encoded, so every URI line stays one token.
    EXPECT_EQ(LocationClipboard::UriList(paths),
              QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/100%25%22x%22.txt\r\n"
                         "file:///tmp/caf%E9.txt\r\n"));
    EXPECT_EQ(QUrl::fromEncoded("file:///tmp/a%20b.txt").toLocalFile(), paths.first());

    // paths.first(1) passes only the first path, so neither form has a separator.
    const std::unique_ptr<QMimeData> data = LocationClipboard::MimeData(paths.first(1));
    EXPECT_EQ(data->text(), u"/tmp/a b.txt"_s);
    EXPECT_EQ(data->data(u"text/uri-list"_s), QByteArray("file:///tmp/a%20b.txt\r\n"));
}
