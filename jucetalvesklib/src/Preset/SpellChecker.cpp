/*
 * Wraps one Hunspell instance so that callers deal only in strings and vectors. Create tests the
 * files, builds the instance and tries to add the product's words before it hands out a checker.
 * IsCorrect and Suggest then share that instance and take its mutex for each call.
 */
#include "jucetalvesklib/src/Preset/SpellChecker.h"

#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

#include <hunspell.hxx>

#include <filesystem>
#include <mutex>

namespace Talvesk::JuceTalveskLib
{
namespace
{
bool IsReadableFile(const std::string& inPath)
{
    return Platform::IsReadableRegularFile(inPath);
}
} // namespace

struct SpellChecker::Impl
{
    Impl(const std::string& inAff, const std::string& inDic)
        : mHunspell(inAff.c_str(), inDic.c_str())
    {
    }
    // Hunspell keeps scratch state while it checks a word: one caller at a time.
    std::mutex mMutex;
    Hunspell mHunspell;
    // Written only inside Create, before anyone else holds the object, so it is read later without
    // the lock.
    bool mProductDictionary = false;
};

SpellChecker::SpellChecker(std::unique_ptr<Impl> inImpl) : mImpl(std::move(inImpl)) {}
// Defined here because deleting mImpl needs the complete Impl, which the header only declares.
SpellChecker::~SpellChecker() = default;

std::unique_ptr<SpellChecker> SpellChecker::Create(const std::string& inAffPath,
                                                   const std::string& inDicPath)
{
    // Tested up front because Hunspell's constructor returns no status to check afterwards.
    for (const std::string* path : {&inAffPath, &inDicPath})
    {
        if (!IsReadableFile(*path))
        {
            PRESET_LOG_AT("preset", eLogError, "Spell checking dictionary not found: " << *path);
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>(inAffPath, inDicPath);
    const std::string extra =
        (std::filesystem::path(inDicPath).parent_path() / kProductDictionaryName).string();
    // From here on a failure is only logged; the main dictionary is enough for a working checker.
    if (!IsReadableFile(extra))
        PRESET_LOG_AT("preset", eLogWarning, "Spell checking: no product dictionary at " << extra);
    else if (impl->mHunspell.add_dic(extra.c_str()) != 0)
        PRESET_LOG_AT("preset", eLogError, "Spell checking: product dictionary not added: " << extra);
    else
        impl->mProductDictionary = true;
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<SpellChecker>(new SpellChecker(std::move(impl)));
}

bool SpellChecker::HasProductDictionary() const
{
    return mImpl->mProductDictionary;
}

bool SpellChecker::IsCorrect(const std::string& inWord) const
{
    // Empty pieces do arrive, for instance from SplitSpellWord for a lone "-".
    if (inWord.empty())
        return true;
    std::lock_guard<std::mutex> lock(mImpl->mMutex);
    return mImpl->mHunspell.spell(inWord);
}

std::vector<std::string> SpellChecker::Suggest(const std::string& inWord) const
{
    if (inWord.empty())
        return {};
    std::lock_guard<std::mutex> lock(mImpl->mMutex);
    return mImpl->mHunspell.suggest(inWord);
}
} // namespace Talvesk::JuceTalveskLib
