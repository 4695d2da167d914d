#pragma once
// What a browser row shows for its item name: the conversion file that lets many items share
// one state image or icon, and the image and icon names picked from it. Keys are matched
// against the item name in lower case, so the file's keys are written in lower case.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Talvesk
{
class Resources;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
struct MCBItemNames
{
    std::unordered_map<std::string, std::string> mImageNames;
    std::unordered_map<std::string, std::string> mIconNames;
};

// The file named by the "item-conversion-file" text: "__SHARED__" and "IMG_SHARED_PATH_ORV8"
// substituted when inSharedFolder is known; an unsubstituted text is looked up in the resource
// folders, and used as it is when not found there.
std::string ResolveConversionFilePath(const std::string& inText, const std::string& inSharedFolder,
                                      Resources& inResources);
// Lines "key;image;icon[;...]" (empty fields count, a carriage return before the line feed is
// dropped): lines with fewer than three fields or an empty key are ignored, and the first line
// of a key wins. A missing file adds nothing; a failure while reading keeps what was read and
// logs "The item conversion file is not valid <path>".
void ReadItemConversionFile(const std::string& inPath, MCBItemNames& ioNames);

// The item name as the file's keys are matched: ASCII letters lowered, other bytes kept.
std::string LowerItemName(std::string_view inName);
// The base name of the row's state images.
std::string ItemImageBase(const MCBItemNames& inNames, const std::string& inKey);
// The base name of the row's icon: the listed one; else the maker's icon "talvesk" for a
// factory item when inUseDefaultFactoryIcon and the key is not listed at all; else the key.
std::string ItemIconName(const MCBItemNames& inNames, const std::string& inKey,
                         bool inUseDefaultFactoryIcon, bool inIsFactory);

// One state image role with its file and the file tried when that one is not found (empty:
// no fallback).
struct MCBStateImage
{
    std::string mRole;
    std::string mFirst;
    std::string mFallback;
};
std::vector<MCBStateImage> ItemStateImages(const std::string& inFolder, const std::string& inBase,
                                           const std::string& inExtension);
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
