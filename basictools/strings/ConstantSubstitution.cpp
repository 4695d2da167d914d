#include "basictools/strings/ConstantSubstitution.h"

#include "basictools/exception/CException.h"

#include <vector>

namespace Talvesk
{
namespace
{
// The first "}" or the "{" of the first "${" at or after inFrom; npos at the end of the text.
size_t FindReferenceEnd(const std::string& inText, size_t inFrom)
{
    for (size_t i = inFrom; i < inText.size(); ++i)
    {
        if (inText[i] == '}')
            return i;
        if (inText[i] == '$' && i + 1 < inText.size() && inText[i + 1] == '{')
            return i + 1;
    }
    return std::string::npos;
}

[[noreturn]] void ThrowTooLong(size_t inMaxBytes)
{
    THROW_EXCEPTION("Text longer than " << inMaxBytes << " bytes once its constants are replaced");
}

// Every occurrence of inFrom replaced, left to right, in one pass over the text.
void ReplaceAll(std::string& ioText, const std::string& inFrom, const std::string& inTo,
                size_t inMaxBytes, bool& outReplaced)
{
    if (inFrom.empty())
        return;
    size_t position = ioText.find(inFrom);
    if (position == std::string::npos)
        return;
    std::string result;
    size_t last = 0;
    for (; position != std::string::npos; position = ioText.find(inFrom, last))
    {
        result.append(ioText, last, position - last);
        result += inTo;
        last = position + inFrom.size();
        if (result.size() + (ioText.size() - last) > inMaxBytes)
            ThrowTooLong(inMaxBytes);
    }
    result.append(ioText, last);
    ioText = std::move(result);
    outReplaced = true;
}
} // namespace

std::string ReplaceConstantsInString(const std::string& inText, const ConstantTable& inConstants,
                                     size_t inMaxBytes)
{
    if (inText.find("${") == std::string::npos)
        return inText;
    std::string result;
    result.reserve(inText.size() * 2);
    result = inText;

    // Positions of the "{" of the references still open, innermost last. An explicit stack keeps
    // deeply nested input from exhausting the call stack.
    std::vector<size_t> open;
    size_t position = 0;
    for (;;)
    {
        const size_t dollar = result.find("${", position);
        if (dollar == std::string::npos)
            return result;
        open.assign(1, dollar + 1);
        size_t end = FindReferenceEnd(result, dollar + 2);
        while (!open.empty())
        {
            if (end == std::string::npos)
                THROW_EXCEPTION("Brackets mismatch in string: " << inText);
            if (result[end] == '{')
            {
                open.push_back(end);
                end = FindReferenceEnd(result, end + 1);
                continue;
            }
            const size_t brace = open.back();
            open.pop_back();
            const std::string name = result.substr(brace + 1, end - brace - 1);
            const auto found = inConstants.find(name);
            if (found == inConstants.end())
                THROW_EXCEPTION("In string \"" << inText << "\", constant not found: " << name);
            result.replace(brace - 1, end - brace + 2, found->second);
            if (result.size() > inMaxBytes)
                ThrowTooLong(inMaxBytes);
            const size_t after = brace - 1 + found->second.size();
            if (open.empty())
                position = after;
            else
                end = FindReferenceEnd(result, after);
        }
    }
}

std::string GetConstantValue(const std::string& inText, const ConstantTable& inConstants,
                             size_t inMaxBytes)
{
    if (const auto whole = inConstants.find(inText); whole != inConstants.end())
        return whole->second;
    std::string result = inText;
    bool replaced = false;
    for (const auto& [name, value] : inConstants)
        ReplaceAll(result, name, value, inMaxBytes, replaced);
    if (replaced)
        if (const auto whole = inConstants.find(result); whole != inConstants.end())
            return whole->second;
    return result;
}
} // namespace Talvesk
