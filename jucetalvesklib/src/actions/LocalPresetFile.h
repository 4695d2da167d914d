#pragma once
// The local preset file: an XML text with a protection flag, the number of stored parameters
// and one "param" element per parameter (its position in the owner's list and its value text).
// Reading never throws: a text that does not parse, or whose counts disagree, is refused with
// the owner's error code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::LocalPresetFile
{
// Error codes shared with LocalPresetManager.
enum Error : int32_t
{
    kNoError = 0,
    kParamsError = 1,
    kFileNotFound = 2,
    kCannotOpen = 3,
    kCorrupted = 4,
    kCannotRead = 5,
    kAlreadyExists = 6,
    kCannotCreate = 7,
    kInvalidName = 8,
    kCannotWrite = 9,
    kFactoryRemoval = 10,
};

// Far beyond any list of parameters: a larger file is refused unread.
inline constexpr size_t kMaxFileBytes = size_t{8} << 20;

struct WrittenParam
{
    // Informative, written with a verbose save only.
    std::string mName;
    std::string mMappedValue;
    bool mHasMappedValue = false;
    size_t mId = 0;
    std::string mValue;
};

// The whole file text: declaration, "rootnode", "protection" (flag "User"), "size" and the
// params, indented by tabs, attributes in the order name, mapped value, id, value.
std::string Write(const std::vector<WrittenParam>& inParams, bool inVerbose);

struct Entry
{
    size_t mIndex = 0;
    std::string mValue;
};

struct ReadResult
{
    int32_t mError = kNoError;
    // The protection flag says "Factory".
    bool mFactory = false;
    // Any flag other than "Factory" or "User".
    bool mUnknownFlag = false;
    // Entries whose "id" is negative or not a number are left out; without "id" the running
    // number of the element is used.
    std::vector<Entry> mEntries;
    // What went wrong, for the log.
    std::string mMessage;
};

ReadResult Read(std::string inText);

// Standard Base64 with padding, and back; false for a text that is not Base64 (what was decoded
// before the fault stays in outBytes).
std::string EncodeBase64(const uint8_t* inBytes, size_t inSize);
bool DecodeBase64(const std::string& inText, std::vector<uint8_t>& outBytes);
} // namespace Talvesk::JuceTalveskLib::LocalPresetFile
