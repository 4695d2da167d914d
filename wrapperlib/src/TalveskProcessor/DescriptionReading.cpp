/*
 * Finds attributes and elements in a description's XML tree and turns their texts and values into
 * numbers. The searches return null when nothing matches and need a non-null node to start from,
 * whereas RequireAttribute and the range-checked conversions throw. FirstChild with NextSibling
 * walks the children of one name, FirstElement with NextElement those of any name.
 */
#include "wrapperlib/src/TalveskProcessor/DescriptionReading.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "basictools/exception/CException.h"

namespace Talvesk::WrapperLib::Description
{
const Attribute* FindAttribute(const Node* inNode, std::string_view inName)
{
    for (const Attribute* a = inNode->first_attribute(); a != nullptr; a = a->next_attribute())
        if (NameOf(a) == inName)
            return a;
    return nullptr;
}

void ThrowMissingAttribute(std::string_view inName, std::string_view inContext)
{
    if (inContext.empty())
        THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
    THROW_EXCEPTION(inContext << ": Attribute (" << inName << ") required not defined");
}

std::string RequireAttribute(const Node* inNode, std::string_view inName,
                             std::string_view inContext)
{
    const Attribute* attribute = FindAttribute(inNode, inName);
    if (attribute == nullptr)
        ThrowMissingAttribute(inName, inContext);
    return ValueOf(attribute);
}

const Node* FirstChild(const Node* inNode, std::string_view inName)
{
    for (const Node* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
        if (IsElement(child) && NameOf(child) == inName)
            return child;
    return nullptr;
}

const Node* NextSibling(const Node* inNode, std::string_view inName)
{
    for (const Node* next = inNode->next_sibling(); next != nullptr; next = next->next_sibling())
        if (IsElement(next) && NameOf(next) == inName)
            return next;
    return nullptr;
}

const Node* FirstElement(const Node* inNode)
{
    for (const Node* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
        if (IsElement(child))
            return child;
    return nullptr;
}

const Node* NextElement(const Node* inNode)
{
    for (const Node* next = inNode->next_sibling(); next != nullptr; next = next->next_sibling())
        if (IsElement(next))
            return next;
    return nullptr;
}

// Drops the fraction before the range check, so -2.7 gives -2 and 2147483647.9 still fits. NaN,
// infinity and larger values must be rejected before the cast, which is undefined for them.
int32_t TruncateToInt32(double inValue, std::string_view inWhat)
{
    const double truncated = std::trunc(inValue);
    if (!std::isfinite(truncated) || truncated < -2147483648.0 || truncated > 2147483647.0)
        THROW_EXCEPTION(inWhat << ": value " << inValue << " is not a 32-bit integer");
    return static_cast<int32_t>(truncated);
}

// Truncates first, so -0.5 counts as 0 and 7.9 passes a limit of 7, while -1 and 8 throw.
uint64_t TruncateToCount(double inValue, uint64_t inMax, std::string_view inWhat)
{
    const double truncated = std::trunc(inValue);
    if (!std::isfinite(truncated) || truncated < 0.0)
        THROW_EXCEPTION(inWhat << ": value " << inValue << " is not a count of 0 or more");
    if (truncated > static_cast<double>(inMax))
        THROW_EXCEPTION(inWhat << ": value " << inValue << " is above the limit of " << inMax);
    return static_cast<uint64_t>(truncated);
}

// Reads the number at the start of the text and ignores what follows: "12abc" gives 12, and text
// without a leading number gives 0.
int32_t LeadingInt32(std::string_view inText, std::string_view inWhat)
{
    const std::string text(inText);
    // strtoll sets errno on overflow but doesn't clear it on success, so an old ERANGE would
    // otherwise be taken for a failure.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        THROW_EXCEPTION(inWhat << ": value " << text << " is not a 32-bit integer");
    return static_cast<int32_t>(value);
}

double LeadingDouble(const std::string& inText)
{
    return std::strtod(inText.c_str(), nullptr);
}

// Keeps the entries in ascending version order by comparing with the last one; an equal version is
// accepted. The returned reference points into the vector, so the next append can invalidate it.
VersionedParamInfo& AppendVersionedEntry(ParameterDescriptor& ioDescriptor,
                                         const VersionTriple& inVersion, const char* inOrderMessage)
{
    if (!ioDescriptor.mVersionedInfos.empty())
    {
        const VersionedParamInfo& last = ioDescriptor.mVersionedInfos.back();
        if (inVersion < VersionTriple{last.mMajor, last.mMinor, last.mBugfix})
            THROW_EXCEPTION(inOrderMessage);
    }
    VersionedParamInfo& entry = ioDescriptor.mVersionedInfos.emplace_back();
    entry.mMajor = inVersion.mMajor;
    entry.mMinor = inVersion.mMinor;
    entry.mBugfix = inVersion.mPatch;
    return entry;
}

// Differs from LeadingInt32 on text without a number: "abc" throws here and gives 0 there.
// Trailing text is ignored in both, so "12abc" is 12.
int32_t StrictInt32(const std::string& inText)
{
    // The texts of the descriptions' other integer readers.
    try
    {
        return std::stoi(inText);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}
} // namespace Talvesk::WrapperLib::Description
