/*
 * Turns the bytes of a picture into a toolkit image, or into an error text with the declared size
 * where one was found. ReadImageFile loads a file and hands it to DecodeImageBytes, which picks a
 * decoder by the leading signature bytes rather than by file name. The PNG and JPEG paths run in
 * the same order: read the header, record the size, check the bounds, only then allocate a pixel
 * buffer, decode into it and let ToImage convert it. The recorded size survives a later failure,
 * so a caller can pass it to MakeMissingImagePlaceholder and keep the layout.
 */
#include "jucetalvesklib/src/graphics/ImageDecoder.h"

#include "basictools/platform/CheckedFileRead.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int kPlaceholderSide = 16;
constexpr int kMaxPlaceholderSide = 4096;

bool WithinBounds(uint64_t inWidth, uint64_t inHeight)
{
    // Both limits count: 32768 x 2048 is exactly the pixel maximum and passes, while 32768 x 2049
    // fails although each side is allowed. The 64-bit operands keep the product from wrapping.
    return inWidth > 0 && inHeight > 0 && inWidth <= kMaxImageSide && inHeight <= kMaxImageSide &&
           inWidth * inHeight <= kMaxImagePixels;
}

void Declare(DecodedImage& ioResult, uint64_t inWidth, uint64_t inHeight)
{
    // Tested before the narrowing to int. An oversized side leaves the earlier values in place, so
    // the result then still says 0 x 0.
    if (inWidth > kMaxImageSide || inHeight > kMaxImageSide)
        return;
    ioResult.mDeclaredWidth = static_cast<int>(inWidth);
    ioResult.mDeclaredHeight = static_cast<int>(inHeight);
}

std::string TooLarge(uint64_t inWidth, uint64_t inHeight)
{
    return "picture of " + std::to_string(inWidth) + " x " + std::to_string(inHeight) +
           " pixels is out of bounds";
}

// inPixels holds rows of inChannels bytes per pixel (R, G, B and, with 4, straight alpha),
// made into the toolkit's premultiplied layout as its own readers do.
juce::Image ToImage(const std::vector<uint8_t>& inPixels, int inWidth, int inHeight, int inChannels,
                    bool inAlpha)
{
    // The image starts uncleared because the loops below write each pixel.
    juce::Image image(inAlpha ? juce::Image::ARGB : juce::Image::RGB, inWidth, inHeight, false);
    image.getProperties()->set("originalImageHadAlpha", image.hasAlphaChannel());
    const bool alpha = image.hasAlphaChannel();
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    const size_t stride = static_cast<size_t>(inWidth) * static_cast<size_t>(inChannels);
    for (int y = 0; y < inHeight; ++y)
    {
        const uint8_t* source = inPixels.data() + stride * static_cast<size_t>(y);
        uint8_t* target = data.getLinePointer(y);
        // The target advances by the bitmap's own pixel stride, since the toolkit may store an RGB
        // pixel in more than three bytes; the source is tightly packed.
        for (int x = 0; x < inWidth; ++x, source += inChannels, target += data.pixelStride)
        {
            const uint8_t a = inChannels == 4 ? source[3] : 0xFF;
            if (alpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*>(target);
                pixel->setARGB(a, source[0], source[1], source[2]);
                // Must follow setARGB, as it scales the stored colours by the stored alpha: a red
                // of 255 at alpha 128 ends up near 128.
                pixel->premultiply();
            }
            else
                reinterpret_cast<juce::PixelRGB*>(target)->setARGB(0xFF, source[0], source[1],
                                                                   source[2]);
        }
    }
    return image;
}

uint32_t ReadBE32(const uint8_t* inBytes)
{
    // Each byte is widened before its shift; a plain byte would promote to signed int, and a top
    // byte of 0x80 or more would run into the sign bit.
    return (uint32_t{inBytes[0]} << 24) | (uint32_t{inBytes[1]} << 16) |
           (uint32_t{inBytes[2]} << 8) | uint32_t{inBytes[3]};
}

// The size in the header chunk when that chunk is whole and its checksum right: what a file cut
// or damaged further on was meant to be.
void DeclarePngHeader(DecodedImage& ioResult, const uint8_t* inData, size_t inSize)
{
    // Signature, then chunk length and type, the 13 header bytes and the checksum: 33 bytes in
    // all. The size test comes first, so the fixed offsets below stay inside the data.
    constexpr size_t kHeaderEnd = 8 + 8 + 13 + 4;
    if (inSize < kHeaderEnd || ReadBE32(inData + 8) != 13 ||
        std::memcmp(inData + 12, "IHDR", 4) != 0)
        return;
    // A PNG checksum covers the chunk's type and data but not its length field, hence 17 bytes
    // starting at offset 12.
    const uLong crc = crc32(0, inData + 12, 4 + 13);
    if (crc != ReadBE32(inData + 8 + 8 + 13))
        return;
    Declare(ioResult, ReadBE32(inData + 16), ReadBE32(inData + 20));
}

// libpng's simplified reader runs every step under its own jump buffer: an error anywhere ends
// the call with 0 and a message, and nothing is written past the buffer given.
DecodedImage DecodePng(const uint8_t* inData, size_t inSize)
{
    DecodedImage result;
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    struct Release
    {
        // Frees libpng's read state on each return path. Error texts are copied out of png.message
        // before this runs.
        png_image& mImage;
        ~Release() { png_image_free(&mImage); }
    } release{png};
    // Done ahead of libpng, so the size is kept even if the call below fails.
    DeclarePngHeader(result, inData, inSize);
    if (png_image_begin_read_from_memory(&png, inData, inSize) == 0)
    {
        result.mError = std::string("damaged PNG (") + png.message + ")";
        return result;
    }
    Declare(result, png.width, png.height);
    if (!WithinBounds(png.width, png.height))
    {
        result.mError = TooLarge(png.width, png.height);
        return result;
    }
    // Has to be read before the next line overwrites the format. Asking for RGBA in all cases
    // gives ToImage one layout, and this flag decides whether the alpha is kept.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which is what ToImage expects.
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        result.mError = std::string("damaged PNG (") + png.message + ")";
        return result;
    }
    result.mImage =
        ToImage(pixels, static_cast<int>(png.width), static_cast<int>(png.height), 4, alpha);
    return result;
}

// libjpeg's error handler must not return: it jumps back to the step that called the library.
// A warning (corrupt data, a premature end that libjpeg would fill in grey) refuses the picture
// as well.
struct JpegErrorManager
{
    jpeg_error_mgr mBase; // first: libjpeg hands the handler a pointer to it
    std::jmp_buf mJump;
    // Set by the first warning. Warnings do not jump, so DecodeJpeg tests this after each step
    // even when the step returned true.
    bool mWarned;
    char mMessage[JMSG_LENGTH_MAX];
};

struct JpegReader
{
    jpeg_decompress_struct mInfo;
    JpegErrorManager mError;
    // True once the decompressor exists; until then there is nothing to destroy.
    bool mCreated;
};

[[noreturn]] void JpegErrorExit(j_common_ptr inInfo)
{
    // The cast holds because mBase is the first member. The message is formatted before the jump,
    // while the library's state is still that of the error.
    auto* manager = reinterpret_cast<JpegErrorManager*>(inInfo->err);
    (*inInfo->err->format_message)(inInfo, manager->mMessage);
    std::longjmp(manager->mJump, 1);
}

void JpegEmitMessage(j_common_ptr inInfo, int inLevel)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(inInfo->err);
    // Negative levels are warnings, the others trace output. Only the first warning's text is
    // kept, being nearest to the cause.
    if (inLevel >= 0 || manager->mWarned)
        return;
    manager->mWarned = true;
    (*inInfo->err->format_message)(inInfo, manager->mMessage);
}

// The library's default prints to stderr; the text travels in mMessage instead.
void JpegOutputMessage(j_common_ptr) {}

// The two steps that call libjpeg hold only plain data across setjmp, so a jump out of the
// library skips no destructor; the caller owns the buffers.
bool JpegStart(JpegReader& ioReader, const uint8_t* inData, size_t inSize)
{
    // jpeg_std_error fills in all the handlers, so the three replacements must come after it. The
    // info now points into the same JpegReader, which therefore must not be copied or moved.
    ioReader.mInfo.err = jpeg_std_error(&ioReader.mError.mBase);
    ioReader.mError.mBase.error_exit = JpegErrorExit;
    ioReader.mError.mBase.emit_message = JpegEmitMessage;
    ioReader.mError.mBase.output_message = JpegOutputMessage;
    if (setjmp(ioReader.mError.mJump) != 0)
        return false;
    jpeg_create_decompress(&ioReader.mInfo);
    ioReader.mCreated = true;
    jpeg_mem_src(&ioReader.mInfo, inData, static_cast<unsigned long>(inSize));
    jpeg_read_header(&ioReader.mInfo, TRUE);
    // Set after jpeg_read_header, which chooses its own default output colour space.
    ioReader.mInfo.out_color_space = JCS_RGB;
    // Makes the output size available before decompression starts, so the caller can check bounds
    // and size its buffer.
    jpeg_calc_output_dimensions(&ioReader.mInfo);
    return true;
}

bool JpegReadRows(JpegReader& ioReader, uint8_t* outPixels, size_t inStride)
{
    // A fresh jump target is required here: the one set in JpegStart became invalid when that
    // function returned.
    if (setjmp(ioReader.mError.mJump) != 0)
        return false;
    jpeg_start_decompress(&ioReader.mInfo);
    while (ioReader.mInfo.output_scanline < ioReader.mInfo.output_height)
    {
        // output_scanline is advanced by the library, so it serves as both loop counter and row
        // index.
        JSAMPROW row = outPixels + inStride * ioReader.mInfo.output_scanline;
        if (jpeg_read_scanlines(&ioReader.mInfo, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&ioReader.mInfo);
    return true;
}

DecodedImage DecodeJpeg(const uint8_t* inData, size_t inSize)
{
    DecodedImage result;
    JpegReader reader;
    std::memset(&reader, 0, sizeof(reader));
    struct Release
    {
        JpegReader& mReader;
        ~Release()
        {
            if (mReader.mCreated)
                jpeg_destroy_decompress(&mReader.mInfo);
        }
    } release{reader};
    // Expects mMessage to hold the reason. The declared size already in the result goes out with
    // the error.
    const auto failed = [&]
    {
        result.mError = std::string("damaged JPEG (") + reader.mError.mMessage + ")";
        return result;
    };
    if (!JpegStart(reader, inData, inSize) || reader.mError.mWarned)
        return failed();
    const uint64_t width = reader.mInfo.output_width;
    const uint64_t height = reader.mInfo.output_height;
    Declare(result, width, height);
    if (!WithinBounds(width, height))
    {
        result.mError = TooLarge(width, height);
        return result;
    }
    // The stride below and ToImage both count on three bytes per pixel.
    if (reader.mInfo.output_components != 3)
    {
        result.mError = "JPEG colour space not supported";
        return result;
    }
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
    if (!JpegReadRows(reader, pixels.data(), stride) || reader.mError.mWarned)
        return failed();
    result.mImage = ToImage(pixels, static_cast<int>(width), static_cast<int>(height), 3, false);
    return result;
}

bool StartsWith(const uint8_t* inData, size_t inSize, const char* inSignature, size_t inLength)
{
    // The length test guards the comparison against data shorter than the signature.
    return inSize >= inLength && std::memcmp(inData, inSignature, inLength) == 0;
}
} // namespace

DecodedImage DecodeImageBytes(const void* inData, size_t inSize)
{
    const auto* bytes = static_cast<const uint8_t*>(inData);
    if (bytes == nullptr || inSize == 0)
        return DecodedImage{{}, "empty file", 0, 0, false, true};
    if (StartsWith(bytes, inSize, "\x89PNG\r\n\x1A\n", 8))
        return DecodePng(bytes, inSize);
    if (StartsWith(bytes, inSize, "\xFF\xD8\xFF", 3))
        return DecodeJpeg(bytes, inSize);
    // The four bytes shared by GIF87a and GIF89a.
    if (StartsWith(bytes, inSize, "GIF8", 4))
    {
        // The stream reads the caller's bytes without copying them, so they must stay alive until
        // decoding ends.
        juce::MemoryInputStream stream(inData, inSize, false);
        DecodedImage result;
        result.mImage = juce::GIFImageFormat().decodeImage(stream);
        if (result.mImage.isValid())
            Declare(result, static_cast<uint64_t>(result.mImage.getWidth()),
                    static_cast<uint64_t>(result.mImage.getHeight()));
        else
            result.mError = "damaged GIF";
        return result;
    }
    return DecodedImage{{}, "not a PNG, JPEG or GIF picture", 0, 0, false, true};
}

DecodedImage ReadImageFile(const std::string& inPath)
{
    std::string bytes;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath, kMaxImageFileBytes, bytes);
    // Only eMissing sets mFileMissing; a file that exists but could not be read gives its status
    // text with the flag clear.
    if (status != Platform::FileReadStatus::eRead)
        return DecodedImage{{},
                            Platform::FileReadStatusText(status),
                            0,
                            0,
                            status == Platform::FileReadStatus::eMissing};
    return DecodeImageBytes(bytes.data(), bytes.size());
}

juce::Image MakeMissingImagePlaceholder(int inWidth, int inHeight)
{
    // One bad side discards both: 5000 x 20 becomes 16 x 16, as does the 0 x 0 of an unknown size.
    const bool plausible = inWidth >= 1 && inHeight >= 1 && inWidth <= kMaxPlaceholderSide &&
                           inHeight <= kMaxPlaceholderSide;
    const int width = plausible ? inWidth : kPlaceholderSide;
    const int height = plausible ? inHeight : kPlaceholderSide;
    // Cleared to transparent first, because the grey fill is translucent and blends with what is
    // already there.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xA0707070));
    g.setColour(juce::Colour(0xFFD03030));
    g.drawRect(image.getBounds(), 1);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    g.drawLine(0.0f, 0.0f, w, h, 1.0f);
    g.drawLine(0.0f, h, w, 0.0f, 1.0f);
    return image;
}
} // namespace Talvesk::JuceTalveskLib
