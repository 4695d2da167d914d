/*
 * Expands a reference in place by recursion: references nested in a name are expanded first, then
 * the completed name is looked up. One scanner finds both openings and closings. Each replacement
 * shifts the text, so the search goes on from the index that Expand returns.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/VariableReference.h"

#include "basictools/exception/CException.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
[[noreturn]] void ThrowMismatch(const std::string& inInput)
{
    THROW_EXCEPTION("Brackets mismatch in string: " << inInput);
}

std::size_t Expand(std::string& ioText, std::size_t inBrace, std::size_t inEnd,
                   const std::string& inInput, const std::map<std::string, std::string>& inValues,
                   int inDepth)
{
    // Tested before ioText is read at inEnd. The depth starts at 1, so 32 levels pass and a 33rd
    // throws.
    if (inEnd == std::string::npos || inDepth > kMaxVariableReferenceNesting)
        ThrowMismatch(inInput);
    std::size_t end = inEnd;
    while (ioText[end] == '{')
    {
        const std::size_t nestedEnd = NextVariableReferenceStop(ioText, end + 1);
        const std::size_t resume = Expand(ioText, end, nestedEnd, inInput, inValues, inDepth + 1);
        // With b = "x", "${a${b}}" becomes "${ax}" and the search resumes at index 4, past the
        // inserted "x", so a brace inside a value cannot close the outer name.
        end = NextVariableReferenceStop(ioText, resume);
        if (end == std::string::npos)
            ThrowMismatch(inInput);
    }
    const auto found = inValues.find(ioText.substr(inBrace + 1, end - inBrace - 1));
    if (found == inValues.end())
        return end + 1;
    ioText.replace(inBrace - 1, end - inBrace + 2, found->second);
    return inBrace - 1 + found->second.size();
}
} // namespace

std::size_t NextVariableReferenceStop(const std::string& inText, std::size_t inFrom)
{
    for (std::size_t q = inFrom; q < inText.size(); ++q)
    {
        // Answers the index of the "{", so the character found there tells an opening from a
        // closing.
        if (inText[q] == '$' && q + 1 < inText.size() && inText[q + 1] == '{')
            return q + 1;
        if (inText[q] == '}')
            return q;
    }
    return std::string::npos;
}

std::size_t ExpandVariableReference(std::string& ioText, std::size_t inBrace, std::size_t inEnd,
                                    const std::string& inInput,
                                    const std::map<std::string, std::string>& inValues)
{
    return Expand(ioText, inBrace, inEnd, inInput, inValues, 1);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
