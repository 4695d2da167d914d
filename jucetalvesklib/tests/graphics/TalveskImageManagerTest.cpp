/*
 * Checks the image manager and its free helper functions against small pictures built in memory
 * and written to a temporary folder. The helpers at the top build PNG, JPEG and strip bundle bytes
 * whose layout is known to the byte, so a test can damage one chosen field and expect one precise
 * outcome. The fixture gives each test a new manager singleton. Most tests then write files, ask
 * the manager for an image, a size or a path, and count log messages or change the files behind
 * its back to tell a kept answer from a fresh read. The last test stands outside the fixture
 * because it has to load a picture before JUCE is initialised.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Encodes a picture of one colour with JUCE's own PNG writer. Tests below rely on how a PNG ends:
// a 12-byte end chunk, preceded by the 4-byte checksum of the pixel data.
std::string PngBytes(int inWidth, int inHeight, juce::Colour inColour)
{
    juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
    image.clear(image.getBounds(), inColour);
    juce::MemoryOutputStream stream;
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

// Appends the lowest byte first, as the strip bundle stores its numbers: 20 becomes 14 00 00 00.
void PutLE32(std::string& ioBytes, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        ioBytes.push_back(static_cast<char>((inValue >> (8 * i)) & 0xFF));
}

// Appends the high byte first, as JPEG segments store lengths and sizes: 640 becomes 02 80.
void PutBE16(std::string& ioBytes, int inValue)
{
    ioBytes.push_back(static_cast<char>((inValue >> 8) & 0xFF));
    ioBytes.push_back(static_cast<char>(inValue & 0xFF));
}

// Entry i is a 4 x 3 PNG whose red channel is 10 * (i + 1).
juce::Colour EntryColour(uint32_t inEntry)
{
    // Starts at 10 rather than 0, so entry 0 can't be mistaken for blank pixels. The value fits
    // the byte up to entry 24 (250); entry 25 would wrap to 4.
    return juce::Colour(static_cast<juce::uint8>(10 * (inEntry + 1)), 0, 0);
}

// Builds a whole bundle: a 20-byte header (the magic, then four little-endian numbers, of which
// the last three are the entry count, the width and the height), a table with one 4-byte offset
// per entry, then the PNGs one after the other. Tests patch bytes by position, so a change to this
// layout must be followed there.
std::string StripBundle(uint32_t inCount)
{
    std::vector<std::string> entries;
    for (uint32_t i = 0; i < inCount; ++i)
        entries.push_back(PngBytes(4, 3, EntryColour(i)));
    std::string bytes = "ASTR";
    PutLE32(bytes, 0);
    PutLE32(bytes, inCount);
    PutLE32(bytes, 4);
    PutLE32(bytes, 3);
    // Offsets count from the start of the file, so the first PNG follows the table: with 10
    // entries it starts at 20 + 4 * 10 = 60.
    uint32_t offset = 20 + 4 * inCount;
    for (const std::string& entry : entries)
    {
        PutLE32(bytes, offset);
        offset += static_cast<uint32_t>(entry.size());
    }
    for (const std::string& entry : entries)
        bytes += entry;
    return bytes;
}

// SOI, APP0, DQT, then SOF0 (or SOF0 out of reach when inSofOutside).
std::string JpegHeader(int inWidth, int inHeight, bool inSofOutside)
{
    std::string bytes("\xFF\xD8", 2);
    bytes += std::string("\xFF\xE0", 2);
    // A segment's length counts its own two bytes: 2 + 14 bytes of payload = 16.
    PutBE16(bytes, 16);
    bytes += std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    bytes += std::string("\xFF\xDB", 2);
    // The true length is 2 + 4 = 6. With 4000 the next segment would start far beyond the 49 bytes
    // built here, so a walk from segment to segment leaves the data before it meets the frame
    // header.
    PutBE16(bytes, inSofOutside ? 4000 : 6);
    bytes += std::string(4, '\x01');
    bytes += std::string("\xFF\xC0", 2);
    PutBE16(bytes, 17);
    bytes.push_back(8);
    // The frame header stores the height before the width. Swapping these two lines would turn 640
    // x 480 into 480 x 640.
    PutBE16(bytes, inHeight);
    PutBE16(bytes, inWidth);
    bytes += std::string(12, '\0');
    return bytes;
}

// Holds what the tests share: a running toolkit, a temporary folder and the manager. GoogleTest
// builds a new fixture object for each test, so files don't carry over from one test to the next.
class ImageManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Another test in the same process may have left a manager with cached images, constants
        // or a display size; killing it first makes GetInstance build a new one.
        TalveskImageManager::Kill();
        mImages = TalveskImageManager::GetInstance();
    }
    // Runs before the fixture's members are destroyed, so the manager lets go of its images while
    // JUCE is still up.
    void TearDown() override { TalveskImageManager::Kill(); }

    std::string Write(const std::string& inRelative, const std::string& inBytes)
    {
        return mDir.WriteFile(inRelative, inBytes).string();
    }
    std::string PathOf(const std::string& inRelative) const
    {
        return (mDir.Path() / inRelative).string();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-images"};
    // Not owned: it points at the singleton and dangles after Kill, so a test that kills the
    // manager must fetch it again.
    TalveskImageManager* mImages = nullptr;
};

// The GIF and JPEG samples end soon after their headers and hold no pixel data, so a size can be
// found for them only without decoding. The SVG states a width and a height but still yields no
// size.
TEST_F(ImageManagerTest, DimensionsFromHeaders)
{
    std::string gif = "GIF89a";
    gif += std::string("\x2C\x01\xC8\x00", 4); // 300 x 200, little-endian
    gif += std::string(14, '\0');
    struct Case
    {
        std::string mName;
        std::string mBytes;
        bool mHasSize;
        int mWidth;
        int mHeight;
    };
    const Case cases[] = {
        {"a.png", PngBytes(300, 200, juce::Colours::red), true, 300, 200},
        {"a.gif", gif, true, 300, 200},
        {"a.jpg", JpegHeader(640, 480, false), true, 640, 480},
        {"far.jpg", JpegHeader(640, 480, true), false, 0, 0},
        {"a.astr", StripBundle(2), true, 4, 3},
        {"short.png", std::string(20, '\x89'), false, 0, 0},
        {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>",
         false, 0, 0},
        {"noise.bin", std::string(64, 'x'), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        const auto size = ReadImageDimensions(juce::File(Write(c.mName, c.mBytes)));
        // Fatal on a mismatch, so the block below runs only for cases that expect a size.
        ASSERT_EQ(size.has_value(), c.mHasSize) << c.mName;
        if (size)
        {
            EXPECT_EQ(size->first, c.mWidth) << c.mName;
            EXPECT_EQ(size->second, c.mHeight) << c.mName;
        }
    }
    // A start-of-frame marker C8 is not one: the walk goes on to the next segment.
    std::string jpeg = JpegHeader(33, 22, false);
    // The frame marker sits at byte 28. Once its second byte is C8, the walk skips the segment by
    // its length, 30 + 17 = 47, and finds just two zero bytes there, so no size comes back.
    jpeg[jpeg.find("\xFF\xC0") + 1] = '\xC8';
    EXPECT_FALSE(ReadImageDimensions(juce::File(Write("c8.jpg", jpeg))));
}

TEST_F(ImageManagerTest, StripBundleEntriesAndRefusals)
{
    const std::string bundle = Write("images/.astr", StripBundle(10));
    ::Talvesk::Test::LogCapture log;
    // The first, a middle and the last of the ten entries; their red values are 10, 50 and 100.
    for (uint32_t entry : {0u, 4u, 9u})
    {
        const juce::Image image = ReadImageFromStripFile(juce::File(bundle), entry);
        ASSERT_TRUE(image.isValid()) << entry;
        EXPECT_EQ(image.getWidth(), 4);
        EXPECT_EQ(image.getPixelAt(1, 1).getRed(), EntryColour(entry).getRed());
    }
    // Entries count from 0, so 10 is the first index outside a bundle of ten.
    EXPECT_FALSE(ReadImageFromStripFile(juce::File(bundle), 10).isValid());
    EXPECT_EQ(log.Matching("Trying to read bad strip index 10 in file '" + bundle +
                           "' containing 10 images.")
                  .size(),
              1u);
    // The largest 32-bit index. Worked out in 32 bits, its table position 20 + 4 * entry would
    // wrap round to 16, inside the header, so the index has to be compared with the count before
    // any such sum.
    EXPECT_FALSE(ReadImageFromStripFile(juce::File(bundle), 4294967295u).isValid());
    EXPECT_EQ(log.Matching("Trying to read bad strip index 4294967295 in file").size(), 1u);

    // Counts and offsets from the file are checked against its size.
    std::string lyingCount = StripBundle(2);
    // Bytes 8 to 11 hold the count. Entry 5 passes a check against the claimed 1000, but a table
    // of that length would end at 20 + 4000 = 4020, beyond the end of this small file.
    lyingCount[8] = '\xE8';
    lyingCount[9] = '\x03'; // 1000 entries claimed
    std::string lyingOffset = StripBundle(2);
    // Bytes 24 to 27 are the table's slot for entry 1 (20 + 4 * 1). The patch makes its offset
    // 0x7F7F = 32639, past the end of the file.
    lyingOffset[24] = '\x7F';
    lyingOffset[25] = '\x7F';
    struct Case
    {
        std::string mName;
        std::string mBytes;
        uint32_t mEntry;
        // Tells a bundle that is cut or lies about itself, which is logged as truncated, from a
        // file without the bundle's magic, which is refused with no message about strips.
        bool mLogsTruncated;
    };
    const Case cases[] = {
        {"t1.astr", "ASTR\0\0\0\0\x05", 0, true},
        {"t2.astr", "AST", 0, true},
        {"t3.astr", lyingCount, 5, true},
        {"t4.astr", lyingOffset, 1, true},
        {"magic.astr", "PNGX" + StripBundle(2).substr(4), 0, false},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture caseLog;
        const std::string file = Write(c.mName, c.mBytes);
        EXPECT_FALSE(ReadImageFromStripFile(juce::File(file), c.mEntry).isValid()) << c.mName;
        EXPECT_EQ(caseLog.Matching("Failed to read image strip file '" + file +
                                   "': truncated header")
                      .size(),
                  c.mLogsTruncated ? 1u : 0u)
            << c.mName;
        if (!c.mLogsTruncated)
        {
            EXPECT_TRUE(caseLog.Matching("strip").empty()) << c.mName;
        }
    }
}

TEST_F(ImageManagerTest, StripFramesFromTheBundleOrNumberedFiles)
{
    Write("bundled/.astr", StripBundle(10));
    // Blue and 8 x 8, unlike any frame, so a test that got the base picture instead of a frame
    // would fail on colour or size.
    Write("bundled/knob.png", PngBytes(8, 8, juce::Colours::blue));
    const std::string numbered = PathOf("numbered/knob.png");
    Write("numbered/knob.png", PngBytes(8, 8, juce::Colours::blue));
    Write("numbered/knob3.png", PngBytes(5, 6, juce::Colour(0xFF030303u)));

    // Frame 3 is entry 2 of the folder's bundle, else the file knob3.png.
    const juce::Image bundled = mImages->LoadImage(PathOf("bundled/knob.png") + "[3]");
    ASSERT_TRUE(bundled.isValid());
    EXPECT_EQ(bundled.getPixelAt(0, 0).getRed(), EntryColour(2).getRed());
    const juce::Image frame = mImages->LoadImage(numbered + "[3]");
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.getWidth(), 5);
    // Compares addresses: the second call returns a reference to the same stored image, not to a
    // newly loaded one.
    EXPECT_EQ(&mImages->GetImageFromStrip(numbered, 3), &mImages->GetImageFromStrip(numbered, 3));
    // No bundle exists in this folder: the function names the place where one would be. A path
    // that already ends in .astr comes back unchanged.
    EXPECT_EQ(mImages->GetStripFilePath(numbered), PathOf("numbered/") + ".astr");
    EXPECT_EQ(mImages->GetStripFilePath(PathOf("x.astr")), PathOf("x.astr"));

    int32_t width = 0;
    int32_t height = 0;
    // 4 x 3 is the size of the bundle's entries; the 8 x 8 of knob.png itself must not be
    // reported.
    ASSERT_TRUE(mImages->GetStripFrameSize(PathOf("bundled/knob.png"), 7, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    ASSERT_TRUE(mImages->GetStripFrameSize(numbered, 3, width, height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 6);

    ::Talvesk::Test::LogCapture log;
    // Two malformed suffixes with a message each: brackets around something that is no number, and
    // a closing bracket without an opening one.
    EXPECT_FALSE(mImages->LoadImage(numbered + "[x]").isValid());
    EXPECT_EQ(log.Matching("[TalveskImageManager] Cannot load specific image from strip file "
                           "defined as " +
                           numbered + "[x]")
                  .size(),
              1u);
    EXPECT_FALSE(mImages->LoadImage(numbered + "]").isValid());
    EXPECT_EQ(log.Matching("defined as \"" + numbered + "]\" : missing [ ").size(), 1u);
    const std::string bundledKey = PathOf("bundled/knob.png");
    // Frames count from 1 and entries from 0, so frame 0 asks for entry -1, which is 4294967295 as
    // an unsigned number and is refused as out of range. Frame 11 asks for entry 10, one past the
    // end, and frame 10 below is the last that exists.
    EXPECT_FALSE(mImages->GetImageFromStrip(bundledKey, 0).isValid());
    EXPECT_EQ(log.Matching("Trying to read bad strip index 4294967295").size(), 1u);
    EXPECT_FALSE(mImages->GetImageFromStrip(bundledKey, 11).isValid());
    EXPECT_EQ(log.Matching("Trying to read bad strip index 10 in file").size(), 1u);
    EXPECT_EQ(log.Matching("image was not found : " + PathOf("bundled/") + ".astr(" + bundledKey +
                           ")")
                  .size(),
              2u);
    EXPECT_TRUE(mImages->GetImageFromStrip(bundledKey, 10).isValid());
    // With no bundle in the folder, frame 4 means the file knob4.png, and the message names that
    // file.
    EXPECT_FALSE(mImages->GetImageFromStrip(numbered, 4).isValid());
    EXPECT_EQ(log.Matching("image was not found : " + PathOf("numbered/knob4.png")).size(), 1u);
}

// Each knob of a page asks its strip's frame size: the header is read once, and again only after
// a reset, a release or a forgotten image, or for another display size.
TEST_F(ImageManagerTest, StripFrameSizesAreReadOnce)
{
    Write("small/knob1.png", PngBytes(5, 6, juce::Colours::red));
    Write("large/knob1.png", PngBytes(9, 11, juce::Colours::red));
    mImages->SetSize("small");
    const std::string sized = PathOf("__SIZE__/knob.png");
    int32_t width = 0;
    int32_t height = 0;
    // Clears both numbers before asking, so a value left from the previous call can't pass for a
    // new answer.
    const auto sizeNow = [&]
    {
        width = height = 0;
        return mImages->GetStripFrameSize(sized, 1, width, height);
    };
    ASSERT_TRUE(sizeNow());
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 6);

    // The file gone, the size found stays; another display size names another file.
    std::filesystem::remove(PathOf("small/knob1.png"));
    ASSERT_TRUE(sizeNow());
    EXPECT_EQ(height, 6);
    mImages->SetSize("large");
    ASSERT_TRUE(sizeNow());
    EXPECT_EQ(width, 9);
    // small/knob1.png is still gone, so this answer can only come from memory: changing the
    // display size keeps the frame sizes already found for the other one.
    mImages->SetSize("small");
    ASSERT_TRUE(sizeNow());
    EXPECT_EQ(width, 5);

    struct Case
    {
        const char* mWhat;
        std::function<void()> mDrop;
    };
    // Three ways to drop a found size. ForgetImage is given the frame's own file name, knob1.png,
    // not the strip name knob.png that was asked for.
    const Case cases[] = {
        {"reset", [&] { mImages->Reset(); }},
        {"release", [&] { mImages->ReleaseImages(); }},
        {"forgotten", [&] { mImages->ForgetImage("knob1.png"); }},
    };
    for (const Case& dropped : cases)
    {
        SCOPED_TRACE(dropped.mWhat);
        // Each round puts the file back, has its size remembered, deletes it and then drops the
        // memory. A size found after that would mean the drop had left it in place.
        Write("small/knob1.png", PngBytes(5, 6, juce::Colours::red));
        mImages->SetSize("small");
        ASSERT_TRUE(sizeNow());
        std::filesystem::remove(PathOf("small/knob1.png"));
        dropped.mDrop();
        // Set again so that the name points at the small folder whichever of the three calls came
        // before.
        mImages->SetSize("small");
        EXPECT_FALSE(sizeNow());
    }

    // A size not found is looked for again once the file is there.
    EXPECT_FALSE(sizeNow());
    // The size differs from the earlier 5 x 6, so a remembered answer would show as a wrong width.
    Write("small/knob1.png", PngBytes(4, 3, juce::Colours::red));
    ASSERT_TRUE(sizeNow());
    EXPECT_EQ(width, 4);
}

TEST_F(ImageManagerTest, CacheSizesAndReloads)
{
    Write("small/bg.png", PngBytes(10, 20, juce::Colours::red));
    Write("large/bg.png", PngBytes(30, 40, juce::Colours::red));
    Write("fixed.png", PngBytes(7, 7, juce::Colours::green));
    mImages->SetConstant("ROOT", mDir.Path().string());
    mImages->SetSize("small");
    const std::string sized = PathOf("__SIZE__/bg.png");
    const std::string fixed = PathOf("fixed.png");

    EXPECT_FALSE(mImages->GetImage(sized).isValid()); // never loads
    // Loads the file and stores the image under the name as given, with __SIZE__ still in it;
    // GetImage then finds it.
    mImages->ReloadImage(sized);
    mImages->ReloadImage(fixed);
    EXPECT_EQ(mImages->GetImage(sized).getWidth(), 10);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(mImages->GetImageSize(sized, width, height, true));
    EXPECT_EQ(height, 20);

    // A juce::Image shares its pixel data when copied and compares equal only to an image with the
    // same data. This copy lets the check after the size change tell a kept image from an
    // identical one loaded again.
    const juce::Image fixedBefore = mImages->GetImage(fixed);
    mImages->SetSize("small");
    EXPECT_EQ(mImages->GetImage(sized).getWidth(), 10);
    // GetImage doesn't load by itself, so the new width below shows that SetSize reloaded the
    // cached image whose name contains __SIZE__. The picture at a fixed path is left alone.
    mImages->SetSize("large");
    EXPECT_EQ(mImages->GetCurrentSize(), "large");
    EXPECT_EQ(mImages->GetImage(sized).getWidth(), 30);
    ASSERT_TRUE(mImages->GetImageSize(sized, width, height, true));
    EXPECT_EQ(height, 40);
    EXPECT_TRUE(mImages->GetImage(fixed) == fixedBefore);

    // Header size without the cache, and an entry made by the size request alone.
    const std::string other = Write("other.png", PngBytes(3, 9, juce::Colours::red));
    ASSERT_TRUE(mImages->GetImageSize(other, width, height, false));
    EXPECT_EQ(width, 3);
    // The two entries are bg.png and fixed.png: the display size change replaced an image without
    // adding an entry, and the size request with false as its last argument stored nothing.
    EXPECT_EQ(mImages->GetCachedImageCount(), 2u);
    ASSERT_TRUE(mImages->GetImageSize(other, width, height, true));
    EXPECT_EQ(mImages->GetCachedImageCount(), 3u);

    // Every entry with the same file name goes.
    Write("a/knob.png", PngBytes(2, 2, juce::Colours::red));
    Write("b/knob.png", PngBytes(2, 2, juce::Colours::red));
    mImages->ReloadImage(PathOf("a/knob.png"));
    mImages->ReloadImage(PathOf("b/knob.png"));
    EXPECT_EQ(mImages->GetCachedImageCount(), 5u);
    // Only the part after the last separator counts, backslashes included, so the entries from
    // folders a and b both go: 5 - 2 = 3.
    mImages->ForgetImage("c:\\elsewhere\\knob.png");
    EXPECT_EQ(mImages->GetCachedImageCount(), 3u);
    EXPECT_FALSE(mImages->GetImage(PathOf("a/knob.png")).isValid());

    mImages->Reset();
    EXPECT_EQ(mImages->GetCachedImageCount(), 0u);
    EXPECT_EQ(mImages->GetLoadTime(), 0);
}

TEST_F(ImageManagerTest, SvgDrawingsLoadOnce)
{
    const std::string good = Write(
        "icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>");
    juce::Drawable* drawable = mImages->GetDrawable(good);
    ASSERT_NE(drawable, nullptr);
    // The same pointer comes back because the manager keeps the drawing and owns it; callers must
    // not delete it.
    EXPECT_EQ(mImages->GetDrawable(good), drawable);

    // Well-formed XML, but its root is no svg element, so no drawing can be made from it.
    const std::string bad = Write("bad.svg", "<html/>");
    EXPECT_EQ(mImages->GetDrawable(bad), nullptr);
    // The failure is remembered: a repaired file is not read again.
    Write("bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>");
    EXPECT_EQ(mImages->GetDrawable(bad), nullptr);
}

TEST_F(ImageManagerTest, CaseCheckNamesTheFileMeant)
{
    // Both the folder and the file differ in case from the path asked for, which lets the test see
    // which part is reported. It needs a file system that tells case apart.
    Write("Images/Knob.png", PngBytes(2, 2, juce::Colours::red));
    const std::string written = PathOf("images/knob.png");
    std::string full;
    // Off: the wrong case is just a missing file.
    EXPECT_FALSE(mImages->FindImageFile(written, full, false, false));

    mImages->SetCaseCheckEnabled(true);
    const auto message = [&](const std::string& inPath)
    {
        try
        {
            mImages->Check(inPath);
        }
        catch (const CException& e)
        {
            const std::string text = e.what();
            return text.substr(0, text.rfind('('));
        }
        return std::string("<none>");
    };
    const std::string root = std::filesystem::path(mDir.Path()).generic_string();
    {
        ::Talvesk::Test::LogCapture log;
        // The path is walked from the top and the first wrong part is reported: the folder is
        // named here, though knob.png has the wrong case too.
        EXPECT_EQ(message(written), "Path " + root + "/images doesn't have the right case: "
                                                     "expected " +
                                        root + "/Images");
        EXPECT_EQ(log.Matching("doesn't have the right case").size(), 1u);
    }
    EXPECT_EQ(message(PathOf("Images/knob.png")),
              "Path " + root + "/Images/knob.png doesn't have the right case: expected " + root +
                  "/Images/Knob.png");
    // Nothing in the folder matches even with case ignored, so no other spelling can be suggested
    // and the message is a different one.
    EXPECT_EQ(message(PathOf("Images/none.png")),
              "Internal error: path doesn't exist: " + root + "/Images/none.png");

    // A path that passed is walked once until a reset.
    const std::string right = PathOf("Images/Knob.png");
    EXPECT_TRUE(mImages->FindImageFile(right, full, false, false));
    EXPECT_EQ(full, right);
    // The path that just passed now has the wrong case on disk. Check still accepts it from
    // memory, and the reset that follows makes it look again.
    std::filesystem::rename(right, PathOf("Images/KNOB.png"));
    EXPECT_EQ(message(right), "<none>");
    mImages->Reset();
    EXPECT_NE(message(right), "<none>");
    mImages->SetCaseCheckEnabled(false);
    EXPECT_EQ(message(written), "<none>");
}

TEST_F(ImageManagerTest, FindsImagesBelowTheResources)
{
    Write("res/pics/knob.png", PngBytes(2, 2, juce::Colours::red));
    Write("res/pics/slider1.png", PngBytes(2, 2, juce::Colours::red));
    Write("res/pics/.astr", StripBundle(2));
    Resources::GetInstance()->SetResourcesFolder(PathOf("res"));
    const std::string folder = PathOf("res/");
    std::string full;
    // FindImageFile keeps the frame suffix in the path it returns, whereas GetImageFullPath,
    // tested further down, strips it.
    EXPECT_TRUE(mImages->FindImageFile("pics/knob.png[2]", full, false, false));
    EXPECT_EQ(full, folder + "pics/knob.png[2]");
    // There is no slider.png. With the strip argument true, its first numbered frame slider1.png
    // is enough. The folder's bundle alone isn't: none.png stands beside the same .astr and is not
    // found.
    EXPECT_TRUE(mImages->FindImageFile("pics/slider.png", full, true, false));
    EXPECT_EQ(full, folder + "pics/slider.png");
    EXPECT_TRUE(mImages->FindImageFile("pics/.astr", full, true, false));
    EXPECT_FALSE(mImages->FindImageFile("pics/none.png", full, true, false));
    EXPECT_EQ(mImages->GetImageFullPath("pics/knob.png[2]"), folder + "pics/knob.png");
    // Finding a name, or asking for its full path, puts nothing in the cache.
    EXPECT_EQ(mImages->GetImage("pics/knob.png").isValid(), false);
    mImages->ReloadImage("pics/knob.png");
    EXPECT_EQ(mImages->GetImage("pics/knob.png").getWidth(), 2);
    EXPECT_TRUE(mImages->LoadImage("pics/knob.png[2]").isValid());

    // The shared folder: "<resources>/../Shared" when it exists, else the data folder's, else
    // the one beside the resources.
    mImages->InitSharedFolder();
    // No Shared folder exists yet. The two possible answers name the same place but are spelled
    // differently, so the "/../" in the later one shows that the folder beside the resources was
    // found there.
    EXPECT_EQ(mImages->GetSharedFolder(), PathOf("Shared"));
    std::filesystem::create_directories(PathOf("Shared"));
    mImages->InitSharedFolder();
    EXPECT_EQ(mImages->GetSharedFolder(), PathOf("res") + "/../Shared");
    Write("Shared/logo.png", PngBytes(6, 1, juce::Colours::red));
    mImages->ReloadImage("__SHARED__/logo.png");
    EXPECT_EQ(mImages->GetImage("__SHARED__/logo.png").getWidth(), 6);
}

// A name is looked for once and its place kept (a page of knobs names one strip a thousand
// times), until what decides the place changes: each row changes one thing and the name must
// then resolve anew. A missing name is looked for again each time.
TEST_F(ImageManagerTest, FoundPlacesFollowWhatDecidesThem)
{
    // One row per thing that can make a kept place stale. mBefore and mAfter are where the name
    // must lead before and after mChange runs.
    struct Case
    {
        const char* mWhat;
        const char* mName;
        std::function<void()> mChange;
        const char* mBefore; // file below the temporary folder, "" when not found
        const char* mAfter;
    };
    const std::vector<Case> cases = {
        {"the resources folder moves", "pics/k.png",
         [this] { Resources::GetInstance()->SetResourcesFolder(PathOf("b")); },
         "a/pics/k.png", "b/pics/k.png"},
        {"a path constant changes", "__SHARED__/pics/k.png",
         [this] { mImages->SetConstant("__SHARED__", PathOf("b")); },
         "a/pics/k.png", "b/pics/k.png"},
        {"the display size changes", "__SIZE__/k.png",
         [this] { mImages->SetSize("pics"); }, "a/small/k.png",
         "a/pics/k.png"},
        {"a found file goes and is forgotten", "pics/k.png",
         [this]
         {
             // The file goes first and the kept place is dropped after it. In the opposite order,
             // a lookup in between could find and keep the place again.
             std::filesystem::remove(PathOf("a/pics/k.png"));
             mImages->ForgetImage("pics/k.png");
         },
         "a/pics/k.png", ""},
        {"a found file goes and the images are reset", "pics/k.png",
         [this]
         {
             std::filesystem::remove(PathOf("a/pics/k.png"));
             mImages->Reset();
         },
         "a/pics/k.png", ""},
        {"a missing file comes", "pics/new.png",
         [this] { Write("a/pics/new.png", PngBytes(1, 1, juce::Colours::red)); },
         "", "a/pics/new.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Each row starts with a new manager, so places kept by the row before can't answer for
        // this one.
        TalveskImageManager::Kill();
        mImages = TalveskImageManager::GetInstance();
        // Written again for each row because some rows delete a/pics/k.png. new.png is removed
        // below for the opposite reason; removing a file that isn't there is no error.
        for (const char* file : {"a/pics/k.png", "b/pics/k.png", "a/small/k.png"})
            Write(file, PngBytes(3, 2, juce::Colours::red));
        std::filesystem::remove(PathOf("a/pics/new.png"));
        Resources::GetInstance()->SetResourcesFolder(PathOf("a"));
        mImages->SetConstant("__SHARED__", PathOf("a"));
        mImages->SetSize("small");
        // Makes paths comparable as text: "/../" is folded away and separators become forward
        // slashes.
        const auto normal = [](const std::string& inPath)
        { return std::filesystem::path(inPath).lexically_normal().generic_string(); };
        const auto expectPlace = [&](const char* inFile)
        {
            const bool found = *inFile != '\0';
            // A name that is itself a file must be found whether or not it is asked for as a
            // strip, and a missing one in neither case.
            for (bool strip : {false, true})
            {
                std::string full;
                EXPECT_EQ(mImages->FindImageFile(c.mName, full, strip, false), found) << strip;
                // The answer is the folder followed by the name as written.
                if (found && std::string(c.mName).find("__") == std::string::npos)
                {
                    EXPECT_EQ(normal(full), normal(PathOf(inFile))) << strip;
                }
            }
            if (found)
            {
                // For names with a placeholder this is the check that tells the folders apart,
                // since the comparison above is skipped for them.
                EXPECT_EQ(normal(mImages->GetImageFullPath(c.mName)), normal(PathOf(inFile)));
            }
        };
        expectPlace(c.mBefore);
        expectPlace(c.mBefore); // the kept answer is the same
        c.mChange();
        expectPlace(c.mAfter);
        // Loading has to follow the new place too: an image must come back exactly when the row
        // expects a file.
        EXPECT_EQ(mImages->LoadImage(c.mName).isValid(), *c.mAfter != '\0');
    }
}

TEST_F(ImageManagerTest, FullPathsAndTransparency)
{
    const std::string file = Write("res/pics/a.png", PngBytes(2, 2, juce::Colours::red));
    EXPECT_EQ(mImages->GetImageFullPath(file + "[4]"), file);
    // A name that leads nowhere comes back as it was given, not empty.
    EXPECT_EQ(mImages->GetImageFullPath("no/such/file.png"), "no/such/file.png");
    mImages->SetConstant("__SHARED__", mDir.Path().string() + "/res");
    EXPECT_EQ(mImages->GetImageFullPath("__SHARED__/pics/a.png"), file);

    // A null image counts as fully transparent.
    EXPECT_TRUE(IsImageFullyTransparent(juce::Image()));
    juce::Image clear(juce::Image::ARGB, 3, 3, true);
    EXPECT_TRUE(IsImageFullyTransparent(clear));
    // The hardest case for a scan: the lowest alpha above zero, 1 of 255, in the very last pixel
    // of the picture.
    clear.setPixelAt(2, 2, juce::Colour(0x01000000u));
    EXPECT_FALSE(IsImageFullyTransparent(clear));
}

// A picture that is there but cannot be used shows as a placeholder of its declared size, said
// once in the log until the next reset; a file that is no picture at all draws nothing (said
// once too), and a missing one stays null as before.
TEST_F(ImageManagerTest, DamagedPicturesBecomeAPlaceholderLoggedOnce)
{
    const std::string whole = PngBytes(12, 9, juce::Colours::blue);
    using ::Talvesk::Test::FileKind;
    struct Case
    {
        const char* mName;
        std::string mBytes;
        FileKind mKind;
        int mWidth; // of the placeholder, 0 for none
    };
    // In a PNG the last 12 bytes are the end chunk and the 4 before them the checksum of the pixel
    // data, so size - 14 is the third checksum byte. The header stays whole and the declared size
    // can still be read.
    std::string flipped = whole;
    // A bit of the pixel data's checksum, just before the end marker.
    flipped[whole.size() - 14] = static_cast<char>(flipped[whole.size() - 14] ^ 0x10);
    // The widths show three outcomes: 12 where the header could still be read, 16 for things that
    // are no regular file and so declare no size, and 0 where a regular file holds no picture
    // header at all.
    const Case cases[] = {
        {"cut.png", whole.substr(0, whole.size() / 2), FileKind::eRegular, 12},
        {"flipped.png", flipped, FileKind::eRegular, 12},
        {"empty.png", "", FileKind::eRegular, 0},
        {"garbage.png", ::Talvesk::Test::GarbageBytes(), FileKind::eRegular, 0},
        {"folder.png", "", FileKind::eDirectory, 16},
        {"fifo.png", "", FileKind::eFifo, 16},
        {"zero.png", "", FileKind::eLinkToZero, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ::Talvesk::Test::LogCapture log;
        const std::string path = PathOf(c.mName);
        ::Talvesk::Test::MakeFileOfKind(path, c.mKind, c.mBytes);
        const juce::Image first = mImages->LoadImage(path);
        ASSERT_EQ(first.isValid(), c.mWidth != 0);
        if (c.mWidth != 0)
        {
            EXPECT_EQ(first.getWidth(), c.mWidth);
        }
        // Equality of juce::Image means shared pixel data, so the second load returned the stored
        // placeholder. Two null images are equal as well, which covers the rows without one.
        EXPECT_TRUE(mImages->LoadImage(path) == first);
        EXPECT_EQ(log.Matching("Picture " + path + " cannot be used (").size(), 1u);
        // The reset also forgets that the file was reported, so the next load logs it a second
        // time.
        mImages->Reset();
        mImages->LoadImage(path);
        EXPECT_EQ(log.Matching("Picture " + path + " cannot be used (").size(), 2u);
    }
    ::Talvesk::Test::LogCapture log;
    EXPECT_FALSE(mImages->LoadImage(PathOf("none.png")).isValid());
    EXPECT_TRUE(log.Matching("cannot be used").empty());
    // The header alone is read for a size: nothing at all from a FIFO or a device.
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(mImages->GetImageSize(PathOf("fifo.png"), width, height, false));
    EXPECT_FALSE(mImages->GetImageSize(PathOf("zero.png"), width, height, false));
    // Half of the file is missing, yet the header at its start still gives 12 x 9.
    EXPECT_TRUE(mImages->GetImageSize(PathOf("cut.png"), width, height, false));
    EXPECT_EQ(width, 12);
}

TEST_F(ImageManagerTest, DamagedStripEntryBecomesAPlaceholder)
{
    std::string bundle = StripBundle(3);
    // Entry 1's pixel data: a flipped bit of its checksum.
    const size_t entry = PngBytes(4, 3, EntryColour(0)).size();
    // 20 + 4 * 3 = 32 is where entry 0 starts, and two entries further is the end of entry 1; 14
    // bytes back lies in its checksum. This counts on the first two PNGs having the same length,
    // as they differ in just one colour value.
    const size_t flipped = 20 + 4 * 3 + 2 * entry - 14;
    bundle[flipped] = static_cast<char>(bundle[flipped] ^ 0x01);
    const std::string folder = PathOf("strip/");
    Write("strip/.astr", bundle);
    ::Talvesk::Test::LogCapture log;
    EXPECT_EQ(mImages->LoadImage(folder + "knob.png[1]").getPixelAt(0, 0).getRed(),
              EntryColour(0).getRed());
    const juce::Image damaged = mImages->LoadImage(folder + "knob.png[2]");
    ASSERT_TRUE(damaged.isValid());
    EXPECT_EQ(damaged.getWidth(), 4);
    EXPECT_EQ(damaged.getHeight(), 3);
    // This function takes the entry index, counted from 0, so 1 is the picture that was asked for
    // as frame 2 above. The damage is logged once for both calls.
    EXPECT_EQ(mImages->LoadImageFromStripFile(folder + ".astr", 1).getWidth(), 4);
    EXPECT_EQ(
        log.Matching("Failed to read image strip file '" + folder + ".astr': entry 1: damaged PNG")
            .size(),
        1u);
    // Damage to one entry doesn't spread: the entry after it still gives its own red, 30.
    EXPECT_EQ(mImages->LoadImage(folder + "knob.png[3]").getPixelAt(0, 0).getRed(),
              EntryColour(2).getRed());
}

// A strip bundle whose table is damaged is read and reported once, however many frames of
// however many strips ask for it; a frame that is not found is tried once.
TEST_F(ImageManagerTest, ADamagedStripTableIsReportedOnce)
{
    const std::string folder = PathOf("cut/");
    // The header takes 20 bytes, so a cut at 16 loses the height and the whole offset table.
    Write("cut/.astr", StripBundle(3).substr(0, 16));
    ::Talvesk::Test::LogCapture log;
    // 3 rounds of 2 strips with 3 frames make 18 requests. Both strips share the folder's bundle,
    // hence one truncation message, and each strip and frame pair is reported as not found in the
    // first round only: 2 * 3 = 6.
    for (int round = 0; round < 3; ++round)
        for (const char* strip : {"knob.png", "led.png"})
            for (int32_t frame = 1; frame <= 3; ++frame)
                EXPECT_FALSE(mImages->GetImageFromStrip(folder + strip, frame).isValid());
    EXPECT_EQ(
        log.Matching("Failed to read image strip file '" + folder + ".astr': truncated header")
            .size(),
        1u);
    EXPECT_EQ(log.Matching("image was not found : " + folder + ".astr").size(), 6u);
    // A reset reads it again.
    mImages->Reset();
    mImages->GetImageFromStrip(folder + "knob.png", 1);
    EXPECT_EQ(log.Matching("truncated header").size(), 2u);
}

// The toolkit's SVG reader decodes the pictures an SVG holds with its own readers: each one is
// checked first, and one that cannot be used is left out of the drawing.
TEST_F(ImageManagerTest, PicturesInsideDrawingsAreCheckedFirst)
{
    const std::string png = PngBytes(6, 4, juce::Colours::green);
    // Packs the picture into the link itself as base64, so no file is read for it.
    const auto embedded = [](const std::string& inBytes)
    {
        return "data:image/png;base64," +
               juce::Base64::toBase64(inBytes.data(), inBytes.size()).toStdString();
    };
    Write("svg/linked.png", png);
    ::Talvesk::Test::MakeFileOfKind(PathOf("svg/fifo.png"), ::Talvesk::Test::FileKind::eFifo, "");
    // The rectangle leaves something to draw when the picture is dropped, so a drawing is expected
    // in each case. The picture sits inside a group, below the top level of the drawing.
    const auto svg = [](const std::string& inLink)
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "width=\"10\" height=\"10\"><rect width=\"2\" height=\"2\"/><g><image width=\"6\" "
               "height=\"4\" xlink:href=\"" +
               inLink + "\"/></g></svg>";
    };
    struct Case
    {
        const char* mName;
        std::string mLink;
        bool mKept;
    };
    // Links are relative to the SVG's own folder. A missing linked picture is logged as unusable,
    // unlike a missing file passed to LoadImage.
    const Case cases[] = {
        {"embedded.svg", embedded(png), true},
        {"cut.svg", embedded(png.substr(0, png.size() / 2)), false},
        {"linked.svg", "linked.png", true},
        {"fifo.svg", "fifo.png", false},
        {"missing.svg", "none.png", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ::Talvesk::Test::LogCapture log;
        juce::Drawable* drawing =
            mImages->GetDrawable(Write(std::string("svg/") + c.mName, svg(c.mLink)));
        ASSERT_NE(drawing, nullptr);
        int images = 0;
        // JUCE drawables are components, so the pictures are counted by walking the children. It
        // is a std::function because the lambda has to call itself.
        std::function<void(juce::Component&)> count = [&](juce::Component& inComponent)
        {
            images += dynamic_cast<juce::DrawableImage*>(&inComponent) != nullptr ? 1 : 0;
            for (juce::Component* child : inComponent.getChildren())
                count(*child);
        };
        count(*drawing);
        EXPECT_EQ(images, c.mKept ? 1 : 0);
        EXPECT_EQ(log.Matching("cannot be used").size(), c.mKept ? 0u : 1u);
    }
    // A drawing that is no file at all: no drawing, and said.
    ::Talvesk::Test::LogCapture log;
    ::Talvesk::Test::MakeFileOfKind(PathOf("svg/pipe.svg"), ::Talvesk::Test::FileKind::eFifo, "");
    EXPECT_EQ(mImages->GetDrawable(PathOf("svg/pipe.svg")), nullptr);
    EXPECT_EQ(log.Matching("drawable image cannot be read").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A picture read before the toolkit is up (no message manager yet) leaves the toolkit's timers
// working once it is: the image cache's timer is not started without it.
TEST(ImageManagerBeforeTheToolkitTest, TimersStillRunOnceTheToolkitIsUp)
{
    // The case exists only while the process has no message manager, so the test is skipped when
    // there already is one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        GTEST_SKIP() << "the toolkit is up already in this process";
    ::Talvesk::Test::TempDir dir("kv-image-before-toolkit");
    const std::string path = dir.WriteFile("knob.png", PngBytes(3, 2, juce::Colours::red)).string();
    TalveskImageManager::Kill();
    EXPECT_EQ(TalveskImageManager::GetInstance()->LoadImage(path).getWidth(), 3);
    // Gone before the toolkit starts, so the timer check below runs without a manager from the
    // earlier phase.
    TalveskImageManager::Kill();

    juce::ScopedJuceInitialiser_GUI toolkit;
    // Declared after the toolkit, so the timer is destroyed while JUCE is still running.
    struct Ticks : juce::Timer
    {
        void timerCallback() override { ++mTicks; }
        int mTicks = 0;
    } timer;
    timer.startTimer(1);
    // JUCE delivers timer callbacks through the message loop, so the loop has to be pumped for a
    // tick to arrive; a plain wait on this thread would see none.
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return timer.mTicks > 0; }))
        << "no timer ran: the toolkit's timer thread never started";
    timer.stopTimer();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
