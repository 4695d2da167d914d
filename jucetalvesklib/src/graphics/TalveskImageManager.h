#pragma once
// The editor's source of every bitmap and SVG drawing, a process-wide singleton released when
// the last controller shuts the GUI down.
//
// Image paths of the GUI description may hold the constants "__SHARED__" (the shared folder)
// and "__SIZE__" (the current display size), may be relative to the resources, and may name a
// frame of a strip: "knob.png[3]" is frame 3, read from the folder's ".astr" bundle when there
// is one, else from the file "knob3.png". Caches are keyed by the path as the caller wrote it,
// so a change of display size reloads exactly the entries that name it. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/graphics/CaseChecker.h"

namespace Talvesk::JuceTalveskLib
{
class TalveskImageManager : public CSingleton<TalveskImageManager>, public CaseChecker
{
public:
    // The path with constants expanded, any [n] cut, found in the resources when relative;
    // absolute when found, else as expanded.
    std::string GetImageFullPath(const std::string& inPath) const;
    // Whether the image (with inForStrip: its bundle or first numbered frame) exists; outFullPath
    // is the folder it was found in followed by inPath as written. Runs the case check.
    bool FindImageFile(const std::string& inPath, std::string& outFullPath, bool inForStrip,
                       bool inLogMisses);
    // The ".astr" bundle of a path: itself for a bundle, else the ".astr" of its folder.
    std::string GetStripFilePath(const std::string& inPath) const;

    // The image (or strip frame for a path ending in "]"); null when missing. No cache here
    // apart from the toolkit's.
    juce::Image LoadImage(const std::string& inPath);
    // Loads the key's image into the cache (replacing an entry).
    void ReloadImage(const std::string& inKey);
    // The cached image of a key, null when none: never loads.
    juce::Image GetImage(const std::string& inKey) const;
    bool GetImageSize(const std::string& inKey, int32_t& outWidth, int32_t& outHeight,
                      bool inUseCache);
    // Drops every cached image whose file name equals that of inPath.
    void ForgetImage(const std::string& inPath);
    size_t GetCachedImageCount() const { return mImages.size(); }

    // Registers (or re-resolves, dropping its frames) a strip.
    void ReloadImageStrip(const std::string& inKey);
    // Frame inFrame (from 1) of a strip; a null image when it cannot be read.
    const juce::Image& GetImageFromStrip(const std::string& inKey, int32_t inFrame);
    // Read from the file header once per expanded path and frame, until the next reset, release
    // or forgotten image: a page of knobs asks the same strip's size for every knob.
    bool GetStripFrameSize(const std::string& inPath, int32_t inFrame, int32_t& outWidth,
                           int32_t& outHeight) const;
    // Entry inEntry (from 0) of a bundle.
    juce::Image LoadImageFromStripFile(const std::string& inBundlePath, uint32_t inEntry);

    // The SVG drawing of a file, owned here; loaded once, a failure included.
    juce::Drawable* GetDrawable(const std::string& inPath);

    // Sets "__SIZE__"; a new size reloads what depends on the path constants.
    void SetSize(const std::string& inSizeName);
    const std::string& GetCurrentSize() const { return mCurrentSize; }
    // Sets "__SHARED__" to the first existing candidate folder.
    void InitSharedFolder();
    const std::string& GetSharedFolder() const { return mSharedFolder; }
    void SetConstant(const std::string& inName, const std::string& inValue);

    // Empties the image cache, strips, checked paths and the load time; drawings stay.
    void Reset() override;
    // Empties the image cache and the strips.
    void ReleaseImages();
    // Microseconds spent decoding since the last reset.
    int32_t GetLoadTime() const { return mLoadTime; }

private:
    friend class CSingleton<TalveskImageManager>;
    TalveskImageManager() = default;

    struct CachedImage
    {
        juce::Image mImage;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
    };
    struct Strip
    {
        std::string mResolvedPath;
        std::map<int32_t, juce::Image> mFrames;
    };

    // Where a found name lies: the caller's full path and the file the case check walks.
    struct FoundImage
    {
        std::string mFullPath;
        std::string mChecked;
    };

    std::string Expand(const std::string& inPath) const;
    // Empties the found places when the resources' folders changed since they were found.
    void KeepResolutionsCurrent() const;
    // Empties them: the path constants or the files changed.
    void ForgetResolutions() const;
    void AddLoadTime(int64_t inMicroseconds);
    // The picture of a file through the toolkit's cache; a placeholder (logged once) for a file
    // that is there but cannot be used, null for a missing one.
    juce::Image DecodeFile(const std::string& inFullPath);

    int32_t mLoadTime = 0;
    std::map<std::string, std::unique_ptr<juce::Drawable>> mDrawables;
    std::unordered_map<std::string, CachedImage> mImages;
    std::unordered_map<std::string, Strip> mStrips;
    std::string mCurrentSize;
    std::string mSharedFolder;
    std::map<std::string, std::string> mConstants;
    // Placeholders of the pictures that could not be used, by full path (and strip entry), so
    // that each is reported once until the next reset.
    std::unordered_map<std::string, juce::Image> mUnusable;
    // Strip bundles whose header or table is damaged, by full path.
    std::set<std::string> mBadStripFiles;
    // Frame sizes found, by expanded path (a relative one with the resources folder) and frame;
    // a size not found is looked for again.
    mutable std::map<std::pair<std::string, int32_t>, std::pair<int32_t, int32_t>> mStripFrameSizes;
    // Where the names of the description were found, by the name as written (a page of knobs
    // names the same strip a thousand times, each looked for through several folders): the full
    // paths, and FindImageFile's answers without and with a strip's frames. Found files only, a
    // missing one is looked for again; none found through the current folder. Kept until the
    // path constants or the resources' folders change, an image is forgotten or a reset.
    mutable std::unordered_map<std::string, std::string> mFullPaths;
    mutable std::unordered_map<std::string, FoundImage> mFoundImages[2];
    mutable uint64_t mResolvedRevision = 0;
    // The toolkit's file of each full path decoded, whose name hash keys the picture cache.
    struct DecodedFile
    {
        juce::File mFile;
        juce::int64 mNameHash = 0;
    };
    std::unordered_map<std::string, DecodedFile> mDecodedFiles;
};

// Width and height from the file header (PNG, JPEG, GIF, ".astr"), without decoding.
std::optional<std::pair<int32_t, int32_t>> ReadImageDimensions(const juce::File& inFile);
// Decodes entry inEntry of a strip bundle; null (logged) for a bad or truncated bundle.
juce::Image ReadImageFromStripFile(const juce::File& inFile, uint32_t inEntry);
// True when every pixel has alpha 0; a null image counts as transparent.
bool IsImageFullyTransparent(const juce::Image& inImage);
} // namespace Talvesk::JuceTalveskLib
