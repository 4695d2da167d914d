// Discrete items of parameters and declared lists, versioned lists and generated (stepped)
// series. Lists belong to the parameter table; descriptors and the item-list table only point
// to them, so a list referenced or generated twice exists once.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/VersionString.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/DescriptionReading.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"

namespace Talvesk::WrapperLib
{
using namespace Description;

namespace
{
// Held in 64 bits so that a sum such as value + count can be compared with it before the result is
// narrowed to int32_t.
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();

// Returns the stored list itself, so callers that hang it on a descriptor share one object and
// must not change it. The same map also holds generated series under keys that begin with
// "__From", next to the declared names.
ParamItemList* FindDeclaredList(ContentLoader::ParsingContext& ioContext, const std::string& inName)
{
    const auto found = ioContext.mItemLists.find(inName);
    if (found == ioContext.mItemLists.end())
        THROW_EXCEPTION("Item List " << inName << " not existing");
    return found->second;
}

// The value that follows a list's last one, or inCurrent for an empty list (nothing to
// continue from).
int32_t NextValueAfter(const ParamItemList& inList, int32_t inCurrent, const std::string& inName)
{
    // Continues from the last value in list order, not from the largest one: values 0, 5, 2 give
    // 3.
    if (inList.mEngineValues.empty())
        return inCurrent;
    if (inList.mEngineValues.back() == std::numeric_limits<int32_t>::max())
        THROW_EXCEPTION(inName << ": processor values of the items exceed the 32-bit range");
    return inList.mEngineValues.back() + 1;
}

// The limit is tested before the addition because overflowing a signed integer is undefined
// behaviour.
int32_t Increment(int32_t inCounter, const std::string& inName)
{
    if (inCounter == std::numeric_limits<int32_t>::max())
        THROW_EXCEPTION(inName << ": processor values of the items exceed the 32-bit range");
    return inCounter + 1;
}

// Decimal text of a double that holds a whole number small enough for int64.
bool IsSmallWhole(double inValue)
{
    // The finite test is needed because infinity equals its own floor. The bound lies just under 2
    // to the power 53, so whole doubles below it are exact and fit the int64_t casts made for the
    // series key.
    return std::isfinite(inValue) && inValue == std::floor(inValue) && std::fabs(inValue) < 9.0e15;
}

// The classic locale keeps a decimal comma or digit grouping of the global locale out of the
// result, so the same series gives the same cache key everywhere. In fixed form 0.5 becomes
// "0.500000".
std::string FormatClassic(double inValue, bool inFixed)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    if (inFixed)
        text << std::fixed;
    text.precision(6);
    text << inValue;
    return text.str();
}

// Default stream formatting shows six significant digits, which hides the small error of repeated
// addition: three steps of 0.1 are shown as "0.3".
std::string FormatStep(float inValue)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << inValue;
    return text.str();
}

void ReadListBody(const ContentLoader::Node* inNode, ParamItemList& ioList, int32_t& ioCounter,
                  const std::string& inName, bool inValuesRequired,
                  ContentLoader::ParsingContext& ioContext);

// Adds one name and one value per plain item, so that mNames and mEngineValues stay parallel.
// ioCounter holds the value for the next item without a processorvalue and is shared with the
// caller across the whole list.
void ReadItem(const ContentLoader::Node* inItem, ParamItemList& ioList, int32_t& ioCounter,
              const std::string& inName, bool inValuesRequired,
              ContentLoader::ParsingContext& ioContext)
{
    // One element with a "from" attribute stands for a whole series. It is appended to ioList, and
    // the callee moves ioCounter past the last value it added.
    if (FindAttribute(inItem, "from") != nullptr)
    {
        ContentLoader::GetPrecomputedFromToList(&ioList, inItem, inName, ioContext, ioCounter);
        return;
    }
    const std::string text = RequireAttribute(inItem, "text");
    if (text.size() > ParamItemList::kMaxNameLength)
        THROW_EXCEPTION("Item too long " << text);
    // Charged before the list grows, as in the other places that add items, so an exception from
    // the charge leaves the list as it was.
    ioContext.ChargeItems(1, inName);
    ioList.mNames.push_back(text);
    int32_t value = ioCounter;
    const Attribute* explicitValue = FindAttribute(inItem, "processorvalue");
    if (explicitValue != nullptr)
    {
        // One explicit value turns the whole list into a non-automatic one, and nothing here turns
        // it back. AppendItemList refuses such lists, so they can be shared as a whole but not
        // merged.
        ioList.mAutomaticValues = false;
        const double number = LeadingDouble(ValueOf(explicitValue));
        const double truncated = std::trunc(number);
        // The range is tested on the double first, because casting an out-of-range or NaN double
        // to int32_t is undefined.
        const bool fits =
            std::isfinite(truncated) && truncated >= -2147483648.0 && truncated <= 2147483647.0;
        if (fits)
            value = static_cast<int32_t>(truncated);
        // The number must survive the trip through int32_t and float unchanged. 2.5 is truncated
        // to 2 and refused; 16777217 is whole but a float rounds it to 16777216, so it is refused
        // as well, while 16777216 passes.
        if (!fits || static_cast<double>(static_cast<float>(value)) != number)
        {
            TLOG("description", eLogError,
                 "Node " << NameOf(inItem) << " in " << inName
                         << " uses a non int discrete value, the items should be mapped to int "
                            "values for the processor");
            THROW_EXCEPTION(inName << " uses a non int discrete value, the items should be mapped "
                                      "to int values for the processor");
        }
    }
    else if (!ioList.mAutomaticValues)
        TLOG("description", eLogError,
             "Node " << NameOf(inItem) << " in " << inName
                     << " uses item without specifying the value for the processor\nIf you prefer "
                        "to have automatic values use just never set the processor value for any "
                        "of the items and values will be starting at zero like an enumeration ");
    ioList.mEngineValues.push_back(value);
    // Values are required for parameters that are sent to the processor, but a list without a
    // single processorvalue is accepted and numbered 0, 1, 2 and so on. The check takes effect
    // once an item has switched automatic numbering off.
    if (inValuesRequired && !ioList.mAutomaticValues && explicitValue == nullptr)
        ThrowMissingAttribute("processorvalue");
    // The counter moves on by one even when the item brought its own value; it is not set from
    // that value.
    ioCounter = Increment(ioCounter, inName);
}

// Walks the children in document order and appends to ioList. Elements other than "if",
// "item_list" and "item" are skipped without an error.
void ReadListBody(const ContentLoader::Node* inNode, ParamItemList& ioList, int32_t& ioCounter,
                  const std::string& inName, bool inValuesRequired,
                  ContentLoader::ParsingContext& ioContext)
{
    for (const ContentLoader::Node* child = FirstElement(inNode); child != nullptr;
         child = NextElement(child))
    {
        const std::string_view kind = NameOf(child);
        if (kind == "if")
        {
            // The scope object lives to the end of this branch and so spans the recursive call
            // below.
            DescriptionNestingScope nesting(ioContext);
            // The recursion passes on the same list and counter, so items inside a condition
            // continue the numbering: after two plain items, the first one inside the "if" gets 2.
            if (ContentLoader::ReadIfNode(child, ioContext))
                ReadListBody(child, ioList, ioCounter, inName, inValuesRequired, ioContext);
        }
        else if (kind == "item_list")
        {
            // A version is accepted on an item_list that is a direct child of the parameter, where
            // ReadItemList handles it; here the list is being merged into another one and has no
            // entry of its own.
            if (FindAttribute(child, "version") != nullptr)
                THROW_EXCEPTION(inName << ": can't have versionned item_list inside another "
                                          "item_list.");
            const ParamItemList* source =
                FindDeclaredList(ioContext, RequireAttribute(child, "name"));
            ioContext.ChargeItems(source->GetItemCount(), inName);
            ContentLoader::AppendItemList(ioList, *source);
            // Numbering resumes after the appended items. With 0 and 1 in the list and a source of
            // four items, the appended values are 2 to 5 and the counter becomes 6.
            ioCounter =
                ioList.mEngineValues.empty() ? 0 : NextValueAfter(ioList, ioCounter, inName);
        }
        else if (kind == "item")
            ReadItem(child, ioList, ioCounter, inName, inValuesRequired, ioContext);
    }
}
} // namespace

// Makes the parameter discrete, with either one list or one list per version. It reads mName and
// mTarget, so the name and the routing must have been settled before; ReadParam calls ReadName and
// ReadRouting first for that reason.
void ContentLoader::ReadItemList(const Node* inParam, ParsingContext& ioContext,
                                 ParameterDescriptor& ioDescriptor)
{
    const std::string& name = ioDescriptor.mName;
    ioDescriptor.mIsDiscrete = true;
    ioDescriptor.mItemList = nullptr;
    ioDescriptor.mVersionedInfos.clear();
    bool anyVersioned = false;
    bool anyPlain = false;
    // The children are classified in a pass of their own, so a forbidden mixture is refused before
    // a versioned entry has been appended. Every child element other than a versioned item_list
    // counts as plain, so a "mapping" child next to versioned lists is refused too.
    for (const Node* child = FirstElement(inParam); child != nullptr; child = NextElement(child))
    {
        if (NameOf(child) == "item_list" && FindAttribute(child, "version") != nullptr)
            anyVersioned = true;
        else
            anyPlain = true;
    }
    if (anyVersioned)
    {
        if (anyPlain)
            THROW_EXCEPTION(
                name << ": can't have versionned item_list and normal items in the same "
                        "param.");
        for (const Node* child = FirstElement(inParam); child != nullptr;
             child = NextElement(child))
            ReadVersionnedItemList(ioContext, ioDescriptor, child);
    }
    else
        ioDescriptor.mItemList = ReadUnversionnedItemList(
            inParam, ioContext, name, ioDescriptor.mTarget != kTargetNotTransmitted);

    const Attribute* defaultItem = FindAttribute(inParam, "default_item");
    // For versioned lists this is the size of the last one in the document, because
    // ReadVersionnedItemList leaves that one in mItemList.
    const size_t count =
        ioDescriptor.mItemList != nullptr ? ioDescriptor.mItemList->GetItemCount() : 0;
    if (defaultItem != nullptr && count > 0)
    {
        const int32_t index = TruncateToInt32(ioContext.Evaluate(ValueOf(defaultItem)),
                                              name + ": attribute default_item");
        // The negative case is tested first, since the cast to size_t would turn -1 into a huge
        // number.
        if (index < 0 || static_cast<size_t>(index) >= count)
            THROW_EXCEPTION(name << ": default_item " << index << " invalid. Parameter has "
                                 << count << " discrete values.");
        // Spreads the items evenly over 0 to 1: item 2 of 5 becomes 2 / 4 = 0.5, and the last one
        // becomes 1. A single item takes 0, which avoids dividing by zero.
        const float value =
            count == 1 ? 0.f : static_cast<float>(index) / static_cast<float>(count - 1);
        // The reset value follows the default here. ReadDefaultValue and ReadReset run later and
        // may replace both.
        ioDescriptor.mDefaultValue.SetFloat(value);
        ioDescriptor.mResetValue = value;
    }
    else
        ioDescriptor.mDefaultValue.SetFloat(0.f);
}

// Tries to share before it builds: a lone item_list yields the declared list itself, a lone "from"
// element yields a cached series, and anything else yields a new list. Sharing is also the one way
// to use a declared list with explicit processor values, because AppendItemList refuses to merge
// it.
ParamItemList* ContentLoader::ReadUnversionnedItemList(const Node* inNode,
                                                       ParsingContext& ioContext,
                                                       const std::string& inName,
                                                       bool inValuesRequired)
{
    // After the loop "only" points to the last child, so it is meaningful just when the count is
    // 1.
    size_t children = 0;
    const Node* only = nullptr;
    for (const Node* child = FirstElement(inNode); child != nullptr; child = NextElement(child))
    {
        ++children;
        only = child;
    }
    if (children == 1 && NameOf(only) == "item_list")
        return FindDeclaredList(ioContext, RequireAttribute(only, "name"));
    if (children == 1 && FindAttribute(only, "from") != nullptr)
    {
        // A null target asks for a list that can be shared. The counter starts the series at 0,
        // and its final value is of no interest here.
        int32_t counter = 0;
        return GetPrecomputedFromToList(nullptr, only, inName, ioContext, counter);
    }
    if (ioContext.mParamTable == nullptr)
        THROW_EXCEPTION(inName << ": item lists need a parameter table");
    // The parameter table owns the new list and the caller receives a plain pointer, which must
    // not be deleted or outlive the table.
    ParamItemList& list = ioContext.mParamTable->CreateItemList();
    // A hint rather than a limit: an "if", an item_list or a series among the children can add
    // several items.
    list.mNames.reserve(children);
    list.mEngineValues.reserve(children);
    int32_t counter = 0;
    ReadListBody(inNode, list, counter, inName, inValuesRequired, ioContext);
    return &list;
}

// Called once per item_list in document order. Each call adds a versioned entry and overwrites
// mItemList, so the list of the highest version ends up as the parameter's current one.
void ContentLoader::ReadVersionnedItemList(ParsingContext& ioContext,
                                           ParameterDescriptor& ioDescriptor,
                                           const Node* inItemList)
{
    ParamItemList* list = FindDeclaredList(ioContext, RequireAttribute(inItemList, "name"));
    const VersionTriple version =
        ParseVersion(ioContext.SubstituteText(RequireAttribute(inItemList, "version")));
    AppendVersionedEntry(ioDescriptor, version,
                         "Versionned item lists must be ordered by version number")
        .mItemList = list;
    ioDescriptor.mItemList = list;
}

// Appends copies of the names and shifts the values by the number of items already there: a target
// with 0, 1 and a source with 0, 1, 2 give 0 to 4. Both checks come before the first insertion, so
// a refused append leaves the target unchanged.
void ContentLoader::AppendItemList(ParamItemList& ioTarget, const ParamItemList& inSource)
{
    if (!ioTarget.mAutomaticValues || !inSource.mAutomaticValues)
        THROW_EXCEPTION(
            "Can't use item_list with processor_value attributes when it's not the only "
            "node.");
    // Copied first: a list may be appended to itself.
    const ParamItemList source = inSource;
    // Taken before anything is inserted and kept in 64 bits, so that the sums in the check below
    // cannot overflow.
    const int64_t offset = static_cast<int64_t>(ioTarget.mEngineValues.size());
    for (int32_t value : source.mEngineValues)
        if (value + offset > kMaxValue)
            THROW_EXCEPTION("Processor values of an appended item list exceed the 32-bit range");
    ioTarget.mNames.insert(ioTarget.mNames.end(), source.mNames.begin(), source.mNames.end());
    for (int32_t value : source.mEngineValues)
        ioTarget.mEngineValues.push_back(static_cast<int32_t>(value + offset));
}

// Looks up a list that must name the instances of a block one by one: a block of 8 needs exactly 8
// items.
ParamItemList* ContentLoader::GetItemListForBlock(ParsingContext& ioContext,
                                                  const std::string& inListName,
                                                  const std::string& inBlockName, int32_t inNbBlock)
{
    const auto found = ioContext.mItemLists.find(inListName);
    if (found == ioContext.mItemLists.end())
        THROW_EXCEPTION("can't find item_list " << inListName << " for block " << inBlockName);
    const size_t count = found->second->GetItemCount();
    // A negative inNbBlock becomes a huge size_t in this cast and so ends in the mismatch error.
    if (count != static_cast<size_t>(inNbBlock))
        THROW_EXCEPTION("item_list " << inListName << " has " << count << " values but block "
                                     << inBlockName << " expects " << inNbBlock);
    return found->second;
}

// Generates the items of a "from" element. With a null ioTarget it returns a list of its own that
// later calls with the same key share; otherwise it appends to ioTarget and returns that.
// ioValueCounter gives the first processor value on entry and holds the next free one on return.
ParamItemList* ContentLoader::GetPrecomputedFromToList(ParamItemList* ioTarget,
                                                       const Node* inElement,
                                                       const std::string& inName,
                                                       ParsingContext& ioContext,
                                                       int32_t& ioValueCounter)
{
    const Attribute* from = FindAttribute(inElement, "from");
    const Attribute* to = FindAttribute(inElement, "to");
    const Attribute* nb = FindAttribute(inElement, "nb");
    const Attribute* step = FindAttribute(inElement, "step");
    if (from == nullptr)
        THROW_EXCEPTION("Internal error in GetPrecomputedFromToList.");
    // These three checks leave three valid forms: from with to, from with nb, and from with nb and
    // step. A step without nb is caught by the last check.
    if (to != nullptr && nb != nullptr)
        THROW_EXCEPTION(inName << ": 'to' and 'nb' are mutually exclusive.");
    if (to != nullptr && step != nullptr)
        THROW_EXCEPTION(inName << ": 'to' and 'step' can't be used together. Use 'step' and 'nb' "
                                  "instead.");
    if (to == nullptr && nb == nullptr)
        THROW_EXCEPTION(inName << ": 'from' requires 'to' or 'nb'.");

    const Attribute* textAttribute = FindAttribute(inElement, "text");
    const std::string text = textAttribute != nullptr ? ValueOf(textAttribute) : std::string();
    // The key is built from the evaluated numbers, so differently written expressions with equal
    // results share a list. From 1 to 4 gives "__From1_To4"; from 0, step 2, nb 3 gives
    // "__From0_Step2_Nb3".
    std::string key = "__From";
    uint64_t count = 0;
    int32_t fromInt = 0;
    int32_t toInt = 0;
    float fromFloat = 0.f;
    double stepValue = 1.0;
    bool integral = false;
    if (to != nullptr)
    {
        fromInt = TruncateToInt32(ioContext.Evaluate(ValueOf(from)), inName + ": attribute from");
        toInt = TruncateToInt32(ioContext.Evaluate(ValueOf(to)), inName + ": attribute to");
        // Both ends are included and the order may be reversed: from 5 to 2 gives 4 items.
        // Widening to 64 bits first keeps the difference of two extreme int32_t values from
        // overflowing.
        count = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(toInt) - fromInt)) + 1;
        key += std::to_string(fromInt) + "_To" + std::to_string(toInt);
    }
    else
    {
        const double fromValue = ioContext.Evaluate(ValueOf(from));
        fromFloat = static_cast<float>(fromValue);
        if (step != nullptr)
            stepValue = ioContext.Evaluate(ValueOf(step));
        // The start is tested after it was narrowed to float, because that is the value the series
        // is built from.
        if (!std::isfinite(fromFloat) || !std::isfinite(stepValue))
            THROW_EXCEPTION(inName << ": 'from' and 'step' must be finite numbers.");
        count = TruncateToCount(ioContext.Evaluate(ValueOf(nb)), kMaxSteppedItems,
                                inName + ": attribute nb");
        // With a whole start and a whole step the key is written without decimals; otherwise both
        // numbers get six, as in "__From0.000000_Step0.500000_Nb3".
        integral = IsSmallWhole(stepValue) && IsSmallWhole(static_cast<double>(fromFloat));
        if (integral)
            key += std::to_string(static_cast<int64_t>(fromFloat)) + "_Step" +
                   std::to_string(static_cast<int64_t>(stepValue)) + "_Nb" + std::to_string(count);
        else
            key += FormatClassic(static_cast<double>(fromFloat), true) + "_Step" +
                   FormatClassic(stepValue, true) + "_Nb" + std::to_string(count);
    }
    // Must come before the reserve and the loops, since from and to alone can describe billions of
    // items.
    if (count > kMaxSteppedItems)
        THROW_EXCEPTION(inName << ": a stepped series of " << count
                               << " items is above the limit of " << kMaxSteppedItems);
    // The text is the prefix of each item name, so series with different texts need different
    // keys.
    if (!text.empty())
        key += "_" + text;

    const auto cached = ioContext.mItemLists.find(key);
    if (cached != ioContext.mItemLists.end())
    {
        if (ioTarget == nullptr)
        {
            ioValueCounter = NextValueAfter(*cached->second, ioValueCounter, inName);
            return cached->second;
        }
        // A merged series is copied, so it is charged although the cached list already exists;
        // returning the shared list above adds no items and charges nothing.
        ioContext.ChargeItems(cached->second->GetItemCount(), inName);
        AppendItemList(*ioTarget, *cached->second);
        ioValueCounter = NextValueAfter(*ioTarget, ioValueCounter, inName);
        return ioTarget;
    }

    ParamItemList* list = ioTarget;
    if (list == nullptr)
    {
        if (ioContext.mParamTable == nullptr)
            THROW_EXCEPTION(inName << ": item lists need a parameter table");
        list = &ioContext.mParamTable->CreateItemList();
        // Just a list created here is registered. A caller's target may hold other items as well
        // and so cannot stand for the series.
        ioContext.mItemLists.emplace(key, list);
    }
    // With first-processor-value 10, a series from 1 to 3 gets the names 1, 2, 3 and the values
    // 10, 11, 12, and the counter ends at 13.
    int64_t value = ioValueCounter;
    if (const Attribute* first = FindAttribute(inElement, "first-processor-value"))
        value = LeadingInt32(ValueOf(first), inName + ": attribute first-processor-value");
    // Compares the value after the last item, not the last item's own, because that one is stored
    // in the 32-bit counter at the end. Seven items from 2147483640 on just fit.
    if (value + static_cast<int64_t>(count) > kMaxValue)
        THROW_EXCEPTION(inName << ": processor values of the series exceed the 32-bit range");
    ioContext.ChargeItems(count, inName);
    list->mNames.reserve(list->mNames.size() + count);
    list->mEngineValues.reserve(list->mEngineValues.size() + count);
    if (to != nullptr)
    {
        const int64_t direction = toInt >= fromInt ? 1 : -1;
        // Kept in 64 bits because the loop steps once past the final number, which would overflow
        // int32_t when "to" is its largest or smallest value.
        int64_t j = fromInt;
        for (uint64_t i = 0; i < count; ++i, j += direction)
        {
            list->mNames.push_back(text + std::to_string(j));
            list->mEngineValues.push_back(static_cast<int32_t>(value++));
        }
    }
    else
    {
        // The sum runs in double and is narrowed to float for the text alone, so the narrowing
        // does not add up. From 0 with step 0.25 and nb 3, the names are 0, 0.25 and 0.5.
        double x = static_cast<double>(fromFloat);
        for (uint64_t i = 0; i < count; ++i)
        {
            if (integral)
                list->mNames.push_back(text + FormatStep(static_cast<float>(std::trunc(x))));
            else
                list->mNames.push_back(text + FormatStep(static_cast<float>(x)));
            list->mEngineValues.push_back(static_cast<int32_t>(value++));
            x += stepValue;
        }
    }
    // An empty series with no explicit first value leaves the counter where it was.
    ioValueCounter = static_cast<int32_t>(value);
    return list;
}
} // namespace Talvesk::WrapperLib
