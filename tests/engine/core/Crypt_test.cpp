/*
 * Checks the packer, the zero-free text encoding and the scrambled text container built on them.
 * Sealing a text optionally packs it, scrambles it with the current key, escapes it and appends a
 * check value and a marker; opening it runs the same steps backwards. The tests pin exact bytes
 * where the format must not change, and use round trips elsewhere. Damaged input gets as much
 * attention: it must fail or stop early without writing past the output. The key is shared state,
 * set for the length of a scope, so a container must be opened under the key that sealed it.
 */
#include "engine/core/Crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Comprex.h"
#include "tests/support/KeyScope.h"
#include "tests/support/TestSupport.h"

using QM::Comprex;
using QM::TextCrypt;
using QM::TString;
using zeph_test::KeyScope;

namespace {

typedef std::vector<unsigned char> Bytes;

// Packed data is at most as long as its input, because input that does not shrink is stored as it
// is. One extra byte therefore suffices as a guard against writing too far.
Bytes Pack(const Bytes& in)
{
    Bytes out(in.size() + 1, 0xEE);
    unsigned int n = Comprex::Pack(in.data(), out.data(), unsigned(in.size()));
    EXPECT_EQ(out[in.size()], 0xEE) << "Pack wrote past n bytes";
    out.resize(n);
    return out;
}

// Unpacks into exactly n bytes with guard bytes on both sides.
Bytes Unpack(const Bytes& packed, unsigned int n, unsigned int* produced = nullptr)
{
    // The output starts at offset 16, with 16 guard bytes before it and 16 after its n bytes. The
    // rear guard sits at n, not at the produced length, so a stream that stops early is still held
    // to the size it was given.
    Bytes out(n + 32, 0xEE);
    unsigned int got = Comprex::Unpack(packed.data(), out.data() + 16, unsigned(packed.size()), n);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out[size_t(i)], 0xEE);
        EXPECT_EQ(out[16 + n + size_t(i)], 0xEE);
    }
    if (produced != nullptr)
        *produced = got;
    return Bytes(out.begin() + 16, out.begin() + 16 + got);
}

// The length is passed along here and in Str, so zero bytes inside binary data survive the
// conversion.
TString Text(const std::string& s)
{
    TString t;
    t.Set(s.data(), unsigned(s.size()));
    return t;
}

std::string Str(const TString& t)
{
    return std::string(t.c_str(), t.Length());
}

}  // namespace

TEST(Packer, HundredZeroBytesPackTo41)
{
    Bytes zeros(100, 0);
    // Control bits are read from the lowest up: 0 is a literal byte, 1 a two-byte match. 0x02 thus
    // means one literal, one match reaching back 1 byte, then six literals. The remaining 27 zeros
    // follow as literals, so the match covers 100 - 1 - 6 - 27 = 66 bytes. The length is 10 + 3 *
    // 9 + 4 = 41.
    Bytes expected = {0x02, 0x00, 0xFC, 0x01, 0, 0, 0, 0, 0, 0};
    for (int group = 0; group < 3; ++group) {
        expected.push_back(0x00);
        expected.insert(expected.end(), 8, 0x00);
    }
    expected.push_back(0x00);
    expected.insert(expected.end(), 3, 0x00);
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(Pack(zeros), expected);
    EXPECT_EQ(Unpack(expected, 100), zeros);

    void* out = nullptr;
    unsigned int n = Comprex::PackWithSizeInfo(zeros.data(), out, 100, 0);
    // The 41 packed bytes follow a header of 7, which holds the unpacked size at byte 3, lowest
    // byte first: 100 is 0x64. The function allocates the buffer and the caller releases it with
    // free.
    ASSERT_EQ(n, 48u);
    const unsigned char* bytes = static_cast<const unsigned char*>(out);
    EXPECT_EQ(Bytes(bytes, bytes + 7), (Bytes{0, 0, 0, 0x64, 0, 0, 0}));
    EXPECT_EQ(Bytes(bytes + 7, bytes + 48), expected);
    void* back = nullptr;
    EXPECT_EQ(Comprex::UnpackWithSizeInfo(out, back, n, 0), 100u);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(back), static_cast<unsigned char*>(back) + 100), zeros);
    std::free(out);
    std::free(back);
}

TEST(Packer, ShortInputsAreStoredAsTheyAre)
{
    // Up to 17 bytes even a run of one letter comes back unpacked.
    for (unsigned int n = 1; n <= 17; ++n) {
        Bytes in(n, 'a');
        EXPECT_EQ(Pack(in), in) << n;
    }
    // Empty input must not touch the output at all, nor make PackWithSizeInfo allocate.
    unsigned char guard = 0xEE;
    EXPECT_EQ(Comprex::Pack("", &guard, 0), 0u);
    EXPECT_EQ(guard, 0xEE);
    void* out = nullptr;
    EXPECT_EQ(Comprex::PackWithSizeInfo("", out, 0, 0), 0u);
    EXPECT_EQ(out, nullptr);

    // Not above its packed length: the bytes themselves.
    Bytes stored = {1, 2, 3, 4, 5};
    EXPECT_EQ(Unpack(stored, 5), stored);
    EXPECT_EQ(Unpack(stored, 3), (Bytes{1, 2, 3}));
    // Incompressible input comes back stored, no longer than itself.
    Bytes noise(5000);
    // A fixed seed makes the noise the same in every run, so the exact comparison below cannot
    // fail by chance.
    uint32_t x = 12345;
    for (auto& b : noise)
        b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
    EXPECT_EQ(Pack(noise), noise);
}

// Every match distance, overlapping its own output or not, in short streams
// and in the long ones that unpack a whole group at a time.
TEST(Packer, RepeatsAtEveryDistanceRoundTrip)
{
    for (unsigned int period = 1; period <= 24; ++period) {
        for (size_t size : {200u, 3000u}) {
            Bytes in(size);
            // Adding 40 at every 997th position breaks the period now and then, so the long inputs
            // also need literals and fresh matches in mid-stream, not one unbroken repeat.
            for (size_t i = 0; i < size; ++i)
                in[i] = static_cast<unsigned char>('a' + i % period + (i % 997 == 0 ? 40 : 0));
            Bytes packed = Pack(in);
            EXPECT_LT(packed.size(), in.size()) << period;
            EXPECT_EQ(Unpack(packed, unsigned(size)), in) << period << " " << size;
        }
    }
}

TEST(Packer, ReserveMovesTheSizeHeader)
{
    // h = (r + 3) with bit 2 cleared.
    const unsigned int cases[][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 8}, {9, 8}};
    std::string text(300, 'z');
    for (auto c : cases) {
        // Four size bytes follow the h bytes. With r = 0, h is 3 and the header 7 bytes; with r =
        // 9, 12 loses its bit 2 and gives h = 8, so the header has 12. The same reserve has to go
        // to the packing, size and unpacking calls, since it decides where the size is found.
        EXPECT_EQ(Comprex::HeaderSize(c[0]), c[1] + 4) << c[0];
        void* out = nullptr;
        unsigned int n = Comprex::PackWithSizeInfo(text.data(), out, 300, c[0]);
        EXPECT_EQ(Comprex::StoredSize(out, n, c[0]), 300u);
        void* back = nullptr;
        EXPECT_EQ(Comprex::UnpackWithSizeInfo(out, back, n, c[0]), 300u);
        EXPECT_EQ(std::memcmp(back, text.data(), 300), 0);
        std::free(out);
        std::free(back);
    }
}

// Damaged streams stop cleanly and never write outside the output.
TEST(Packer, DamagedStreamsStopAtTheirFirstFault)
{
    // The last number is how many bytes come out before the stream stops. Each n is larger than
    // its stream, as otherwise the stream would be taken for stored bytes and copied. A match cut
    // at the output size is filled up to the limit: one literal plus 9 copied bytes make 10. In
    // the last case the match reaches back 255 bytes when only 8 exist.
    const struct {
        const char* what;
        Bytes stream;
        unsigned int n;
        unsigned int produced;
    } cases[] = {
        {"match before the output start", {0x01, 0x00, 0x05}, 10, 0},
        {"match reaching back too far", {0x02, 'a', 0x00, 0x02}, 10, 1},
        {"match of offset 0", {0x02, 'a', 0x00, 0x00}, 10, 1},
        {"match cut by the end of the input", {0x02, 'a', 0xFC}, 10, 1},
        {"match cut at the output size", {0x02, 'a', 0xFC, 0x01}, 10, 10},
        {"truncated group", {0x00, 'a', 'b'}, 10, 2},
        {"control byte alone", {0xFF, 0x00, 0x00, 0x00}, 10, 0},
        // Long enough for the unchecked path of whole groups.
        {"far match in a whole group",
         {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x01, 0x00, 0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q',
          'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'},
         1000,
         8},
    };
    for (const auto& c : cases) {
        unsigned int produced = 0;
        Unpack(c.stream, c.n, &produced);
        EXPECT_EQ(produced, c.produced) << c.what;
    }
}

TEST(Packer, SizeHeaderIsCheckedBeforeAnythingIsAllocated)
{
    // With reserve 0 the size is in bytes 3 to 6, so an input under 7 bytes cannot hold it. In the
    // fourth case the size is 0x400 = 1024, while 12 bytes of input allow at most 12 * 32 = 384.
    // Each refusal must return 0 and leave the output pointer null.
    const struct {
        const char* what;
        Bytes input;
    } cases[] = {
        {"shorter than the header", {0, 0, 0, 5, 0, 0}},
        {"size zero", {0, 0, 0, 0, 0, 0, 0, 'x'}},
        {"size of 4 GB", {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 'x', 'y'}},
        {"more than 32 times the input", {0, 0, 0, 0x00, 0x04, 0, 0, 0xFF, 0, 0x00, 0x04, 0x01}},
        {"above the absolute bound", {0, 0, 0, 0, 0, 0, 0x10}},
    };
    for (const auto& c : cases) {
        void* out = nullptr;
        EXPECT_EQ(Comprex::UnpackWithSizeInfo(c.input.data(), out, unsigned(c.input.size()), 0), 0u) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
    // A stream that really does grow nearly 30 times its size is accepted.
    std::string same(50000, 'q');
    void* packed = nullptr;
    unsigned int n = Comprex::PackWithSizeInfo(same.data(), packed, 50000, 0);
    // This proves a growth of more than 29 times, close enough to the bound of 32 to show that the
    // bound does not turn away genuine data.
    EXPECT_LT(n * 29, 50000u);
    void* out = nullptr;
    EXPECT_EQ(Comprex::UnpackWithSizeInfo(packed, out, n, 0), 50000u);
    std::free(packed);
    std::free(out);
}

// The packer packs only what the unpacker takes back: up to
// max_unpacked_size. Above it nothing is packed, and a container asked to
// be packed is not made (the text stays as it was).
TEST(Packer, PacksNoMoreThanTheUnpackerTakesBack)
{
    const unsigned int limit = Comprex::max_unpacked_size;
    std::string text(limit + 1, 'z');
    void* packed = nullptr;
    EXPECT_EQ(Comprex::PackWithSizeInfo(text.data(), packed, limit + 1, 0), 0u);
    EXPECT_EQ(packed, nullptr) << "nothing allocated";

    unsigned int n = Comprex::PackWithSizeInfo(text.data(), packed, limit, 0);
    ASSERT_NE(n, 0u);
    void* out = nullptr;
    EXPECT_EQ(Comprex::UnpackWithSizeInfo(packed, out, n, 0), limit) << "the largest text comes back";
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::memcmp(out, text.data(), limit), 0);
    std::free(packed);
    std::free(out);

    // The text has no zero byte, so building it from a C string keeps its full length; the next
    // check confirms that before the refusal is tested.
    TString container(text.c_str());
    ASSERT_EQ(container.Length(), limit + 1);
    EXPECT_FALSE(TextCrypt::EnCrypt(container, true));
    EXPECT_EQ(container.Length(), limit + 1);
    EXPECT_EQ(std::memcmp(container.c_str(), text.data(), limit + 1), 0) << "the text is left as it was";
}

TEST(Base255, StuffsZeroAndFFBytes)
{
    TString s;
    const unsigned char bytes[] = {0x00, 0xFF, 0x41};
    // 00 becomes FF FD and FF becomes FF FE, so the result has no zero byte. The return value is
    // the sum of the unescaped bytes times their number: (0 + 255 + 65) * 3 = 960. Decoding works
    // in place and must arrive at the same value, which is what the container compares.
    EXPECT_EQ(QM::ToBase255(s, bytes, 3), 960u);
    EXPECT_EQ(Str(s), "\xFF\xFD\xFF\xFE\x41");
    EXPECT_EQ(QM::FromBase255(s), 960u);
    EXPECT_EQ(Str(s), std::string("\x00\xFF\x41", 3));

    // FF before any other byte is FF (both consumed); a last lone FF stays.
    TString odd = Text("\xFF" "A" "\xFF");
    // Two bytes of FF come out, so the value is taken over the decoded bytes and not over the
    // three that went in.
    EXPECT_EQ(QM::FromBase255(odd), (255u + 255u) * 2);
    EXPECT_EQ(Str(odd), "\xFF\xFF");
    TString empty;
    EXPECT_EQ(QM::FromBase255(empty), 0u);
    EXPECT_EQ(QM::ToBase255(empty, bytes, 0), 0u);
    EXPECT_TRUE(empty.IsEmpty());

    // A payload whose escaped form could reach 4 GiB is refused before a
    // byte is read: the result is empty.
    TString huge = Text("old");
    // Escaping can double the length, and twice 0x80000000 is 4 GiB, more than 32 bits can count.
    // The array has three bytes, so reading it with this length would run past its end.
    EXPECT_EQ(QM::ToBase255(huge, bytes, 0x80000000u), 0u);
    EXPECT_TRUE(huge.IsEmpty());
}

// Computed from the container's definition by hand-written reference code.
TEST(TextCrypt, ContainersMatchGoldenBytes)
{
    KeyScope key("QUILLMARK ZEPHYR");
    TString text("Hello, world");
    TextCrypt::EnCrypt(text, false);
    // The container is the escaped payload, eight hex digits of check value, the marker and a last
    // sign: + for unpacked, - for packed. The twelve scrambled bytes add up to 645, and 645 * 12 =
    // 7740 = 0x1E3C. The literal is split because a hex escape would swallow the digits that
    // follow it.
    EXPECT_EQ(Str(text), "GFu5\x1e/N/\x18" "7\xff\xfd" "500001E3CQMTXT1++");
    EXPECT_TRUE(TextCrypt::DeCrypt(text));
    EXPECT_EQ(Str(text), "Hello, world");

    KeyScope other("K");
    TString tag("<a/>");
    TextCrypt::EnCrypt(tag, false);
    // The four scrambled bytes are 72, 59, 21 and 117. Their sum 269 times 4 is 1076 = 0x434.
    EXPECT_EQ(Str(tag), "H;\x15u00000434QMTXT1++");

    TString empty;
    TextCrypt::EnCrypt(empty, false);
    EXPECT_EQ(Str(empty), "00000000QMTXT1++");
    EXPECT_TRUE(TextCrypt::DeCrypt(empty));
    EXPECT_TRUE(empty.IsEmpty());
    TextCrypt::EnCrypt(empty, true);
    // An empty text has no size header even when packing is asked for, yet it must open again as a
    // packed container.
    EXPECT_EQ(Str(empty), "00000000QMTXT1+-");
    EXPECT_TRUE(TextCrypt::DeCrypt(empty));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(TextCrypt, PlainTextIsLeftAlone)
{
    // The last two come close to a container: one lacks the final sign, the other has nothing
    // before its marker. Both count as plain text. The result for plain text depends on the
    // target, but the text stays unchanged on either.
    for (const char* plain : {"<settings></settings>", "short", "", "xQMTXT1+", "QMTXT1++"}) {
        TString text(plain);
        bool result = TextCrypt::DeCrypt(text);
#if QM_TARGET_MOS
        EXPECT_TRUE(result) << plain;
#else
        EXPECT_FALSE(result) << plain;
#endif
        EXPECT_STREQ(text.c_str(), plain);
    }
    // Too short to hold a check value, or a check that is no number: not a container.
    for (const char* odd : {"1234QMTXT1++", "0000000GQMTXT1++", "abc+0000001QMTXT1++"}) {
        // In the last text the eight characters before the marker are "+0000001": a sign is not
        // accepted as a hex digit. Unlike plain text, these fail on every target.
        TString text(odd);
        EXPECT_FALSE(TextCrypt::DeCrypt(text)) << odd;
    }
}

TEST(TextCrypt, CheckCoversTheScrambledBytes)
{
    TString text("<layout><item/></layout>");
    {
        KeyScope key("ABCDEFGHIJKLMNOP");
        TextCrypt::EnCrypt(text, false);
    }
    // DeCrypt changes its argument in place, so the attempt with the other key needs a copy of its
    // own.
    TString copy(text);
    {
        // Another key of the same form passes the check but gives other bytes.
        KeyScope key("PONMLKJIHGFEDCBA");
        EXPECT_TRUE(TextCrypt::DeCrypt(copy));
        EXPECT_STRNE(copy.c_str(), "<layout><item/></layout>");
    }
    KeyScope key("ABCDEFGHIJKLMNOP");
    TString damaged(text);
    // The check value is built from the sum of the scrambled bytes, so a single flipped bit is
    // enough to make it disagree.
    damaged[2] = char(damaged[2] ^ 1);
    EXPECT_FALSE(TextCrypt::DeCrypt(damaged));
    EXPECT_TRUE(TextCrypt::DeCrypt(text));
    EXPECT_STREQ(text.c_str(), "<layout><item/></layout>");
}

TEST(TextCrypt, PackedPayloadThatDoesNotUnpackFails)
{
    KeyScope key("ABCDEFGHIJKLMNOP");
    // The last two claim 50 bytes, well within 32 times their length, so the size test lets them
    // through and the failure comes from the stream itself. The second yields 3 bytes, and the
    // third begins with a match when nothing has been written yet.
    const struct {
        const char* what;
        Bytes payload;
    } cases[] = {
        {"no size header", {'a', 'b'}},
        {"size claims more than the stream holds", {0, 0, 0, 50, 0, 0, 0, 0x00, 'a', 'b', 'c'}},
        {"stream reaching before its start", {0, 0, 0, 50, 0, 0, 0, 0x01, 0x00, 0x05}},
    };
    for (const auto& c : cases) {
        // The container is put together by hand, with a correct check value and the packed sign,
        // so unpacking is the one step that can fail. The scrambler returns a new[] array of the
        // same length, which the caller must delete. On failure the text is left empty, not half
        // decoded.
        unsigned char* scrambled = TextCrypt::EnCrypt(c.payload.data(), unsigned(c.payload.size()));
        TString text;
        unsigned int check = QM::ToBase255(text, scrambled, unsigned(c.payload.size()));
        delete[] scrambled;
        text.ConcatPrintf("%08XQMTXT1+-", check);
        EXPECT_FALSE(TextCrypt::DeCrypt(text)) << c.what;
        EXPECT_TRUE(text.IsEmpty()) << c.what;
    }
}

TEST(TextCrypt, ByteScramblerRoundTripsWithAnyKey)
{
    // Lengths around the unscrambler's eight-byte steps, keys whose length
    // does not divide them, and a key longer than its laid-out stream.
    const std::string long_key = std::string(300, 'k') + "end";
    for (unsigned int n : {1u, 7u, 8u, 9u, 17u, 600u}) {
        Bytes bytes(n);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 7);
        for (const char* k : {"A", "QUILLMARK ZEPHYR", "XYZ", long_key.c_str(), "", static_cast<const char*>(nullptr)}) {
            KeyScope key(k);
            unsigned char* scrambled = TextCrypt::EnCrypt(bytes.data(), n);
            // A null or empty key has to survive the round trip but need not change the bytes, and
            // neither need a single byte with any key.
            if (k != nullptr && k[0] != 0 && n > 1) {
                EXPECT_NE(std::memcmp(scrambled, bytes.data(), n), 0);
            }
            TextCrypt::DeCrypt(scrambled, n);
            EXPECT_EQ(Bytes(scrambled, scrambled + n), bytes) << n << " bytes, key " << (k ? k : "null");
            delete[] scrambled;
        }
    }
}

// Texts and binaries nobody here wrote: Debian's licence texts, XML data of
// installed packages, a program with long runs of 00 and FF.
TEST(TextCrypt, RealFilesRoundTripPackedAndUnpacked)
{
    std::vector<std::string> files = {"/usr/share/mime/packages/freedesktop.org.xml",
                                      "/usr/share/xml/iso-codes/iso_3166-1.xml", "/bin/ls"};
    std::string listing = zeph_test::RunCommand("find /usr/share/common-licenses -type f | sort");
    // Each path ends at a newline; text after the last newline would be dropped, and an empty
    // listing adds nothing.
    for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
        files.push_back(listing.substr(at, end - at));
    // Three paths are fixed, so at least eight licence files must have been found. Without this an
    // empty listing would pass unnoticed.
    ASSERT_GT(files.size(), 10u);

    KeyScope key("QUILLMARK ZEPHYR");
    for (const std::string& path : files) {
        std::string content = zeph_test::ReadFile(path);
        ASSERT_FALSE(content.empty()) << path;
#ifdef ZEPH_SANITIZED
        content.resize(std::min<size_t>(content.size(), 300000));
#endif
        Bytes bytes(content.begin(), content.end());
        Bytes packed = Pack(bytes);
        EXPECT_EQ(Unpack(packed, unsigned(bytes.size())), bytes) << path;

        for (bool pack : {false, true}) {
            TString text = Text(content);
            TextCrypt::EnCrypt(text, pack);
            // The escaping removes zero bytes even from a program file, so the container can be
            // handled as a C string.
            EXPECT_EQ(std::memchr(text.c_str(), 0, text.Length()), nullptr) << path;
            EXPECT_EQ(text[text.Length() - 1], pack ? '-' : '+');
            ASSERT_TRUE(TextCrypt::DeCrypt(text)) << path;
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files.
            EXPECT_TRUE(Str(text) == content) << path << (pack ? " packed" : "");
        }
    }
}
