#pragma once
// The process-wide image cache of the editor, a singleton created on first use and deleted
// when the last controller shuts the GUI down. Images are read once by path and kept. The
// file-name case checker reports a name whose case differs from the file on disk (it would
// fail on a case-sensitive system); it can be switched on and off and its cache cleared.
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "basictools/singleton/CSingleton.h"

namespace Talvesk::JuceTalveskLib
{
class TalveskImageManager : public CSingleton<TalveskImageManager>
{
public:
    // The image of a file, read on first use; an invalid image (logged) when it cannot be read.
    juce::Image GetImage(const std::string& inPath);
    size_t GetCachedImageCount() const;
    // Releases the cached images and image strips.
    void ReleaseImages();

    void SetCaseCheckEnabled(bool inOn);
    bool IsCaseCheckEnabled() const;
    void ClearCaseCheckCache();
    // True when the check is off, or the file exists with exactly this case (a missing file
    // passes: the read reports it).
    bool CheckFileNameCase(const std::string& inPath);

private:
    friend class CSingleton<TalveskImageManager>;
    TalveskImageManager() = default;

    mutable std::mutex mMutex;
    std::map<std::string, juce::Image> mImages;
    bool mCaseCheck = false;
    std::set<std::string> mCheckedPaths;
};
} // namespace Talvesk::JuceTalveskLib
