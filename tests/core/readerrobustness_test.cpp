/*
 * Runs the image-dimension readers and the PE version reader on every prefix of a valid sample and
 * on 20000 randomly damaged copies of it. Each result must be either an empty string or text of
 * the expected shape. Every reader is adapted to one signature that takes a QIODevice and returns
 * text, and ReadBytes wraps a byte array in a QBuffer to call it. One generator, seeded once, runs
 * through the cases in order, so adding a case changes the damage that later cases get.
 */
#include "core/filedetails.h"
#include "core/peversionreader.h"

#include "fixturebuilders.h"

#include <QBuffer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

// Every reader of outside data is run on cut and randomly damaged copies of a valid
// input; under the sanitizer build any read outside a buffer fails the run. The seed is
// fixed, so a failure repeats.
using Reader = QString (*)(QIODevice &);

// Adapts the version reader to the Reader signature; no version becomes an empty string.
QString VersionText(QIODevice &device)
{
    const auto version = PeVersionReader::Read(device);
    return version ? PeVersionReader::Text(*version) : QString();
}

// A buffer that fails to open gives text matching neither shape, so that failure is caught rather
// than passing as empty.
QString ReadBytes(Reader reader, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return u"cannot open"_s;
    return reader(buffer);
}

// Makes one to eight random edits: overwrite a byte with any value, overwrite it with one of a few
// chosen bytes, delete up to 16 bytes, or insert one to four copies of a random byte. A deletion
// near the end removes fewer bytes, since QByteArray::remove stops at the end.
QByteArray Mutated(const QByteArray &original, std::mt19937 &random)
{
    static constexpr char kTelling[] = {'\x00', '\x01', '\x2C', '\x7F', '\x80', '\xFE', '\xFF'};
    QByteArray bytes = original;
    const int changes = std::uniform_int_distribution<int>(1, 8)(random);
    // The loop stops once everything has been deleted, because no position can be drawn from an
    // empty array.
    for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
        const auto position = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            bytes[position] = char(std::uniform_int_distribution<int>(0, 255)(random));
            break;
        case 1:
            bytes[position] =
                kTelling[std::uniform_int_distribution<size_t>(0, std::size(kTelling) - 1)(random)];
            break;
        case 2:
            bytes.remove(position, std::uniform_int_distribution<qsizetype>(1, 16)(random));
            break;
        default:
            bytes.insert(position,
                         QByteArray(std::uniform_int_distribution<int>(1, 4)(random),
                                    char(std::uniform_int_distribution<int>(0, 255)(random))));
            break;
        }
    }
    return bytes;
}

TEST(ReaderRobustness, CutAndDamagedInputs)
{
    const QRegularExpression dimensions(u"^\\d+ x \\d+$"_s);
    const QRegularExpression version(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_s);
    const struct
    {
        const char *what;
        Reader reader;
        QByteArray valid;
        const QRegularExpression &shape;
    } cases[] = {
        {"JPEG", &FileDetails::GetJPGDimensions, test::BaselineJpeg(640, 480), dimensions},
        {"PNG", &FileDetails::GetPNGDimensions, test::Png(800, 600), dimensions},
        {"GIF", &FileDetails::GetGIFDimensions, test::Gif(32, 16), dimensions},
        {"BMP", &FileDetails::GetBMPDimensions, test::Bmp(100, 50), dimensions},
        {"PE32", &VersionText, test::PeWithVersion(1, 2, 17, 0), version},
        {"PE32+", &VersionText, test::PeWithVersion(1, 2, 17, 0, true), version},
    };
    std::mt19937 random(20261213);
    for (const auto &c : cases) {
        // The intact sample must give a result; otherwise every later check could pass just by
        // returning empty.
        ASSERT_FALSE(ReadBytes(c.reader, c.valid).isEmpty()) << c.what;
        // Every strictly shorter prefix, starting from empty, so each field is cut at every byte.
        for (qsizetype length = 0; length < c.valid.size(); ++length) {
            const QString text = ReadBytes(c.reader, c.valid.left(length));
            EXPECT_TRUE(text.isEmpty() || c.shape.match(text).hasMatch())
                << c.what << " " << length;
        }
        for (int round = 0; round < 20000; ++round) {
            const QByteArray damaged = Mutated(c.valid, random);
            const QString text = ReadBytes(c.reader, damaged);
            EXPECT_TRUE(text.isEmpty() || c.shape.match(text).hasMatch())
                << c.what << " " << damaged.toHex().constData();
        }
    }
}

} // namespace
} // namespace quarrix
