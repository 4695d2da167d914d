/*
 * Implements three actions that put parameters back to set values: one when a discrete master
 * parameter changes, one while a preset loads, and one that takes the values from a preset file.
 * Each is created from an XML element and subscribes itself in its constructor. The first listens
 * to the parameter manager and applies groups prepared at creation, so it reads no XML while
 * running. The other two listen to the preset manager and detach from it when destroyed, and the
 * file-based one reads its file again at each event that calls for loading.
 */
#include "wrapperlib/src/actions/ParamReseter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "constants/ParameterActionKeys.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace ReseterKeys = ParameterActionKeys::ParamReseter;

using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

// A run of identifiers never spans more than one slot's range.
constexpr double kMaxRunLength = 1000000.0;

// rapidxml names need not be null-terminated, so the length has to come from name_size().
std::string NodeName(const Node& inNode)
{
    return {inNode.name(), inNode.name_size()};
}

// Truncates toward zero and tests the lowest eight bits: 1 gives true, while 0.9, 256 and an
// absent value give false. The finite test and the clamp come first because casting NaN or an
// out-of-range double to int64_t is undefined.
bool LowByteSet(const std::optional<double>& inValue)
{
    return inValue && std::isfinite(*inValue) &&
           (static_cast<int64_t>(std::clamp(*inValue, -1e18, 1e18)) & 0xff) != 0;
}

// Without a controller the callers get a default-constructed descriptor, so an element can be
// parsed with no parameter table at hand. It is static so that the returned reference stays valid.
const ParameterDescriptor& DescriptorOf(IActionController* inController, uint32_t inParamId)
{
    static const ParameterDescriptor kDefault;
    return inController ? inController->GetParamManager().GetDescriptor(inParamId) : kDefault;
}

// Takes out_of_range from the lookup as the answer no; other exceptions pass on to the caller.
bool ParamExists(IActionController& inController, uint32_t inParamId)
{
    try
    {
        inController.GetParamManager().GetParamInterface(inParamId);
        return true;
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
}

// Builds a buffer of exactly the size of the parameter's default value. The type float, assumed
// when none is given, repeats one four-byte number, byte repeats one value, and bytes takes a
// decimal number for each position. For a size of 8, float writes two copies and bytes needs eight
// numbers separated by commas.
std::vector<uint8_t> ReadDataReset(const Node& inParam, const ParameterDescriptor& inDescriptor,
                                   const BasicShared* inShared)
{
    const size_t size = inDescriptor.mDefaultValue.GetSize();
    std::vector<uint8_t> bytes(size, 0);
    const auto value = OptionalText(&inParam, ReseterKeys::kDataInitValAttribute, inShared);
    if (!value)
        THROW_EXCEPTION("[ParamReseter] When using data, you must provide a data reset value.");
    const std::string type = OptionalText(&inParam, ReseterKeys::kDataInitTypeAttribute, inShared).value_or("float");
    if (type == "float")
    {
        // The loop below copies four bytes at a time, so a size of 6 would make it write two bytes
        // past the end.
        if (size % 4 != 0)
            THROW_EXCEPTION("When using datainitval, the datasize should be a multiple of " << 4);
        const float number = std::strtof(value->c_str(), nullptr);
        // memcpy is used because a byte buffer may not be accessed as float directly; the number
        // keeps the machine's byte order.
        for (size_t i = 0; i < size; i += 4)
            std::memcpy(bytes.data() + i, &number, 4);
    }
    else if (type == "byte")
    {
        const long number = std::strtol(value->c_str(), nullptr, 10);
        // Checked before the narrowing cast, which would turn 300 into 44.
        if (number < 0 || number > 255)
            THROW_EXCEPTION("byte datainitval must be between 0 and 255.");
        std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(number));
    }
    else if (type == "bytes")
    {
        std::vector<std::string> tokens;
        size_t start = 0;
        for (;;)
        {
            const size_t comma = value->find(',', start);
            // After the last comma, comma is npos and the length is larger than what remains, so
            // substr takes the rest of the text. Two commas in a row yield an empty token, which
            // counts toward the size and reads as 0.
            tokens.push_back(value->substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        // Equal sizes also keep bytes[i] in range in the loop below.
        if (tokens.size() != size)
            THROW_EXCEPTION("bytes datainitval : you need to provide as many values as there are "
                            "bytes in the data. Expected `"
                            << size << "` but found `" << tokens.size() << "`");
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            const long number = std::strtol(tokens[i].c_str(), nullptr, 10);
            if (number < 0 || number > 255)
                THROW_EXCEPTION("bytes datainitval must be between 0 and 255 (received token `"
                                << tokens[i] << "` at index " << i << ")");
            bytes[i] = static_cast<uint8_t>(number);
        }
    }
    return bytes;
}

// Takes the reset value from at most one of three attributes and falls back on the parameter's own
// default. Mapped numbers and item indices are converted with this parameter's mapping and item
// count, so the caller has nothing left to convert.
float ReadFloatReset(const Node& inParam, const ParameterDescriptor& inDescriptor,
                     const BasicShared* inShared)
{
    const auto normalized = FindRaw(&inParam, ReseterKeys::kDefaultValNormAttribute);
    const auto mapped = FindRaw(&inParam, ReseterKeys::kDefaultValMappedAttribute);
    const auto item = FindRaw(&inParam, ReseterKeys::kDefaultItemAttribute);
    if (int(normalized.has_value()) + int(mapped.has_value()) + int(item.has_value()) > 1)
        THROW_EXCEPTION("[ParamReseter] param " << inDescriptor.mName
                                                << ": \"defaultvalnorm\", \"defaultvalmapped\" and "
                                                   "\"default_item\" are exclusive.");
    if (normalized)
        return static_cast<float>(Evaluate(*normalized, inShared));
    if (mapped)
        return inDescriptor.mMapping.ToNormalized(static_cast<float>(Evaluate(*mapped, inShared)));
    if (item)
    {
        const double k = Evaluate(*item, inShared);
        const size_t count = inDescriptor.GetItemList().GetItemCount();
        // Written as a negation so that NaN, which fails every comparison, is rejected as well.
        // With 5 items, 0 to 4 pass; an empty list rejects any index. A fraction is cut off by the
        // cast below, so 2.7 selects item 2.
        if (!(k >= 0.0) || k >= static_cast<double>(count))
            THROW_EXCEPTION("[ParamReseter] "
                            << inDescriptor.mName << ": default_item "
                            << static_cast<int64_t>(k < -9e18 || !(k == k) ? 0 : k)
                            << " invalid. Parameter has " << count << " discrete values.");
        return ItemToNormalized(static_cast<size_t>(k), count);
    }
    // The caller sends only float parameters here, so 0 is merely the fallback for another type.
    return inDescriptor.mDefaultValue.IsFloat() ? inDescriptor.mDefaultValue.GetFloat() : 0.f;
}

// Appends the reset values of one element to ioGroup, sorting each target into floats or data by
// the type of its default value. A param element names either one parameter or a run of
// consecutive identifiers that share its reset attributes. inShared may be null and serves the
// attribute lookups, while ioShared is the reference that the iteration needs.
void ReadGroupParams(const Node& inGroupNode, ParamReseter::Group& ioGroup,
                     const ParamIdResolver& inResolver, IActionController* inController,
                     BasicShared& ioShared, const BasicShared* inShared)
{
    JuceTalveskLib::IterateChildNodes(
        &inGroupNode, ioShared, ReseterKeys::kParamNode,
        [&](Node& inParam)
        {
            const bool hasName = FindRaw(&inParam, ReseterKeys::kNameAttribute).has_value();
            const bool hasFirst = FindRaw(&inParam, ReseterKeys::kFirstAttribute).has_value();
            const bool hasNb = FindRaw(&inParam, ReseterKeys::kNbAttribute).has_value();
            // Only two shapes pass: a name alone, or first and nb together. A name with nb makes
            // both sides of the comparison true, neither makes both false, and first without nb is
            // caught by the second half.
            if (hasName == (hasFirst || hasNb) || (!hasName && !(hasFirst && hasNb)))
                THROW_EXCEPTION("[ParamReseter] param must either have a \"name\" attribute, or "
                                "have the \"first\" and \"nb\" attributes.");
            std::vector<uint32_t> targets;
            if (hasName)
            {
                targets.push_back(inResolver(RequiredText(&inParam, ReseterKeys::kNameAttribute, inShared)));
            }
            else
            {
                const std::string firstName = RequiredText(&inParam, ReseterKeys::kFirstAttribute, inShared);
                const uint32_t first = inResolver(firstName);
                // From identifier 2000010, nb 3 gives 2000010, 2000011 and 2000012, and nb 0 gives
                // no target. The range test that follows keeps first + i from wrapping round in 32
                // bits, and its negated comparison also rejects NaN.
                const double count = RequiredNumber(&inParam, ReseterKeys::kNbAttribute, inShared);
                // A run must stay among the parameters that exist.
                if (!(count >= 0.0) || count > kMaxRunLength || first == kUnknownParamId ||
                    static_cast<uint64_t>(first) + static_cast<uint64_t>(count) > 0xFFFFFFFFull)
                    THROW_EXCEPTION("[ParamReseter] param run from "
                                    << firstName << " leaves the parameter table");
                for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
                {
                    // Each identifier is probed, since a run may cross a gap or pass the last
                    // parameter. Without a controller there is no table to ask.
                    if (inController && !ParamExists(*inController, first + i))
                        THROW_EXCEPTION("[ParamReseter] param run from "
                                        << firstName << " leaves the parameter table");
                    targets.push_back(first + i);
                }
            }
            for (const uint32_t target : targets)
            {
                // Looked up for each target, because members of a run can differ in type, mapping,
                // item count and data size. The same default_item is therefore converted with each
                // target's own count.
                const auto& descriptor = DescriptorOf(inController, target);
                if (descriptor.mDefaultValue.IsFloat())
                    ioGroup.mFloats.emplace_back(target,
                                                 ReadFloatReset(inParam, descriptor, inShared));
                else
                    ioGroup.mData.emplace_back(target,
                                               ReadDataReset(inParam, descriptor, inShared));
            }
        },
        JuceTalveskLib::kActionFileIterateFlags);
}

std::string JoinPath(std::string inFolder, const std::string& inName)
{
    while (!inFolder.empty() && (inFolder.back() == '/' || inFolder.back() == '\\'))
        inFolder.pop_back();
    std::string joined = inFolder + "/" + inName;
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}
} // namespace

// Reads the master, the optional bypass parameter and the groups of reset values. With a
// controller the groups are checked against the master's items, so a renamed item or a missing
// group is reported at creation and not when the item is chosen. Without one, those checks are
// left out.
ParamReseter* ParamReseter::Create(const rapidxml::xml_node<char>& inNode,
                                   const std::string& inActionName, ParamIdResolver inResolver,
                                   IActionController* inController,
                                   JuceTalveskLib::BasicShared* inShared)
{
    const uint32_t master = inResolver(RequiredText(&inNode, ReseterKeys::kSrcAttribute, inShared));
    if (master == kUnknownParamId)
        THROW_EXCEPTION("[ParamReseter] master param not found");
    const auto& masterDescriptor = DescriptorOf(inController, master);
    if (inController && !masterDescriptor.mIsDiscrete)
        THROW_EXCEPTION("[ParamReseter] SrcParam must be discrete: "
                        << masterDescriptor.mName << " [" << inActionName << "]");
    const std::vector<std::string>& items = masterDescriptor.GetItemList().mNames;
    uint32_t bypass = kUnknownParamId;
    // Left at kUnknownParamId when the attribute is absent, in which case the constructor
    // registers no bypass.
    if (const auto bypassName = OptionalText(&inNode, ReseterKeys::kBypassParamAttribute, inShared))
        bypass = inResolver(*bypassName);
    const bool bypassOnUndoRedo =
        LowByteSet(OptionalNumber(&inNode, ReseterKeys::kBypassOnUndoRedoAttribute, inShared));

    std::vector<Group> itemGroups;
    // Collects the params that are reset whichever item is chosen; several such elements add up in
    // this one group.
    Group common;
    BasicShared fallback;
    // The iteration needs a reference even when inShared is null. The fallback is declared outside
    // the call so that it lives as long as the iteration.
    BasicShared& shared = SharedOrEmpty(inShared, fallback);
    JuceTalveskLib::IterateChildNodes(
        &inNode, shared,
        [&](Node& inChild)
        {
            const std::string name = NodeName(inChild);
            if (name == ReseterKeys::kChildNode)
            {
                Group group;
                group.mName = RequiredText(&inChild, ReseterKeys::kNameAttribute, inShared);
                if (inController &&
                    std::find(items.begin(), items.end(), group.mName) == items.end())
                    THROW_EXCEPTION("[ParamReseter] Child name:  " << group.mName
                                                                   << " not in params names.");
                ReadGroupParams(inChild, group, inResolver, inController, shared, inShared);
                itemGroups.push_back(std::move(group));
            }
            else if (name == ReseterKeys::kAllNode)
            {
                ReadGroupParams(inChild, common, inResolver, inController, shared, inShared);
            }
            else
            {
                THROW_EXCEPTION("[ParamReseter] Unknown node " << name);
            }
        },
        JuceTalveskLib::kActionFileIterateFlags);
    // The names were checked one by one above. With distinct names, equal counts then mean that
    // each item has its own group.
    if (inController && itemGroups.size() != items.size())
        THROW_EXCEPTION("[ParamReseter] Number of child:  "
                        << itemGroups.size() << " != Numbers of param values: " << items.size());
    return new ParamReseter(master, std::move(itemGroups), std::move(common), bypass,
                            bypassOnUndoRedo, inController);
}

// Both registrations lead to the same notification method, which tells master and bypass apart by
// identifier.
ParamReseter::ParamReseter(uint32_t inMaster, std::vector<Group> inItemGroups, Group inCommon,
                           uint32_t inBypassParam, bool inBypassOnUndoRedo,
                           IActionController* inController)
    : mMaster(inMaster), mItemGroups(std::move(inItemGroups)), mCommon(std::move(inCommon)),
      mController(inController), mBypassParam(inBypassParam), mBypassOnUndoRedo(inBypassOnUndoRedo)
{
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    params.RegisterController(mMaster, *this);
    if (mBypassParam != kUnknownParamId)
        params.RegisterController(mBypassParam, *this);
}

// Resets only when a user edit brings the master to a new value. Changes from other sources, under
// bypass, or during undo and redo if so configured, are merely remembered.
void ParamReseter::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                            uint32_t inChangeSource)
{
    if (!mController || !inValue.IsFloat())
        return;
    const float value = inValue.GetFloat();
    if (inParamId == mBypassParam)
    {
        // Switching the bypass off does not catch up on resets that were skipped meanwhile.
        mBypassed = value >= 0.5f;
        return;
    }
    if (inParamId != mMaster)
        return;
    const auto* undo = mController->GetUndoSystem();
    const bool effective = !mBypassed && IsUserEdit(*mController, inChangeSource) &&
                           !(mBypassOnUndoRedo && undo && undo->IsApplying());
    if (!effective)
    {
        // Keeps the later comparison correct: after a change to 0.5 that was not a user edit, a
        // user edit that reports 0.5 again resets nothing.
        mLastValue = value;
        return;
    }
    if (value == mLastValue)
        return;
    // Stored before the writes below, so that a repeated notification of the same value caused by
    // them stops at the comparison above.
    mLastValue = value;
    const auto& items = mController->GetParamManager().GetDescriptor(mMaster).GetItemList().mNames;
    if (!items.empty())
    {
        const std::string& item = items[DiscreteIndex(value, items.size())];
        // Matched by item name and not by index, so the groups may stand in any order in the XML.
        const auto group =
            std::find_if(mItemGroups.begin(), mItemGroups.end(),
                         [&item](const Group& inGroup) { return inGroup.mName == item; });
        if (group != mItemGroups.end())
            Apply(*group, inChangeSource);
    }
    // Applied last, so its value remains where both groups set the same parameter. It also runs
    // when the master has no items or no group matched.
    Apply(mCommon, inChangeSource);
}

// Writes the values computed at creation, so a default changed since then has no effect here. The
// writes carry the source of the master's change, not kProgram.
void ParamReseter::Apply(const Group& inGroup, uint32_t inChangeSource)
{
    auto& params = mController->GetParamManager();
    for (const auto& [id, value] : inGroup.mFloats)
        params.SetParamValue(inChangeSource, id, ParamValue(value));
    for (const auto& [id, bytes] : inGroup.mData)
        params.SetParamValue(inChangeSource, id, ParamValue::FromData(bytes.data(), bytes.size()));
}

ParamReseterOnLoad* ParamReseterOnLoad::Create(const rapidxml::xml_node<char>& inNode,
                                               const std::string& /*inActionName*/,
                                               ParamIdResolver inResolver,
                                               IActionController* inController,
                                               JuceTalveskLib::BasicShared* inShared)
{
    return new ParamReseterOnLoad(inResolver(RequiredText(&inNode, ParameterActionKeys::ParamReseterOnLoad::kParamAttribute, inShared)),
                                  inController);
}

ParamReseterOnLoad::ParamReseterOnLoad(uint32_t inParamId, IActionController* inController)
    : mParamId(inParamId), mController(inController)
{
    // Kept so that the destructor detaches from the very manager that was subscribed to.
    mPresetManager = mController ? mController->GetPresetManager() : nullptr;
    if (mPresetManager)
        mPresetManager->AddListener(this);
}

// The preset manager holds a plain pointer to this object and would otherwise call it after its
// end. The manager therefore has to outlive this object.
ParamReseterOnLoad::~ParamReseterOnLoad()
{
    if (mPresetManager)
        mPresetManager->RemoveListener(this);
}

// Acts only on events that arrive while a preset is loading, and stays out of the way while a
// whole state is applied, so that this reset does not replace the state's own value.
void ParamReseterOnLoad::OnPresetEvent()
{
    if (!mController || mController->IsApplyingState() || !mPresetManager ||
        !mPresetManager->IsPresetLoading())
        return;
    auto& params = mController->GetParamManager();
    // The default is read at the time of the event, so one changed since creation counts. It is
    // passed on as a whole ParamValue, which suits data parameters as well as floats.
    params.SetParamValue(ChangeSource::kProgram, mParamId,
                         params.GetDescriptor(mParamId).mDefaultValue);
}

// Gathers the target parameters in XML order and works out the full path of the preset file. The
// order is part of the contract: LoadLocalPreset pairs values with targets by position, so
// reordering the params here means reordering the file too.
LocalPresetReseter* LocalPresetReseter::Create(const rapidxml::xml_node<char>& inNode,
                                               const std::string& /*inActionName*/,
                                               ParamIdResolver inResolver,
                                               IActionController* inController,
                                               JuceTalveskLib::BasicShared* inShared,
                                               uint32_t inSlot)
{
    const std::string path = RequiredText(&inNode, "path", inShared);
    const bool shared = LowByteSet(OptionalNumber(&inNode, "path-shared", inShared));
    // OnPresetEvent treats kUnknownParamId as enabled.
    const uint32_t enable = inResolver(RequiredText(&inNode, "reset-enable-param", inShared));
    std::vector<uint32_t> params;
    BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, SharedOrEmpty(inShared, fallback), "param",
        [&](Node& inChild)
        {
            const std::string name = RequiredText(&inChild, "name", inShared);
            const uint32_t id = inResolver(name);
            if (id == kUnknownParamId)
                THROW_EXCEPTION("[LocalPresetReseter] preset parameter not found: " << name);
            // LoadLocalPreset writes floats only, so a data parameter cannot be a target.
            if (!DescriptorOf(inController, id).mDefaultValue.IsFloat())
                THROW_EXCEPTION("[LocalPresetReseter] preset parameters must be floats: " << name);
            params.push_back(id);
        },
        JuceTalveskLib::kActionFileIterateFlags);

    std::string fullPath;
    if (shared)
    {
        std::string sharedFolder;
        try
        {
            sharedFolder = GetSharedFolderPath();
        }
        catch (const std::runtime_error& inError)
        {
            // Converted so that this failure reaches the caller in the same form as the other
            // errors raised here.
            THROW_EXCEPTION(inError.what());
        }
        auto* presetManager = inController ? inController->GetPresetManager() : nullptr;
        // The preset manager's name for the slot is preferred. Without a manager the name is
        // derived from the slot's instrument, or from number 0 when there is no controller either.
        const std::string instrument =
            presetManager ? presetManager->GetInstrumentName(inSlot)
                          : GetInstrumentFullName(
                                static_cast<int32_t>(
                                    inController ? inController->GetSlotInstrument(inSlot) : 0),
                                true);
        // Shared folder /s, instrument Organ and path p/init.xml give /s/Organ/p/init.xml.
        fullPath = JoinPath(JoinPath(sharedFolder, instrument), path);
    }
    else
    {
        const std::string resources = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
        fullPath = JoinPath(JoinPath(GetParentFolder(resources), "resources"), path);
    }
    return new LocalPresetReseter(std::move(params), std::move(fullPath), enable, inController);
}

LocalPresetReseter::LocalPresetReseter(std::vector<uint32_t> inParams, std::string inPath,
                                       uint32_t inEnableParam, IActionController* inController)
    : mController(inController), mParams(std::move(inParams)), mPath(std::move(inPath)),
      mEnableParam(inEnableParam)
{
    mPresetManager = mController ? mController->GetPresetManager() : nullptr;
    if (mPresetManager)
        mPresetManager->AddListener(this);
}

// The same lifetime rule holds as for ParamReseterOnLoad.
LocalPresetReseter::~LocalPresetReseter()
{
    if (mPresetManager)
        mPresetManager->RemoveListener(this);
}

// Decides whether this event calls for a load. While a state is applied, the enable parameter is
// not consulted and only the reading of a MIDI configuration prevents the load. Otherwise the
// enable parameter must be at 0.5 or more, if there is one. Unlike ParamReseterOnLoad, it does not
// ask whether a preset is loading.
void LocalPresetReseter::OnPresetEvent()
{
    if (!mController)
        return;
    bool load = false;
    if (mController->IsApplyingState())
        load = !mController->IsReadingMidiConfig();
    else
        load = mEnableParam == kUnknownParamId ||
               mController->GetParamManager().GetParamFloatValue(mEnableParam) >= 0.5f;
    if (!load)
        return;
    try
    {
        LoadLocalPreset();
    }
    catch (const CException& inError)
    {
        // Preset events are delivered from the message loop, which must not see the error.
        TLOG("LocalPresetReseter", eLogError, inError.what());
    }
}

// Collects and counts the values before the first write, so a file that is unreadable, incomplete
// or of the wrong length leaves every parameter as it was.
void LocalPresetReseter::LoadLocalPreset()
{
    if (mPath.empty())
    {
        TLOG("LocalPresetReseter", eLogError, " specified path is empty.");
        return;
    }
    // rapidxml nodes belong to their document and refer to its source text, so both have to stay
    // alive until the values are read.
    xml_tools::Document document;
    std::string text;
    const Node* root = xml_tools::LoadXMLRootNode(mPath, document, text);
    if (root == nullptr)
    {
        TLOG("LocalPresetReseter", eLogError, " Error on opening XML file (" << mPath << ")");
        return;
    }
    std::vector<float> values;
    for (const Node* param = root->first_node("param"); param != nullptr;
         param = param->next_sibling("param"))
    {
        const auto* value = param->first_attribute("value");
        // Gives up with nothing written; skipping the node would shift the later values onto the
        // wrong parameters.
        if (value == nullptr)
            return;
        values.push_back(std::strtof(value->value(), nullptr));
    }
    // The loop below indexes both vectors with the same i, so their sizes have to agree.
    if (values.size() != mParams.size())
    {
        TLOG("LocalPresetReseter", eLogError,
             "Error, the number of params declared does not correspond to the number of "
             "parameters in the preset file");
        return;
    }
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    // Targets a and b with file values 0.2 and 0.9 end with a at 0.2 and b at 0.9.
    for (size_t i = 0; i < values.size(); ++i)
        params.SetParamValue(ChangeSource::kProgram, mParams[i], ParamValue(values[i]));
}
} // namespace Talvesk::WrapperLib
