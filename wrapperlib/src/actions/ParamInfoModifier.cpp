/*
 * Reads a list of presentation entries from XML and, whenever the source parameter changes, writes
 * the entry at the source's item index onto the destination. Creation validates and converts the
 * entries up front, so a notification only has to pick one and forward its parts. The constructor
 * registers the object with the parameter manager, which delivers those notifications. Entries are
 * matched by position and not by name, so their order in the XML must follow the item order of the
 * source.
 */
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "constants/ParameterActionKeys.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace InfoKeys = ParameterActionKeys::ParamInfoModifier;

using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

// Reads a literal number only; strtod gives 0 for text that does not begin with one.
double PlainNumber(const std::string& inText)
{
    return std::strtod(inText.c_str(), nullptr);
}
} // namespace

ParamInfoModifier* ParamInfoModifier::Create(const rapidxml::xml_node<char>& inNode,
                                             ParamIdResolver inResolver,
                                             IActionController* inController,
                                             JuceTalveskLib::BasicShared* inShared)
{
    const uint32_t source = inResolver(RequiredText(&inNode, InfoKeys::kSrcAttribute, inShared));
    const std::string destinationName = RequiredText(&inNode, InfoKeys::kDestAttribute, inShared);
    const uint32_t destination = inResolver(destinationName);
    // Everything it applies goes to the destination: an unknown one would be silently lost.
    if (destination == kUnknownParamId)
        THROW_EXCEPTION("[DISCRETE PARAM CONVERTER] Unknown dest param " << destinationName);

    ContentLoader::ParsingContext context(nullptr, nullptr);
    if (inShared)
    {
        context.mNumericConstants = inShared->mDoubleConstants;
        context.mTextConstants = inShared->mStringConstants;
    }
    std::vector<Entry> entries;
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        // rapidxml also lists text as child nodes; they must be passed over before the name check,
        // which would throw on them.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string elementName(child->name(), child->name_size());
        if (elementName != InfoKeys::kChildNode)
            THROW_EXCEPTION("[DISCRETE PARAM CONVERTER] Unknown node " << elementName);
        Entry entry;
        entry.mName = RequiredText(child, InfoKeys::kNameAttribute, inShared);
        entry.mMapping = ContentLoader::ReadMappingAttributes(child, entry.mName, context);
        if (entry.mMapping)
            entry.mMapping->BindCurve();
        // Presence alone counts: even a value of 0 turns the reset on.
        entry.mResetOnChange = child->first_attribute(InfoKeys::kResetOnChangeAttribute.data(),
                                                      InfoKeys::kResetOnChangeAttribute.size()) != nullptr;
        // Index 1 is the normalized attribute and index 0 the mapped one; swapping them would send
        // normalized numbers through the mapping.
        const auto normalized = FindRaw(child, InfoKeys::kDefaultValueAttributes[1]);
        const auto mapped = FindRaw(child, InfoKeys::kDefaultValueAttributes[0]);
        if (normalized && mapped)
            THROW_EXCEPTION("Param " << entry.mName
                                     << ": can't have both defaultvalnorm and defaultvalmapped.");
        if (mapped)
        {
            if (!entry.mMapping)
                THROW_EXCEPTION("Param " << entry.mName
                                         << ": can't defaultvalmapped without a mapping.");
            // The number is in the units of this entry's own mapping. Converting it here means
            // mDefault is normalized whichever attribute supplied it.
            entry.mDefault = entry.mMapping->ToNormalized(static_cast<float>(PlainNumber(*mapped)));
        }
        else if (normalized)
        {
            entry.mDefault = static_cast<float>(PlainNumber(*normalized));
        }
        if (const auto unit = FindRaw(child, InfoKeys::kUnitAttribute))
            entry.mUnit = *unit;
        entries.push_back(std::move(entry));
    }
    return new ParamInfoModifier(source, destination, std::move(entries), inController);
}

ParamInfoModifier::ParamInfoModifier(uint32_t inSource, uint32_t inDestination,
                                     std::vector<Entry> inEntries, IActionController* inController)
    : mEntries(std::move(inEntries)), mController(inController), mSource(inSource),
      mDestination(inDestination)
{
    // Without a controller nothing is registered, and the notification returns early as well.
    if (mController)
        mController->GetParamManager().RegisterController(mSource, *this);
}

void ParamInfoModifier::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                 uint32_t /*inChangeSource*/)
{
    // The test for empty entries also protects the size() - 1 below, which would wrap round to a
    // huge index.
    if (!mController || inParamId != mSource || mEntries.empty() || !inValue.IsFloat())
        return;
    auto& params = mController->GetParamManager();
    const size_t count = params.GetDescriptor(mSource).GetItemList().GetItemCount();
    // With 5 items, 0.5 gives trunc(4 * 0.5) = 2, and 1.0 gives 4. An empty item list makes the
    // factor -1, so a value from 0 to 1 ends at entry 0.
    const double scaled =
        std::trunc((static_cast<double>(count) - 1.0) * static_cast<double>(inValue.GetFloat()));
    // A source with more items than entries selects the last entry rather than memory beyond.
    size_t index = 0;
    // Compared as doubles, because casting a double too large for size_t is undefined.
    if (scaled >= static_cast<double>(mEntries.size()))
    {
        index = mEntries.size() - 1;
        TLOG("description", eLogWarning,
             "[DISCRETE PARAM CONVERTER] no entry " << scaled << " for the source, using entry "
                                                    << index);
    }
    else if (scaled > 0.0)
    {
        // Zero, negative and NaN results do not reach this cast and leave index at 0.
        index = static_cast<size_t>(scaled);
    }
    const Entry& entry = mEntries[index];
    mController->SetParamName(mDestination, entry.mName);
    // A part that the entry lacks is not touched, so the destination keeps what it had, possibly
    // from the entry chosen before.
    if (entry.mMapping)
        mController->SetParamMapping(mDestination, *entry.mMapping);
    if (entry.mUnit)
        mController->SetParamUnit(mDestination, *entry.mUnit);
    // mResetOnChange works only together with a default; without one the destination keeps its
    // current value.
    if (entry.mDefault)
    {
        mController->SetParamDefaultValue(mDestination, *entry.mDefault);
        if (entry.mResetOnChange)
            params.SetParamValue(ChangeSource::kProgram, mDestination, ParamValue(*entry.mDefault));
    }
}
} // namespace Talvesk::WrapperLib
