#pragma once
// Spell checking of preset texts for the authoring tools, over a Hunspell dictionary (an .aff and
// a .dic file), plus our own words ("en_US_talvesk.dic" beside the .dic, when there). Hunspell
// stays private to this file pair, so its header reaches no other unit.
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
class SpellChecker
{
public:
    static constexpr const char* kProductDictionaryName = "en_US_talvesk.dic";

    // Null (with a logged error) when either file is missing or unreadable. The product's
    // dictionary in the .dic file's folder is added when readable; without it the checker
    // still works (logged).
    static std::unique_ptr<SpellChecker> Create(const std::string& inAffPath,
                                                const std::string& inDicPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Whether the dictionary accepts the word (UTF-8). An empty word is accepted.
    bool IsCorrect(const std::string& inWord) const;
    // Whether the product's own dictionary was added.
    bool HasProductDictionary() const;
    // The dictionary's suggestions for a rejected word, best first.
    std::vector<std::string> Suggest(const std::string& inWord) const;

private:
    struct Impl;
    explicit SpellChecker(std::unique_ptr<Impl> inImpl);
    std::unique_ptr<Impl> mImpl;
};
} // namespace Talvesk::JuceTalveskLib
