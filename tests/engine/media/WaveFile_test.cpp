/*
 * Checks the reading of WAVE files held in memory, from built byte strings as well as from sound
 * files on disk. ParseWave walks the chunks and fills a WaveSound whose samples point into the
 * caller's buffer, so the file string has to outlive the sound. WaveSamplesForUpload then takes
 * that sound and yields 8- or 16-bit samples, with a scratch vector at hand for widths that need
 * converting. The built files come first and pin down sizes and refusals; the files on disk then
 * confirm the same path on real data.
 */
#include "engine/media/WaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/media/AudioTest.h"
#include "tests/support/TestSupport.h"

using QM::WaveSound;
using zeph_test::Chunk;
using zeph_test::FmtChunk;
using zeph_test::RiffFile;

namespace {

bool Parse(const std::string& file, WaveSound& sound)
{
    // The sound keeps a pointer into file, so pass a named string that lives on, not a temporary.
    return QM::ParseWave(reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size()), sound);
}

// Counts upwards from first, so the opening bytes 1, 2, 3, 4 show whether a sound starts exactly
// at its data.
std::string Bytes(unsigned int n, char first = 1)
{
    std::string s;
    for (unsigned int i = 0; i < n; ++i)
        s += char(first + i);
    return s;
}

const std::string kAudioData = "/usr/lib/python3.11/test/audiodata/";

}  // namespace

TEST(WaveFile, ChunksAroundTheDataAreWalkedOver)
{
    const std::string samples = Bytes(40);
    struct Case {
        const char* what;
        std::vector<Chunk> chunks;
        // Whole frames only: 43 bytes of 4-byte frames give 40, and 41 bytes of 6-byte frames
        // (24-bit stereo) give 36. With data before fmt the frame size is not yet known when the
        // data is met.
        unsigned int size;  // of the sound found
    } cases[] = {
        {"fmt, data", {FmtChunk(1, 2, 22050, 16), {"data", samples}}, 40},
        {"LIST before data", {FmtChunk(1, 2, 22050, 16), {"LIST", "INFOINAM\6\0\0\0Pluck\0"}, {"data", samples}}, 40},
        {"fact before data", {FmtChunk(1, 1, 8000, 8), {"fact", "\x28\0\0\0"}, {"data", samples}}, 40},
        {"odd chunk padded", {FmtChunk(1, 1, 8000, 8), {"junk", "abc"}, {"data", samples}}, 40},
        {"data before fmt", {{"data", samples}, FmtChunk(1, 1, 8000, 16)}, 40},
        {"fmt with extension", {FmtChunk(1, 2, 44100, 16, "\0\0"), {"data", samples}}, 40},
        {"odd size on 16-bit mono", {FmtChunk(1, 1, 8000, 16), {"data", Bytes(41)}}, 40},
        {"partial frame on 16-bit stereo", {FmtChunk(1, 2, 8000, 16), {"data", Bytes(43)}}, 40},
        {"partial frame on 24-bit stereo", {FmtChunk(1, 2, 8000, 24), {"data", Bytes(41)}}, 36},
    };
    for (const Case& c : cases) {
        std::string file = RiffFile(c.chunks);
        WaveSound sound;
        ASSERT_TRUE(Parse(file, sound)) << c.what;
        EXPECT_EQ(sound.size, c.size) << c.what;
        // The size alone would not reveal a start that is off by a few bytes, as when the pad byte
        // after the 3-byte junk chunk is not stepped over.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.samples), 4), samples.substr(0, 4)) << c.what;
    }
}

TEST(WaveFile, DataRunningPastTheEndIsCut)
{
    // The data chunk claims 1000 bytes; the file holds 40 of them.
    std::string file = RiffFile({FmtChunk(1, 1, 8000, 16), {"data", Bytes(40)}});
    // The data size field sits at 12 (RIFF header) + 24 (fmt chunk) + 4 (tag) = 40. It is
    // little-endian, so E8 03 reads as 0x03E8 = 1000.
    file[40] = char(0xE8), file[41] = 3;
    WaveSound sound;
    ASSERT_TRUE(Parse(file, sound));
    EXPECT_EQ(sound.size, 40u);

    // A chunk before the data that runs past the end leaves no data at all.
    file = RiffFile({FmtChunk(1, 1, 8000, 16), {"LIST", Bytes(10)}, {"data", Bytes(40)}});
    // Offset 40 is now the size of the LIST chunk, set to 0x7FFFFFFF. Adding so large a size to a
    // position must not wrap round and land on the data chunk again.
    file[40] = char(0xFF), file[41] = char(0xFF), file[42] = char(0xFF), file[43] = 0x7F;
    EXPECT_FALSE(Parse(file, sound));
}

TEST(WaveFile, RefusedHeaders)
{
    std::string data = Bytes(40);
    std::string good = RiffFile({FmtChunk(1, 1, 8000, 16), {"data", data}});
    // Overwrites bytes in place and keeps the length, so a case differs from the good file in one
    // field only.
    auto with = [&](size_t at, std::string bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
    // Each file departs from an accepted one in a single respect. The good file has 84 bytes and a
    // RIFF size of 76, so the second case writes 75. A fmt chunk of 14 bytes ends just before its
    // bits-per-sample field.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"44 bytes", RiffFile({FmtChunk(1, 1, 8000, 16), {"data", ""}})},
        {"RIFF size one short", with(4, zeph_test::Le32(unsigned(good.size()) - 9))},
        {"not RIFF", with(0, "RIFX")},
        {"not WAVE", with(8, "AVI ")},
        {"format 3 (float)", RiffFile({FmtChunk(3, 1, 8000, 32), {"data", data}})},
        {"extensible", RiffFile({FmtChunk(0xFFFE, 1, 8000, 16), {"data", data}})},
        {"no channels", RiffFile({FmtChunk(1, 0, 8000, 16), {"data", data}})},
        {"three channels", RiffFile({FmtChunk(1, 3, 8000, 16), {"data", data}})},
        {"rate 0", RiffFile({FmtChunk(1, 1, 0, 16), {"data", data}})},
        {"0 bits", RiffFile({FmtChunk(1, 1, 8000, 0), {"data", data}})},
        {"40 bits", RiffFile({FmtChunk(1, 1, 8000, 40), {"data", data}})},
        {"fmt of 14 bytes", RiffFile({{"fmt ", FmtChunk(1, 1, 8000, 16).body.substr(0, 14)}, {"data", data}})},
        {"no data", RiffFile({FmtChunk(1, 1, 8000, 16), {"LIST", data}})},
        {"no fmt", RiffFile({{"LIST", Bytes(16)}, {"data", data}})},
    };
    for (const Case& c : cases) {
        WaveSound sound;
        EXPECT_FALSE(Parse(c.file, sound)) << c.what;
    }
    // The unaltered file has to pass, or the refusals above could all stem from a flaw in the base
    // file.
    WaveSound sound;
    EXPECT_TRUE(Parse(good, sound));
    EXPECT_FALSE(QM::ParseWave(nullptr, 100, sound));
}

TEST(WaveFile, WideSamplesKeepTheirHighBytes)
{
    // Two frames of stereo 24-bit: 0x123456, -1, 0x7FFFFF, 0x800000.
    std::string file = RiffFile({FmtChunk(1, 2, 8000, 24), {"data", std::string("\x56\x34\x12\xFF\xFF\xFF\xFF\xFF\x7F\0\0\x80", 12)}});
    WaveSound sound;
    ASSERT_TRUE(Parse(file, sound));
    std::vector<int16_t> scratch;
    unsigned int bytes = 0, bits = 0;
    // Each 24-bit sample keeps its upper two bytes: 56 34 12 is 0x123456 and becomes 0x1234. The
    // low byte is dropped without rounding, so 0x7FFFFF stays at 0x7FFF and cannot overflow.
    // Twelve bytes in give eight out.
    const int16_t* s = static_cast<const int16_t*>(QM::WaveSamplesForUpload(sound, scratch, bytes, bits));
    EXPECT_EQ(bits, 16u);
    ASSERT_EQ(bytes, 8u);
    EXPECT_EQ(std::vector<int16_t>(s, s + 4), (std::vector<int16_t>{0x1234, -1, 0x7FFF, -32768}));

    // 8-bit samples go as they are.
    file = RiffFile({FmtChunk(1, 1, 8000, 8), {"data", Bytes(41)}});
    ASSERT_TRUE(Parse(file, sound));
    const void* p = QM::WaveSamplesForUpload(sound, scratch, bytes, bits);
    EXPECT_EQ(bits, 8u);
    EXPECT_EQ(bytes, 41u);
    // The same pointer means no copy was made, so the upload data lives only as long as the file
    // string.
    EXPECT_EQ(p, sound.samples);
}

// The same pluck stored at 8, 16, 24 and 32 bits, each file with a LIST
// chunk between its format and its data. The 24- and 32-bit files hold the
// same sound, of which the 16-bit file is a dithered copy.
TEST(WaveFile, RealFilesOfEveryWidthGiveTheSameSound)
{
    // Keyed by bit width, with everything brought to 16-bit scale so that the widths can be
    // compared.
    std::map<int, std::vector<int16_t>> sounds;
    for (int width : {8, 16, 24, 32}) {
        std::string path = kAudioData + "pluck-pcm" + std::to_string(width) + ".wav";
        std::string file = zeph_test::ReadFile(path);
        // A file that is absent or empty fails the test here; it is not skipped.
        ASSERT_FALSE(file.empty()) << path;
        WaveSound sound;
        ASSERT_TRUE(Parse(file, sound)) << path;
        EXPECT_EQ(sound.channels, 2u);
        EXPECT_EQ(sound.sample_rate, 11025u);
        // Bytes / bytes per sample / 2 channels gives frames, which must agree at every width.
        EXPECT_EQ(sound.size / sound.sample_bytes / 2, 3307u) << path;

        std::vector<int16_t> scratch;
        unsigned int bytes = 0, bits = 0;
        const void* p = QM::WaveSamplesForUpload(sound, scratch, bytes, bits);
        // The samples are copied out because p may point into file or scratch, and both end with
        // this pass of the loop.
        std::vector<int16_t>& samples = sounds[width];
        if (bits == 8) {
            // 8-bit WAVE samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            for (unsigned int i = 0; i < bytes; ++i)
                samples.push_back(int16_t((static_cast<const unsigned char*>(p)[i] - 128) * 256));
        } else {
            samples.assign(static_cast<const int16_t*>(p), static_cast<const int16_t*>(p) + bytes / 2);
        }
    }
    EXPECT_EQ(sounds[24], sounds[32]);
    // Largest distance from the 16-bit file at any one sample. The subtraction is done in int, so
    // opposite extremes do not overflow.
    auto worst = [&](int width) {
        int w = 0;
        for (size_t i = 0; i < sounds[16].size(); ++i)
            w = std::max(w, std::abs(sounds[width][i] - sounds[16][i]));
        return w;
    };
    // worst() indexes both vectors up to the 16-bit length, so equal lengths must be established
    // before it is called.
    ASSERT_EQ(sounds[24].size(), sounds[16].size());
    ASSERT_EQ(sounds[8].size(), sounds[16].size());
    EXPECT_LE(worst(24), 8);
    // One 8-bit step is 256 at 16-bit scale, so the bound allows a single step and a little more.
    EXPECT_LE(worst(8), 300);
}

TEST(WaveFile, SystemSoundsRead)
{
    for (const char* name : {"Front_Center.wav", "Noise.wav", "Rear_Right.wav"}) {
        std::string file = zeph_test::ReadFile(std::string("/usr/share/sounds/alsa/") + name);
        ASSERT_FALSE(file.empty()) << name;
        WaveSound sound;
        ASSERT_TRUE(Parse(file, sound)) << name;
        EXPECT_EQ(sound.channels, 1u);
        EXPECT_EQ(sound.sample_rate, 48000u);
        EXPECT_EQ(sound.sample_bytes, 2u);
        // Holds only when data directly follows a 16-byte fmt chunk: 12 + 8 + 16 + 8 = 44. It also
        // shows that the samples are referred to in place.
        EXPECT_EQ(sound.samples, reinterpret_cast<const unsigned char*>(file.data()) + 44);
    }
}
