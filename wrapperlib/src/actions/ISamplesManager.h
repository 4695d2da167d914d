#pragma once
// The samples manager as the UI library sees it: the record that names one sample of a sound
// (the value of the instrument's sample data parameters, so it travels inside presets and the
// host's state; see AudioSampleArchive.h), the operations the sample loaders and browsers call,
// and the set of listeners told what each sample parameter resolved to. Header only: the UI
// library uses it without linking the plug-in framework.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::WrapperLib
{
class ISamplesManager
{
public:
    struct AudioSample
    {
        static constexpr size_t kPathCapacity = 256;

        // The empty record: no path, state -1, no root folder.
        AudioSample() { std::memset(mPath, 0, sizeof(mPath)); }
        // The path (cut to 255 characters), the given state, no root folder.
        AudioSample(std::string_view inPath, int32_t inSampleState) : mSampleState(inSampleState)
        {
            SetPath(inPath);
        }

        // Clears the buffer, copies at most 255 characters and records how many were kept.
        void SetPath(std::string_view inPath)
        {
            std::memset(mPath, 0, sizeof(mPath));
            const size_t kept = std::min(inPath.size(), kPathCapacity - 1);
            std::memcpy(mPath, inPath.data(), kept);
            mPathLength = static_cast<int64_t>(kept);
        }
        std::string_view GetPath() const { return {mPath, strnlen(mPath, kPathCapacity)}; }

        char mPath[kPathCapacity];
        int64_t mPathLength = 0;
        // 0 when the record names a sample, -1 for the empty record.
        int32_t mSampleState = -1;
        // Sample folder the path is relative to, -1 when the path stands alone.
        int32_t mRootIndex = -1;
    };

    // Told what a sample parameter resolved to, and when its manager goes away.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSampleChanged(uint32_t inSampleParamId, int32_t inCode, const std::string& inPath) = 0;
        virtual void OnSamplesManagerDeleted(ISamplesManager& /*inManager*/) {}
        virtual void SamplesManagerReplaced(ISamplesManager& /*inManager*/) {}
    };

    // Result codes the loaders act on (the indexer's codes).
    static constexpr int32_t kSuccess = 0;
    static constexpr int32_t kInternalError = 1;
    static constexpr int32_t kEmptyPath = 9;
    static constexpr int32_t kPathTooLong = 10;

    ISamplesManager() = default;
    ISamplesManager(const ISamplesManager&) = delete;
    ISamplesManager& operator=(const ISamplesManager&) = delete;
    // Tells every listener still registered, in set order.
    virtual ~ISamplesManager() { NotifyDeleted(); }

    // Adding a listener twice changes nothing; null is ignored.
    void AddListener(IListener* inListener)
    {
        if (inListener != nullptr)
            mListeners.insert(inListener);
    }
    void RemoveListener(IListener* inListener) { mListeners.erase(inListener); }

    // The folder that holds the "Factory" and "User" sample banks.
    virtual std::string GetSamplesRootFolder() const = 0;
    // Stores the file (UTF-8; empty empties the parameter) in the sample parameter and, with
    // inUpdatePathParam, in its path parameter: a result code above.
    virtual int32_t SetSampleFromParam(const std::string& inPath, uint32_t inSampleParamId,
                                       bool inUpdatePathParam) = 0;
    virtual AudioSample GetAudioSample(uint32_t inSampleParamId) const = 0;
    // Resolves the record to its file: a result code, the full path in outPath.
    virtual int32_t LoadSample(const AudioSample& inSample, std::string& outPath) = 0;
    virtual const std::vector<uint32_t>& GetSampleParamIds() const = 0;

protected:
    // A copy: a listener may unregister while it is told.
    std::set<IListener*> GetListeners() const { return mListeners; }
    // Tells the listeners the manager goes and forgets them; a derived manager calls it first
    // in its own destructor, while it is whole.
    void NotifyDeleted()
    {
        const std::set<IListener*> listeners = mListeners;
        mListeners.clear();
        for (IListener* listener : listeners)
            listener->OnSamplesManagerDeleted(*this);
    }

private:
    std::set<IListener*> mListeners;
};

// The text of a samples manager's result code; empty for a code it does not have.
inline std::string SamplesManagerResultText(int32_t inCode)
{
    static constexpr const char* kTexts[] = {"Success",
                                             "Internal error",
                                             "Indexer not found",
                                             "Path not found in indexer",
                                             "Path doesn't exist on filesystem",
                                             "Invalid folder path format",
                                             "File not found on filesystem",
                                             "Invalid filename format",
                                             "Invalid node dependency",
                                             "Empty sample",
                                             "Path to sample file is too long"};
    if (inCode < 0 || inCode >= static_cast<int32_t>(std::size(kTexts)))
        return "";
    return kTexts[inCode];
}
} // namespace Talvesk::WrapperLib
