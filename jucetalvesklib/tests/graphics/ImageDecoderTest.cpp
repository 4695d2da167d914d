// Damaged pictures give no picture and a reason, never a crash or a half-decoded picture; whole
// ones give the pixels the toolkit's own reader gives.
#include "jucetalvesklib/src/graphics/ImageDecoder.h"

#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/SamePixels.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>
#include <zlib.h>

#include <iostream>
#include <string>

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FileKind;
using ::Talvesk::Test::SamePixels;

// A picture whose every pixel differs from its neighbours, alpha included when inAlpha.
juce::Image Pattern(int inWidth, int inHeight, bool inAlpha)
{
    juce::Image image(inAlpha ? juce::Image::ARGB : juce::Image::RGB, inWidth, inHeight, true);
    for (int y = 0; y < inHeight; ++y)
        for (int x = 0; x < inWidth; ++x)
            image.setPixelAt(
                x, y,
                juce::Colour(static_cast<juce::uint8>(x * 7), static_cast<juce::uint8>(y * 11),
                             static_cast<juce::uint8>((x + y) * 5),
                             static_cast<juce::uint8>(inAlpha ? 40 + (x * y) % 216 : 255)));
    return image;
}

std::string Encode(juce::ImageFileFormat& ioFormat, const juce::Image& inImage)
{
    juce::MemoryOutputStream stream;
    EXPECT_TRUE(ioFormat.writeImageToStream(inImage, stream));
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

std::string Png(const juce::Image& inImage)
{
    juce::PNGImageFormat png;
    return Encode(png, inImage);
}

std::string Jpeg(const juce::Image& inImage)
{
    juce::JPEGImageFormat jpeg;
    return Encode(jpeg, inImage);
}

// What the toolkit's own reader makes of whole bytes: the reference for the pixels.
juce::Image ToolkitDecode(const std::string& inBytes)
{
    return juce::ImageFileFormat::loadFrom(inBytes.data(), inBytes.size());
}

DecodedImage Decode(const std::string& inBytes)
{
    return DecodeImageBytes(inBytes.data(), inBytes.size());
}

void PutBE32(std::string& ioBytes, uint32_t inValue)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        ioBytes.push_back(static_cast<char>((inValue >> shift) & 0xFF));
}

// A PNG signature and a header chunk with a right checksum, then a data chunk of noise.
std::string PngHeaderOnly(uint32_t inWidth, uint32_t inHeight)
{
    std::string chunk = "IHDR";
    PutBE32(chunk, inWidth);
    PutBE32(chunk, inHeight);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    std::string bytes("\x89PNG\r\n\x1A\n", 8);
    PutBE32(bytes, 13);
    bytes += chunk;
    PutBE32(bytes, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()),
                                               static_cast<uInt>(chunk.size()))));
    bytes += std::string("\0\0\0\x04IDATnois\0\0\0\0", 16);
    return bytes;
}

class ImageDecoderTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ImageDecoderTest, WholePicturesGiveTheToolkitsPixels)
{
    struct Case
    {
        const char* mName;
        std::string mBytes;
        juce::Image::PixelFormat mFormat;
    };
    const Case cases[] = {
        {"PNG with alpha", Png(Pattern(37, 23, true)), juce::Image::ARGB},
        {"PNG without alpha", Png(Pattern(19, 31, false)), juce::Image::RGB},
        {"JPEG", Jpeg(Pattern(40, 24, false)), juce::Image::RGB},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const DecodedImage decoded = Decode(c.mBytes);
        ASSERT_TRUE(decoded.mImage.isValid()) << decoded.mError;
        EXPECT_EQ(decoded.mError, "");
        EXPECT_EQ(decoded.mImage.getFormat(), c.mFormat);
        EXPECT_EQ(decoded.mDeclaredWidth, decoded.mImage.getWidth());
        EXPECT_EQ(decoded.mDeclaredHeight, decoded.mImage.getHeight());
        EXPECT_TRUE(SamePixels(decoded.mImage, ToolkitDecode(c.mBytes)));
    }
    // The smallest GIF: one transparent pixel, by the toolkit's own GIF reader.
    const std::string gif(
        "GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xFF\xFF\xFF!\xF9\x04\x01\0\0\0\0,\0\0\0\0"
        "\x01\0\x01\0\0\x02\x02\x44\x01\0;",
        43);
    const DecodedImage decoded = Decode(gif);
    ASSERT_TRUE(decoded.mImage.isValid()) << decoded.mError;
    EXPECT_EQ(decoded.mImage.getWidth(), 1);
}

// Every cut and every flipped bit of a PNG: no picture and a reason, or exactly the whole
// picture (a cut of the end marker only, a flip in a part the reader may skip); never anything
// in between.
TEST_F(ImageDecoderTest, EveryCutAndFlippedBitOfAPngIsRefusedOrHarmless)
{
    const std::string whole = Png(Pattern(29, 17, true));
    const juce::Image reference = Decode(whole).mImage;
    ASSERT_TRUE(reference.isValid());
    constexpr size_t kEndMarker = 12;
    for (size_t size = 0; size < whole.size(); ++size)
    {
        const DecodedImage cut = Decode(whole.substr(0, size));
        if (size >= whole.size() - kEndMarker && cut.mImage.isValid())
        {
            EXPECT_TRUE(SamePixels(cut.mImage, reference)) << "cut at " << size;
            continue;
        }
        EXPECT_FALSE(cut.mImage.isValid()) << "cut at " << size;
        EXPECT_NE(cut.mError, "") << "cut at " << size;
        // Once the header is whole, its size is known though the picture is not.
        EXPECT_EQ(cut.mDeclaredWidth, size >= 33 ? 29 : 0) << "cut at " << size;
        EXPECT_EQ(cut.mDeclaredHeight, size >= 33 ? 17 : 0) << "cut at " << size;
    }
    size_t refused = 0;
    for (size_t bit = 0; bit < whole.size() * 8; ++bit)
    {
        std::string flipped = whole;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        const DecodedImage decoded = Decode(flipped);
        if (!decoded.mImage.isValid())
        {
            ++refused;
            EXPECT_NE(decoded.mError, "") << "bit " << bit;
        }
        else
            EXPECT_TRUE(SamePixels(decoded.mImage, reference)) << "bit " << bit;
    }
    // The pixel data is guarded by its checksum: nearly every flip is caught.
    EXPECT_GT(refused, whole.size() * 8 * 9 / 10);
}

TEST_F(ImageDecoderTest, CutAndFlippedJpegsNeverCrashAndCutsAreRefused)
{
    const std::string whole = Jpeg(Pattern(24, 16, false));
    for (size_t size = 0; size + 2 < whole.size(); ++size)
    {
        const DecodedImage cut = Decode(whole.substr(0, size));
        EXPECT_FALSE(cut.mImage.isValid()) << "cut at " << size;
        EXPECT_NE(cut.mError, "") << "cut at " << size;
    }
    // A flip in the coded data may give another picture (the format has no checksum): only
    // its size is sure.
    for (size_t bit = 0; bit < whole.size() * 8; bit += 3)
    {
        std::string flipped = whole;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        const DecodedImage decoded = Decode(flipped);
        if (decoded.mImage.isValid())
        {
            EXPECT_EQ(decoded.mImage.getWidth(), decoded.mDeclaredWidth) << "bit " << bit;
            EXPECT_EQ(decoded.mImage.getHeight(), decoded.mDeclaredHeight) << "bit " << bit;
        }
        else
            EXPECT_NE(decoded.mError, "") << "bit " << bit;
    }
}

TEST_F(ImageDecoderTest, SizesBeyondTheBoundsAreRefusedBeforeDecoding)
{
    EXPECT_TRUE(Decode(Png(Pattern(32768, 1, false))).mImage.isValid());
    const DecodedImage wide = Decode(Png(Pattern(32769, 1, false)));
    EXPECT_FALSE(wide.mImage.isValid());
    EXPECT_EQ(wide.mError, "picture of 32769 x 1 pixels is out of bounds");
    EXPECT_EQ(wide.mDeclaredWidth, 0);
    // Each side within bounds, but more pixels than 2^26.
    const DecodedImage large = Decode(PngHeaderOnly(8193, 8193));
    EXPECT_EQ(large.mError, "picture of 8193 x 8193 pixels is out of bounds");
    EXPECT_EQ(large.mDeclaredWidth, 8193);
    // Within bounds: refused for the noise where its data should be.
    const DecodedImage small = Decode(PngHeaderOnly(3, 2));
    EXPECT_FALSE(small.mImage.isValid());
    EXPECT_EQ(small.mError.rfind("damaged PNG (", 0), 0u) << small.mError;
    EXPECT_EQ(small.mDeclaredHeight, 2);
}

TEST_F(ImageDecoderTest, EveryKindOfFileAnswersAtOnce)
{
    const std::string png = Png(Pattern(5, 4, true));
    const ::Talvesk::Test::TempDir dir("kv-image-files");
    for (const FileKind kind : ::Talvesk::Test::AllFileKinds())
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(kind));
        if (kind == FileKind::eUnreadable && ::Talvesk::Test::ReadsEveryFile())
        {
            std::cout << "[ SKIPPED  ] unreadable file: running as root, every file is readable\n";
            continue;
        }
        const std::string path =
            (dir.Path() / (std::string(::Talvesk::Test::FileKindName(kind)) + ".png")).string();
        ::Talvesk::Test::MakeFileOfKind(path, kind, png);
        const DecodedImage decoded = ReadImageFile(path);
        EXPECT_EQ(decoded.mImage.isValid(), kind == FileKind::eRegular);
        EXPECT_EQ(decoded.mError.empty(), kind == FileKind::eRegular) << decoded.mError;
        EXPECT_EQ(decoded.mFileMissing, kind == FileKind::eDanglingLink);
    }
    EXPECT_TRUE(ReadImageFile((dir.Path() / "none.png").string()).mFileMissing);
}

TEST_F(ImageDecoderTest, PlaceholderHasTheDeclaredSizeWhenPlausible)
{
    struct Case
    {
        int mWidth;
        int mHeight;
        int mExpectedWidth;
        int mExpectedHeight;
    };
    for (const Case& c : {Case{120, 40, 120, 40}, Case{1, 1, 1, 1}, Case{4096, 4096, 4096, 4096},
                          Case{4097, 10, 16, 16}, Case{10, 0, 16, 16}, Case{-3, 5, 16, 16}})
    {
        SCOPED_TRACE(std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight));
        const juce::Image image = MakeMissingImagePlaceholder(c.mWidth, c.mHeight);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.mExpectedWidth);
        EXPECT_EQ(image.getHeight(), c.mExpectedHeight);
    }
    // Seen: an opaque red frame around a grey that lets the background through.
    const juce::Image image = MakeMissingImagePlaceholder(30, 20);
    EXPECT_EQ(image.getPixelAt(0, 10).getAlpha(), 255);
    EXPECT_GT(image.getPixelAt(0, 10).getRed(), 180);
    const juce::Colour inside = image.getPixelAt(15, 3);
    EXPECT_GT(inside.getAlpha(), 0);
    EXPECT_LT(inside.getAlpha(), 255);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
