/*
 * Checks Sha256 against known digests, feeding the data whole and in 37-byte pieces. Also checks
 * that taking a result, or calling Reset, starts a new hash.
 */
#include "core/sha256.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct Sha256Case
{
    QByteArray data;
    QByteArray hex;
};

TEST(Sha256, GivesTheStandardDigestWholeOrInPieces)
{
    // A million bytes span many 64-byte blocks and need a length field above 32 bits of bit count.
    const QByteArray million(1'000'000, 'a');
    const Sha256Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Sha256Case &c : cases) {
        Sha256 whole;
        whole.AddData(c.data);
        EXPECT_EQ(whole.HexResult(), c.hex) << c.data.left(16).constData();

        // Pieces of an odd size cross every internal block boundary.
        Sha256 pieces;
        // The last piece takes whatever is left; for the empty input AddData is never called at
        // all.
        for (qsizetype at = 0; at < c.data.size(); at += 37)
            pieces.AddData(
                QByteArrayView(c.data).sliced(at, std::min<qsizetype>(37, c.data.size() - at)));
        EXPECT_EQ(pieces.HexResult(), c.hex) << c.data.left(16).constData();
    }
}

TEST(Sha256, StartsAfreshAfterAResultAndAfterReset)
{
    Sha256 hash;
    hash.AddData("abc");
    EXPECT_EQ(hash.HexResult(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Adding "abc" again after HexResult gives the same digest, so taking the result must have
    // cleared the earlier data.
    hash.AddData("abc");
    EXPECT_EQ(hash.HexResult(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    hash.AddData("something else");
    // Reset discards the pending data, so the result is the digest of nothing.
    hash.Reset();
    EXPECT_EQ(hash.HexResult(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
} // namespace quarrix
