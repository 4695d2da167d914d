#pragma once
// Every picture the editor shows is decoded here. The toolkit's PNG and JPEG readers, built over
// the system's libpng and libjpeg, return from the libraries' error callbacks and let them carry
// on over a damaged file, which ends in a crash; these readers leave the decode at the first
// error (libpng's simplified reader, libjpeg with a jump out of its error handler) and give back
// a whole picture or none. A file is read through the checked reader first, so a FIFO, a device
// or a folder where a picture should be never blocks or is read without end.
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib
{
// Largest picture file read.
inline constexpr size_t kMaxImageFileBytes = size_t{64} << 20;
// Largest picture decoded: per side, and in all (64 Mpixel take 256 MB).
inline constexpr uint32_t kMaxImageSide = 32768;
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

struct DecodedImage
{
    // Null unless the whole picture decoded without an error.
    juce::Image mImage;
    // Why there is no picture; empty when there is one.
    std::string mError;
    // The size the header declares when it could be read (0 otherwise), picture or not.
    int mDeclaredWidth = 0;
    int mDeclaredHeight = 0;
    // Nothing at the path: no picture was meant to be damaged there.
    bool mFileMissing = false;
    // Bytes of no picture format at all (empty, or another kind of file).
    bool mNotAPicture = false;
};

// PNG and JPEG by the readers above, GIF by the toolkit's own decoder; anything else is refused.
// A PNG with transparency becomes an ARGB picture (premultiplied), one without an RGB picture.
DecodedImage DecodeImageBytes(const void* inData, size_t inSize);
// inPath read through the checked reader, then decoded.
DecodedImage ReadImageFile(const std::string& inPath);

// What is shown where a picture cannot be used (damaged, or no file that can be read): a grey
// frame crossed in red, of the declared size when it is plausible (each side 1 to 4096), else
// 16 x 16.
juce::Image MakeMissingImagePlaceholder(int inWidth, int inHeight);
} // namespace Talvesk::JuceTalveskLib
