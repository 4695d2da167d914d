#include "basictools/text/CaseFolding.h"

#include <unicode/ucasemap.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <climits>

#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"

// ICU's headers rename every entry point after the version they belong to: the names below are
// those of the ICU the code was built with.
#define KV_ICU_TEXT2(inName) #inName
#define KV_ICU_TEXT(inName) KV_ICU_TEXT2(inName)

namespace Talvesk
{
namespace
{
// ICU's UTF-8 case folding, bound once per process. The library stays
// loaded: ICU frees its caches only in its own clean-up, which nothing calls, so unloading it
// would leak them.
struct IcuCaseMapping
{
    decltype(&ucasemap_utf8FoldCase) mFold = nullptr;
    UCaseMap* mMap = nullptr;
    SharedLibrary mLibrary;
};

const IcuCaseMapping& Icu()
{
    static const IcuCaseMapping* sIcu = []
    {
        auto* icu = new IcuCaseMapping();
        const std::string file = "libicuuc.so." KV_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM);
        const auto failures = LoadFirstLibrary(
            icu->mLibrary,
            {"/usr/lib/x86_64-linux-gnu/" + file, "/usr/lib/" + file},
            true,
            [icu](const SharedLibrary& inLibrary) -> const char*
            {
                const auto open =
                    inLibrary.GetFunction<decltype(&ucasemap_open)>(KV_ICU_TEXT(ucasemap_open));
                icu->mFold = inLibrary.GetFunction<decltype(&ucasemap_utf8FoldCase)>(
                    KV_ICU_TEXT(ucasemap_utf8FoldCase));
                UErrorCode status = U_ZERO_ERROR;
                if (open != nullptr && icu->mFold != nullptr)
                    icu->mMap = open("", U_FOLD_CASE_DEFAULT, &status);
                if (icu->mMap != nullptr && U_SUCCESS(status))
                    return nullptr;
                icu->mFold = nullptr;
                icu->mMap = nullptr;
                return "no case mapping";
            });
        if (icu->mMap == nullptr)
            TLOG("common", eLogError,
                 "ICU could not be loaded (" << (failures.empty() ? file + " not found" : JoinFailures(failures))
                                             << "): names are compared without case in ASCII "
                                                "letters only");
        return icu;
    }();
    return *sIcu;
}

bool IsAscii(std::string_view inText)
{
    return std::all_of(inText.begin(), inText.end(),
                       [](char inByte) { return static_cast<unsigned char>(inByte) < 0x80; });
}

char AsciiLower(char inByte)
{
    return inByte >= 'A' && inByte <= 'Z' ? static_cast<char>(inByte - 'A' + 'a') : inByte;
}

bool EqualAsciiIgnoringCase(std::string_view inA, std::string_view inB)
{
    return inA.size() == inB.size() &&
           std::equal(inA.begin(), inA.end(), inB.begin(),
                      [](char inX, char inY) { return AsciiLower(inX) == AsciiLower(inY); });
}
} // namespace

std::optional<std::string> FoldCaseUtf8(std::string_view inText)
{
    if (IsAscii(inText))
    {
        // In ASCII, folding only lowers the letters.
        std::string folded(inText);
        std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
        return folded;
    }
    const IcuCaseMapping& icu = Icu();
    if (icu.mMap == nullptr || inText.size() > static_cast<size_t>(INT32_MAX / 4))
        return std::nullopt;
    // Room for the usual growth; a longer result is asked for again with its own size.
    std::string folded(inText.size() * 3, '\0');
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            icu.mFold(icu.mMap, folded.data(), static_cast<int32_t>(folded.size()), inText.data(),
                      static_cast<int32_t>(inText.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && length > 0)
        {
            folded.assign(static_cast<size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status) || length < 0 || static_cast<size_t>(length) > folded.size())
            return std::nullopt;
        folded.resize(static_cast<size_t>(length));
        return folded;
    }
    return std::nullopt;
}

bool EqualIgnoringCaseUtf8(std::string_view inA, std::string_view inB)
{
    // Non-ASCII text can fold to ASCII (the Kelvin sign, the long s): only two ASCII texts are
    // compared without ICU.
    if (IsAscii(inA) && IsAscii(inB))
        return EqualAsciiIgnoringCase(inA, inB);
    const std::optional<std::string> a = FoldCaseUtf8(inA);
    const std::optional<std::string> b = FoldCaseUtf8(inB);
    if (!a || !b)
        return EqualAsciiIgnoringCase(inA, inB);
    return *a == *b;
}
} // namespace Talvesk
