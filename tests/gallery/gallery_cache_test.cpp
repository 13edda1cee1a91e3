// gallery_cache_test.cpp — pictures kept under the key of everything that decides them: found again only for exactly
// that key, never from a file that is damaged or not ours; failures kept the same way; the oldest dropped first.
#include "gallery/gallery_cache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/cache_files.h"
#include "platform/png_image.h"
#include "render/render_job.h"
#include "support/file_scratch_test.h"
#include "support/harness.h"

namespace {

// Stores pictures and failures through the real cache code and looks them up again, with the cache
// folder moved into a scratch folder. A test builds a key from a texture text and a renderer
// stamp, and PathOf turns that key into the file it then damages, replaces or back-dates before
// the next lookup. Tests change process-wide settings (two environment variables and the size
// cap), so TearDown resets them.
class GalleryCacheTest : public FileScratchTest {
protected:
    void SetUp() override {
        FileScratchTest::SetUp();
        const char* home = std::getenv("HOME");
        home_ = home ? home : "";
        setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", home_.c_str(), 1);
        GalleryCacheCapBytes = 64ull * 1024 * 1024;
        FileScratchTest::TearDown();
    }
    static RgbImage Picture(uint8_t seed) {
        RgbImage image;
        image.Width = image.Height = GalleryPictureSize;
        // Bytes wrap at 256. Seeds 1 and 2 differ by one at each position, so two pictures mixed
        // up cannot compare equal.
        for (int i = 0; i < GalleryPictureSize * GalleryPictureSize * 3; ++i)
            image.Pixels.push_back(static_cast<uint8_t>(seed + i * 13));
        return image;
    }
    static std::string PathOf(const std::string& key) { return GalleryCacheFolder() + "/" + PictureFileName(key); }
    std::string home_;
};

TEST_F(GalleryCacheTest, KeysNameEverythingThatDecidesThePicture) {
    const std::string key = PictureKey("#declare A = texture {}", "povray 1");
    EXPECT_EQ(GalleryCacheFolder(), folder_ + "/cache/velmora");
    EXPECT_NE(key, PictureKey("#declare A = texture { }", "povray 1")) << "the texture";
    EXPECT_NE(key, PictureKey("#declare A = texture {}", "povray 2")) << "the renderer";
    EXPECT_NE(key.find("camera"), std::string::npos) << "the scene";
    EXPECT_NE(key.find(std::to_string(GalleryPictureSize) + "x" + std::to_string(GalleryPictureSize)), std::string::npos);
    EXPECT_NE(PictureFileName(key), PictureFileName(PictureKey("#declare B = texture {}", "povray 1")));
    // Sixteen characters and a four-character extension; a failure's record has .failed in place
    // of that extension.
    EXPECT_EQ(PictureFileName(key).size(), 16u + 4u);
}

TEST_F(GalleryCacheTest, APictureComesBackForItsKeyOnly) {
    const std::string key = PictureKey("T1", "r"), other = PictureKey("T2", "r");
    RgbImage image;
    std::string reason;
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Miss) << "an empty cache";
    ASSERT_TRUE(StorePicture(key, Picture(1)));
    ASSERT_EQ(LookUpPicture(key, image, reason), CacheLookup::Picture);
    EXPECT_EQ(image.Pixels, Picture(1).Pixels);
    EXPECT_EQ(LookUpPicture(other, image, reason), CacheLookup::Miss);
    // The other key's picture put where the first one's belongs, as a hash collision or a stranger would.
    std::string png;
    // A whole picture of the right size: the key embedded in it is the sole difference, so the
    // lookup has to compare that key and not rely on the file name.
    ASSERT_TRUE(EncodePng(GalleryPictureSize, GalleryPictureSize, Picture(2).Pixels, png, "Velmora key", other));
    WriteText(PathOf(key), png);
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Miss) << "a file holding another key";
}

TEST_F(GalleryCacheTest, ADamagedOrForeignFileIsAMiss) {
    const std::string key = PictureKey("T1", "r");
    ASSERT_TRUE(StorePicture(key, Picture(1)));
    const std::string whole = ReadFileBytes(PathOf(key));
    std::string smaller;
    RgbImage small;
    small.Width = small.Height = 8;
    small.Pixels.assign(8 * 8 * 3, 50);
    // Holds the right key, so the 8 x 8 size alone must make it a miss.
    ASSERT_TRUE(EncodePng(8, 8, small.Pixels, smaller, "Velmora key", key));
    std::string noKey;
    ASSERT_TRUE(EncodePng(GalleryPictureSize, GalleryPictureSize, Picture(1).Pixels, noKey));
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"empty", ""},
        {"not a picture", "hello"},
        {"another size", smaller},
        {"a picture without our key", noKey},
    };
    for (const auto& [name, bytes] : cases) {
        WriteText(PathOf(key), bytes);
        RgbImage image;
        std::string reason;
        EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Miss) << name;
    }
    // mkfifo refuses a path that exists, so the last damaged file goes first. A plain open of a
    // FIFO for reading would wait for a writer and hang the test.
    std::filesystem::remove(PathOf(key));
    mkfifo(PathOf(key).c_str(), 0644);
    RgbImage image;
    std::string reason;
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Miss) << "a FIFO in its place is never opened";
    EXPECT_TRUE(StorePicture(key, Picture(3))) << "and is replaced";
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Picture);
}

TEST_F(GalleryCacheTest, AFailureIsKeptWithItsReason) {
    const std::string key = PictureKey("T1", "r");
    ASSERT_TRUE(StoreFailure(key, "Error"));
    RgbImage image;
    std::string reason;
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Failed);
    EXPECT_EQ(reason, "Error");
    EXPECT_EQ(LookUpPicture(PictureKey("T2", "r"), image, reason), CacheLookup::Miss);
    // A kept failure belongs to one renderer too, so after a change of renderer the same texture
    // gets a new try.
    EXPECT_EQ(LookUpPicture(PictureKey("T1", "another renderer"), image, reason), CacheLookup::Miss);
}

TEST_F(GalleryCacheTest, ACacheThatCannotBeWrittenCostsOnlyTheKeeping) {
    // With a regular file in the way no folder can be made beneath it, whatever the user's rights;
    // taking away write permission would not stop root.
    WriteText("cache", "a file where the cache folder would be");
    const std::string key = PictureKey("T1", "r");
    EXPECT_FALSE(StorePicture(key, Picture(1)));
    EXPECT_FALSE(StoreFailure(key, "Error"));
    RgbImage image;
    std::string reason;
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Miss);
    TrimCache();
    // With neither variable set the folder is the empty string, which has to mean no cache: joined
    // with a slash it would name files at the root.
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    EXPECT_EQ(GalleryCacheFolder(), "");
    EXPECT_FALSE(StorePicture(key, Picture(1)));
    EXPECT_EQ(LookUpPicture(key, image, reason), CacheLookup::Miss);
}

TEST_F(GalleryCacheTest, TheTrimDropsTheLeastRecentlyUsedFirst) {
    const std::string keys[] = {PictureKey("A", "r"), PictureKey("B", "r"), PictureKey("C", "r"), PictureKey("D", "r")};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(StorePicture(keys[i], Picture(static_cast<uint8_t>(i))));
        // Set by hand, one second apart (A at 1000 up to D at 1003), so the order does not hang on
        // how finely the clock or file system tells times apart.
        const timespec times[2] = {{1000 + i, 0}, {1000 + i, 0}};
        utimensat(AT_FDCWD, PathOf(keys[i]).c_str(), times, 0);
    }
    RgbImage image;
    std::string reason;
    ASSERT_EQ(LookUpPicture(keys[0], image, reason), CacheLookup::Picture);  // A is used: it is now the newest
    const uint64_t one = std::filesystem::file_size(PathOf(keys[0]));
    // Room for two files and a half. Of the four kept, two must go: B (1001) and C (1002), the
    // oldest once A's lookup has renewed its time. The half leaves play for small differences in
    // file size.
    GalleryCacheCapBytes = 2 * one + one / 2;
    TrimCache();
    EXPECT_TRUE(std::filesystem::exists(PathOf(keys[0])));
    EXPECT_FALSE(std::filesystem::exists(PathOf(keys[1])));
    EXPECT_FALSE(std::filesystem::exists(PathOf(keys[2])));
    EXPECT_TRUE(std::filesystem::exists(PathOf(keys[3])));
}

}  // namespace
