#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

#include <filesystem>
#include <system_error>

#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib
{
juce::Image TalveskImageManager::GetImage(const std::string& inPath)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = mImages.find(inPath);
    if (it != mImages.end())
        return it->second;
    juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(juce::String(inPath)));
    if (!image.isValid())
    {
        TLOG("gui", eLogError, "Image not found or not readable: " << inPath);
        return image;
    }
    mImages.emplace(inPath, image);
    return image;
}

size_t TalveskImageManager::GetCachedImageCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mImages.size();
}

void TalveskImageManager::ReleaseImages()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mImages.clear();
}

void TalveskImageManager::SetCaseCheckEnabled(bool inOn)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCaseCheck = inOn;
}

bool TalveskImageManager::IsCaseCheckEnabled() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mCaseCheck;
}

void TalveskImageManager::ClearCaseCheckCache()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCheckedPaths.clear();
}

bool TalveskImageManager::CheckFileNameCase(const std::string& inPath)
{
    namespace fs = std::filesystem;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mCaseCheck || mCheckedPaths.count(inPath) != 0)
            return true;
    }
    const fs::path path(inPath);
    std::error_code error;
    if (!fs::exists(path, error))
    {
        // Maybe only the case differs: look for the name among the folder's entries.
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        const juce::String wanted(path.filename().string());
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (wanted.equalsIgnoreCase(juce::String(entry.path().filename().string())))
            {
                TLOG("gui", eLogError,
                     "File name case differs: " << inPath << " is " << entry.path().string());
                return false;
            }
        return true;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mCheckedPaths.insert(inPath);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
