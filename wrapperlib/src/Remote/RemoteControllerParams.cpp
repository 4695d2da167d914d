// The console's parameter commands: values by name in the main slot or a part, in the
// parameter's own unit or normalised, checked against the descriptor before they are set.
#include "wrapperlib/src/Remote/RemoteController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The console's edits are the program's, made for the user (code 2).
constexpr uint32_t kConsoleOrigin = ChangeSource::kProgram;

// Reads, sets and describes parameters by name for the set and get commands and their completion.
// The command word selects the slot, the name is resolved to a global identifier in that slot's
// instrument, and the descriptor then decides how the text is treated: as raw data, as the index
// of a list item, or as a number in the parameter's unit. Except for raw data, values are stored
// in normalised form, so typed values are converted on the way in and back again for display.
// Errors come back as reply text, so one bad name or value does not keep the rest of a line from
// being handled.
std::string Fixed(double inValue)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", inValue);
    return text;
}

// Any word other than the four part commands means the main slot, including plain "set" and "get".
uint32_t SlotOfCommand(const std::string& inWord)
{
    if (inWord == "set1" || inWord == "get1")
        return 1;
    if (inWord == "set2" || inWord == "get2")
        return 2;
    return 0;
}
} // namespace

// Gives no value when the host, the manager or the name is missing. A returned identifier
// therefore also proves that host and manager exist, which the callers rely on when they
// dereference the manager without another test.
std::optional<uint32_t> RemoteController::ResolveParam(uint32_t inSlot, const std::string& inName)
{
    IParamManager* params = mHost ? mHost->GetParamManager() : nullptr;
    if (!params)
        return std::nullopt;
    const uint32_t instrument = params->GetInstrumentOfSlot(inSlot);
    // The main slot and the parts use different lookups; the one for parts also needs the slot
    // number to give the global identifier.
    const auto [id, found] = inSlot == 0 ? GetParamIdFromText(instrument, inName)
                                         : GetGlobalParamIdFromName(instrument, inSlot, inName);
    if (!found)
        return std::nullopt;
    return id;
}

std::optional<uint32_t> RemoteController::LookUpParam(uint32_t inSlot, const std::string& inName,
                                                     std::string& outError)
{
    // outError is written only on failure, so it has meaning only when no identifier comes back. A
    // missing parameter manager is reported as an invalid name too, because ResolveParam does not
    // tell the two cases apart.
    std::optional<uint32_t> id;
    if (inName.empty())
        outError = "Error: empty argument.\n";
    else if (id = ResolveParam(inSlot, inName); !id)
        outError = "Error: invalid parameter name: " + inName + "\n";
    return id;
}

// Checks the text against the descriptor first and sets the parameter only if it fits, so a
// refused value leaves the parameter as it was. The reply is one line for success or an error
// text, ready to be joined with the replies of other pairs.
std::string RemoteController::SetParamFromText(uint32_t inSlot, const std::string& inName,
                                               const std::string& inValue)
{
    // Besides giving the error, this early return guarantees a last character for the look at the
    // 'n' suffix further down.
    if (inValue.empty())
        return "Error: empty argument.\n";
    std::string error;
    const std::optional<uint32_t> id = LookUpParam(inSlot, inName, error);
    if (!id)
        return error;
    IParamManager& params = *mHost->GetParamManager();
    const ParameterDescriptor& descriptor = params.GetDescriptor(*id);
    // The type of the default value tells whether the parameter holds raw data. The typed
    // characters are then stored as bytes, without any number parsing.
    if (descriptor.mDefaultValue.IsData())
    {
        const void* data = nullptr;
        uint32_t size = 0;
        descriptor.mDefaultValue.GetData(data, size);
        std::string bytes = inValue;
        // For a parameter of fixed size the default value's length is the required length. With 4
        // bytes, "ab" is filled up with two zero bytes and "abcde" is refused. A parameter of
        // variable size takes the text at its own length.
        if (!descriptor.HasFlag(kParamVariableSize))
        {
            if (bytes.size() > size)
                return "Error: data is too big for this parameter. Expected Data Size: " +
                       std::to_string(size) + "\n";
            bytes.resize(size, '\0');
        }
        params.SetParamValue(kConsoleOrigin, *id, ParamValue::FromData(bytes.data(), bytes.size()));
        return "\"" + inName + "\" -> \"" + inValue + "\"\n";
    }
    char* end = nullptr;
    const double value = std::strtod(inValue.c_str(), &end);
    // An unmoved end pointer means that no number was read. Text behind the number is allowed,
    // which is what lets "0.5n" parse as 0.5. "nan" has to be refused here, as it also ends in
    // 'n'. Minus infinity is left to the range checks below.
    if (end == inValue.c_str() || std::isnan(value) || (std::isinf(value) && value > 0.0))
        return "Error: incorrect value for param " + inName + ": " + inValue + "\n";
    const bool normalised = inValue.back() == 'n';
    double normalisedValue = 0.0;
    const size_t items = descriptor.GetItemList().GetItemCount();
    if (normalised)
    {
        if (!(value >= 0.0 && value <= 1.0))
            return "Error: bad normalized value for param " + inName + ": " + inValue + "\n";
        normalisedValue = value;
    }
    else if (items > 0)
    {
        // Checked before truncation, so that no huge or infinite value is cast.
        if (!(value > -1.0 && value < static_cast<double>(items)))
            return "Error: bad discrete value for param " + inName + ": " + inValue +
                   ".\nParam has " + std::to_string(items) + " values.\n";
        // The cast drops the fraction towards zero, so -0.5 becomes item 0 and 2.9 becomes item 2.
        // That is why the check above starts just over -1.
        const auto index = static_cast<int64_t>(value);
        // Items are spread evenly over 0..1: with 5 items, index 2 gives 2 / 4 = 0.5 and index 4
        // gives 1. A list with a single item would divide by zero, so it gets 0.
        normalisedValue =
            items == 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(items - 1);
    }
    else
    {
        const double minimum = descriptor.mMapping.GetMin();
        const double maximum = descriptor.mMapping.GetMax();
        // Both limits are included, and the error names them so that the user can correct the
        // value.
        if (!(value >= minimum && value <= maximum))
            return "Error: bad mapped value for param " + inName + ": " + inValue +
                   ".\nShould be between " + Fixed(minimum) + " and " + Fixed(maximum) + ".\n";
        normalisedValue = descriptor.mMapping.ToNormalized(static_cast<float>(value));
    }
    params.SetParamValue(kConsoleOrigin, *id, ParamValue(static_cast<float>(normalisedValue)));
    // A value typed as normalised is echoed in that form only, so "0.5n" for Cutoff replies
    // "Cutoff" -> 0.500000n. The other kinds show the typed number with its normalised value
    // behind it.
    if (normalised)
        return "\"" + inName + "\" -> " + Fixed(normalisedValue) + "n\n";
    return "\"" + inName + "\" -> " + Fixed(value) + " (" + Fixed(normalisedValue) + "n)\n";
}

// Returns one line with the value in the parameter's own form and the normalised value in
// brackets, for example "Cutoff: 441.000000(0.432100)". Raw data is returned as text without
// brackets.
std::string RemoteController::GetParamText(uint32_t inSlot, const std::string& inName)
{
    std::string error;
    const std::optional<uint32_t> id = LookUpParam(inSlot, inName, error);
    if (!id)
        return error;
    IParamManager& params = *mHost->GetParamManager();
    const ParameterDescriptor& descriptor = params.GetDescriptor(*id);
    if (descriptor.mDefaultValue.IsData())
    {
        // The default value served only to recognise the type; the bytes come from the live
        // parameter. They are copied by length and not up to a zero byte, so the zeros that fill
        // up a fixed size are part of the reply. A null pointer counts as no bytes.
        const void* data = nullptr;
        uint32_t size = 0;
        params.GetParamInterface(*id).GetValue().GetData(data, size);
        return inName + ": " + std::string(static_cast<const char*>(data), data ? size : 0) + "\n";
    }
    const float current = params.GetParamFloatValue(*id);
    const size_t items = descriptor.GetItemList().GetItemCount();
    // A parameter with a list shows the item's index, any other one the value in its own unit.
    // Both are worked out from the stored normalised value.
    const double shown = items > 0 ? static_cast<double>(DiscreteIndex(current, items))
                                   : static_cast<double>(descriptor.mMapping.ToValue(current));
    return inName + ": " + Fixed(shown) + "(" + Fixed(current) + ")\n";
}

std::string RemoteController::CmdSet(const Tokens& inTokens)
{
    // The command word plus complete pairs always makes an odd count of at least 3. "set Cutoff
    // 0.5n" has 3 tokens and passes, while a name without its value makes 4 and the whole line is
    // refused before anything is set.
    if (inTokens.size() < 3 || inTokens.size() % 2 == 0)
        return "Error: incorrect number of arguments in command '" + inTokens.Get(0) +
               "'.\nusage: " + GetCommand(inTokens.Get(0)).mUsage;
    const uint32_t slot = SlotOfCommand(inTokens[0]);
    std::string reply;
    // Pairs are applied from left to right, and each one stands alone: an error in the first does
    // not stop the second, and no earlier change is taken back.
    for (size_t i = 1; i + 1 < inTokens.size(); i += 2)
        reply += SetParamFromText(slot, inTokens[i], inTokens[i + 1]);
    return reply;
}

std::string RemoteController::CmdGet(const Tokens& inTokens)
{
    // At least one name is needed, but any number may follow. Past this check token 0 is known to
    // exist, so plain indexing is enough.
    if (inTokens.size() < 2)
        return "Error: incorrect number of arguments in command '" + inTokens.Get(0) +
               "'.\nusage: " + GetCommand(inTokens.Get(0)).mUsage;
    const uint32_t slot = SlotOfCommand(inTokens[0]);
    std::string reply;
    for (size_t i = 1; i < inTokens.size(); ++i)
        reply += GetParamText(slot, inTokens[i]);
    return reply;
}
bool RemoteController::CaseLess::operator()(const std::string& inLeft,
                                            const std::string& inRight) const
{
    // Compares letter by letter in lower case. The cast to unsigned char is required because
    // std::tolower is undefined for negative values, which a plain char can have outside ASCII.
    // Two names that differ only in case count as equal, so the set keeps just the first of them.
    return std::lexicographical_compare(
        inLeft.begin(), inLeft.end(), inRight.begin(), inRight.end(), [](char inA, char inB)
        { return std::tolower(static_cast<unsigned char>(inA)) <
                 std::tolower(static_cast<unsigned char>(inB)); });
}

std::string RemoteController::CompleteParamName(uint32_t inSlot, const std::string& inTyped)
{
    IParamManager* params = mHost ? mHost->GetParamManager() : nullptr;
    // The name sets exist for slots 0, 1 and 2. A higher slot must stop here, before it is used as
    // an index.
    if (inSlot >= mParamNames.size() || !params)
        return {};
    auto& names = mParamNames[inSlot];
    // The descriptor table is read only while the slot's set is empty. If no table is found the
    // set stays empty, and the next completion tries again.
    if (names.empty())
    {
        std::cout << "Creating param names set." << std::endl;
        if (const InstrumentParamDesc* table =
                FindInstrumentParamDesc(params->GetInstrumentOfSlot(inSlot)))
        {
            for (const ParameterDescriptor& descriptor : table->GetVstParamDescriptors())
                names.insert(descriptor.mName);
            for (const ParameterDescriptor& descriptor : table->GetInternalParamDescriptors())
                names.insert(descriptor.mName);
        }
    }
    // The set keeps the candidates in order without regard to case; the copy is needed because
    // FilterCompletions takes a vector. Its last argument is false, so it is not asked to offer
    // every name when nothing fits.
    const std::vector<std::string> candidates(names.begin(), names.end());
    return FilterCompletions(candidates, inTyped, false);
}

std::string RemoteController::DescribeParamRange(uint32_t inSlot, const std::string& inName)
{
    // ResolveParam is used directly, without an error text, because an unknown or half-typed name
    // should simply give no hint.
    const std::optional<uint32_t> id = ResolveParam(inSlot, inName);
    if (!id)
        return {};
    IParamManager& params = *mHost->GetParamManager();
    const ParameterDescriptor& descriptor = params.GetDescriptor(*id);
    if (descriptor.mDefaultValue.IsData())
        return {};
    const float current = params.GetParamFloatValue(*id);
    const size_t items = descriptor.GetItemList().GetItemCount();
    // List items are numbered from 0, so 5 items are shown as "Range:0...4". These are the indices
    // that SetParamFromText accepts for such a parameter.
    if (items > 0)
        return "Range:0..." + std::to_string(items - 1) +
               "\nCurrent:" + std::to_string(DiscreteIndex(current, items));
    return "Range:" + Fixed(descriptor.mMapping.GetMin()) + "..." +
           Fixed(descriptor.mMapping.GetMax()) + "\nCurrent:" +
           Fixed(descriptor.mMapping.ToValue(current));
}

std::string RemoteController::CompleteSetCommand(const Tokens& inTokens, uint64_t inIndex)
{
    // An index equal to the token count is allowed: it is the word the user is about to start, and
    // it reads as empty text. Only an index beyond that is an error.
    if (inIndex > inTokens.size())
        return "Error: internal autocompletion error";
    const uint32_t slot = SlotOfCommand(inTokens.Get(0));
    const auto index = static_cast<size_t>(inIndex);
    // Names sit at odd positions and values at even ones. In "set Cutoff 0.5n Ma", index 3
    // completes the name "Ma", while index 2 is a value and shows the range of the name just
    // before it, Cutoff.
    if (index % 2 == 1)
        return CompleteParamName(slot, inTokens.Get(index));
    return DescribeParamRange(slot, inTokens.Get(index - 1));
}
} // namespace Talvesk::WrapperLib
