// Reading the controller definitions: the controllers preference file, its includes and the
// user's own file, into OutputMidiController records with their actions.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace Talvesk::WrapperLib
{
namespace
{
using xml_tools::Attribute;
using xml_tools::Document;
using Node = OutputMidiManager::Node;
using Type = OutputMidiActionType;

// Includes of includes are followed by the name scan; a file including itself stops here.
constexpr int kMaxIncludeDepth = 8;

// Indexed by the numeric value of OutputMidiActionType, so the order here must follow the enum.
// ReadKind goes from text to position to type and OutputMidiActionTypeName goes back: "lcd" stands
// at position 3 and becomes the type whose value is 3. Swapping two names here alone would compile
// and silently give actions another type.
constexpr std::string_view kTypeNames[kOutputMidiActionTypeCount] = {
    "set_value",
    "set_led",
    "set_led_color",
    "lcd",
    "send_current_values",
    "rpn",
    "nrpn",
    "set_value_wide",
    "set_led_color_string",
    "connect",
    "set_property",
    "soft_connect",
};

// One controller flag: the attribute name looked for on a "flags" element and the bit it sets or
// clears. ReadActions walks the table instead of the attributes, so an attribute that is not
// listed here is ignored without a message.
struct FlagName
{
    const char* mName;
    uint32_t mBit;
};
constexpr FlagName kFlagNames[] = {
    {"display_values", kControllerDisplayValues},
    {"can_select_filtering_mode", kControllerCanSelectFilteringMode},
    {"fix_browsing_params", kControllerFixBrowsingParams},
    {"lock_in_category", kControllerLockInCategory},
    {"add_back_button_in_category", kControllerAddBackButtonInCategory},
    {"select_first_preset_on_category_change", kControllerSelectFirstPresetOnCategoryChange},
    {"dont_display_like_animation", kControllerDontDisplayLikeAnimation},
    {"include_all_type_subtype", kControllerIncludeAllTypeSubtype},
    {"include_all_type_subtype_only_on_controller",
     kControllerIncludeAllTypeSubtypeOnlyOnController},
    {"singleinstance_link", kControllerSingleInstanceLink},
};

std::string Slashes(std::string inPath)
{
    std::replace(inPath.begin(), inPath.end(), '\\', '/');
    return inPath;
}

std::string IncludedPath(const std::string& inPath, const std::string& inFile)
{
    const size_t slash = inPath.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : Slashes(inPath.substr(0, slash + 1))) +
           "/" + inFile;
}

bool FileExists(const std::string& inPath)
{
    std::error_code error;
    return !inPath.empty() && std::filesystem::is_regular_file(inPath, error);
}

// An absent attribute gives inDefault. ReadActionAttributes uses this to leave a value alone, by
// passing the one the action already holds.
bool BoolOf(const Node* inNode, const char* inName, bool inDefault)
{
    const Attribute* attribute = inNode->first_attribute(inName);
    return attribute == nullptr ? inDefault
                                : xml_tools::GetBoolAttribute(attribute, inNode->name());
}

// A whole number in any base ("0x" hexadecimal, leading-zero octal); nothing for other text or
// a number outside 32 bits.
std::optional<int32_t> ParseAnyBase(const char* inText)
{
    // strtol reports overflow through errno but does not reset it on success, so a stale ERANGE
    // from earlier code would refuse a good number if it were not cleared.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(inText, &end, 0);
    // long may be 32 or 64 bits wide: where it is 32, ERANGE catches the overflow, and where it is
    // 64 the two comparisons do. 0x80000000 (2147483648) is refused both ways, being one above
    // INT32_MAX.
    if (end == inText || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// An unsigned decimal number; a sign is no part of one.
std::optional<uint64_t> ParseUnsigned(const char* inText)
{
    // strtoull would take "-1" and return it wrapped to 18446744073709551615. Blanks are skipped
    // by hand so that the first real character can be tested: it must be a digit, which turns away
    // both "-1" and "+1".
    const char* digits = inText;
    while (std::isspace(static_cast<unsigned char>(*digits)))
        ++digits;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // The base is fixed, so "010" is ten here, while ParseAnyBase reads it as octal eight.
    const unsigned long long value = std::strtoull(digits, &end, 10);
    if (end == digits || errno == ERANGE)
        return std::nullopt;
    return value;
}

int32_t AnyBaseOf(const Node* inNode, const char* inName, int32_t inDefault,
                  const std::string& inContext)
{
    const Attribute* attribute = inNode->first_attribute(inName);
    if (attribute == nullptr)
        return inDefault;
    const std::optional<int32_t> value = ParseAnyBase(attribute->value());
    if (!value)
        THROW_EXCEPTION(inContext << ": Bad " << inName << ": " << attribute->value());
    return *value;
}

// Splits at commas and drops empty pieces: "a,,b," gives "a" and "b". Blanks are kept, so "a, b"
// gives "a" and " b" with its leading space. A missing attribute gives an empty list.
std::vector<std::string> ListOf(const Node* inNode, const char* inName)
{
    std::vector<std::string> names;
    const Attribute* attribute = inNode->first_attribute(inName);
    if (attribute == nullptr)
        return names;
    std::string_view text = attribute->value();
    while (!text.empty())
    {
        const size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (!piece.empty())
            names.emplace_back(piece);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return names;
}

// Fills the two port name lists so that entry i of one belongs with entry i of the other.
// Attributes of the controller element come first; each device child then adds one name to both
// lists, which keeps the sizes equal. The controller's name must be set already, as the messages
// use it.
void ReadPortNames(const Node* inController, const std::string& inPath,
                   OutputMidiController& ioController)
{
    const std::string prefix = inPath + ": " + ioController.mName + " : ";
    for (const Attribute* a = inController->first_attribute("midiname"); a != nullptr;
         a = a->next_attribute("midiname"))
        ioController.mOutputNames.emplace_back(a->value());
    // Without any inputname the inputs copy the outputs. With at least one, the counts must match:
    // two midiname and one inputname are refused by the size check below.
    if (inController->first_attribute("inputname") != nullptr)
        for (const Attribute* a = inController->first_attribute("inputname"); a != nullptr;
             a = a->next_attribute("inputname"))
            ioController.mInputNames.emplace_back(a->value());
    else
        ioController.mInputNames = ioController.mOutputNames;
    if (ioController.mInputNames.size() != ioController.mOutputNames.size())
        THROW_EXCEPTION(prefix << "there must be as much midi input names as output names.(or "
                                  "don't give any input name to use the same as output).");
    for (const Node* device = inController->first_node("device"); device != nullptr;
         device = device->next_sibling("device"))
    {
        int outputs = 0;
        int inputs = 0;
        int midinames = 0;
        for (const Attribute* a = device->first_attribute(); a != nullptr; a = a->next_attribute())
        {
            const std::string_view name = a->name();
            outputs += name == "outputname" ? 1 : 0;
            inputs += name == "inputname" ? 1 : 0;
            midinames += name == "midiname" ? 1 : 0;
        }
        if (outputs > 1 || inputs > 1 || midinames > 1)
            THROW_EXCEPTION(prefix << "device node can have only 1 input name and 1 output name.");
        // Two shapes are accepted: outputname with inputname, or midiname alone. As (outputs,
        // inputs, midinames) that is (1, 1, 0) or (0, 0, 1); (1, 0, 0) and (1, 1, 1) are refused.
        const bool pair = outputs == 1 && inputs == 1 && midinames == 0;
        const bool single = midinames == 1 && outputs == 0 && inputs == 0;
        if (!pair && !single)
            THROW_EXCEPTION(prefix << "In device nodes, you must give both outputname and "
                                      "inputname, or just midiname by itself.");
        const std::string output =
            device->first_attribute(pair ? "outputname" : "midiname")->value();
        const std::string input = pair ? device->first_attribute("inputname")->value() : output;
        if (output.empty())
            THROW_EXCEPTION(prefix << "output name required in device node.");
        ioController.mOutputNames.push_back(output);
        ioController.mInputNames.push_back(input);
    }
    if (ioController.mOutputNames.empty())
        THROW_EXCEPTION(prefix << "You must give at least 1 output name (the prefered way is to "
                                  "have a <device> node for each outputname + inputname).");
}

// Kinds that address items: ReadActionAttributes demands an itemid or an item list for these and
// refuses both for the others.
bool TakesItems(Type inType)
{
    return inType != Type::kLcd && inType != Type::kSendCurrentValues &&
           inType != Type::kSoftConnect;
}

// Decides whether onvalue and senddiscreteval are allowed. set_led_color_string takes items but
// gets its data from value children, so it is left out here.
bool TakesValue(Type inType)
{
    return TakesItems(inType) && inType != Type::kSetLedColorString;
}

// For these ReadKind returns early: a version attribute is not read, mVersion stays 1 and no
// sender is looked up.
bool HasNoVersion(Type inType)
{
    return inType == Type::kSendCurrentValues || inType == Type::kRpn || inType == Type::kNrpn;
}

// Kind, sub-command and version of an "action" or "actions" element.
struct Kind
{
    Type mType = Type::kSetValue;
    int32_t mVersion = 1;
    int32_t mSubCommandId = -1;
    std::string_view Name() const { return kTypeNames[static_cast<size_t>(mType)]; }
};

// Turns the type, subcommandid and version attributes into a Kind. A version that has no sender
// for the type throws here, at load, so an action with a version that gets through is known to
// have one.
Kind ReadKind(const Node* inElement, const std::string& inController)
{
    Kind kind;
    const std::string type = xml_tools::GetRequiredAttribute(inElement, "type");
    const auto* found = std::find(std::begin(kTypeNames), std::end(kTypeNames), type);
    if (found == std::end(kTypeNames))
        THROW_EXCEPTION(inController << ": Unknown midi message type '" << type << "'");
    kind.mType = static_cast<Type>(found - std::begin(kTypeNames));
    kind.mSubCommandId = AnyBaseOf(inElement, "subcommandid", -1, inController);
    if (HasNoVersion(kind.mType))
        return kind;
    const std::string text = xml_tools::GetRequiredAttribute(inElement, "version");
    const std::optional<uint64_t> version = ParseUnsigned(text.c_str());
    if (!version)
        THROW_EXCEPTION(inController << ": Bad version for action node: '" << text << "'");
    // The range is tested on the 64-bit number before the narrowing cast below; 4294967297 would
    // otherwise become 1 and pass as a valid version.
    if (*version < 1 || *version > static_cast<uint64_t>(kOutputMidiMaxVersion))
        THROW_EXCEPTION(inController << ": Bad version for action node: '" << text
                                     << "'. Max version is " << kOutputMidiMaxVersion);
    kind.mVersion = static_cast<int32_t>(*version);
    if (GetOutputMidiSender(kind.mType, kind.mVersion) == nullptr)
        THROW_EXCEPTION(inController << ": Action '" << type
                                     << "' not supported by protocol version " << kind.mVersion);
    return kind;
}

// Reads an unsigned decimal id up to INT32_MAX. 0 is let through, and ReadItemList refuses it
// where it would be ambiguous. An id above 127 is kept with a warning, so one id too large to send
// does not stop the file from loading.
int32_t ItemIdOf(const Attribute* inAttribute, const std::string& inController)
{
    const std::optional<uint64_t> id = ParseUnsigned(inAttribute->value());
    if (!id || *id > static_cast<uint64_t>(INT32_MAX))
        THROW_EXCEPTION(inController << ": Bad itemid: " << inAttribute->value());
    if (*id > 0x7F)
        TLOG("midi", eLogWarning,
             inController << ": itemid " << *id
                          << " does not fit a 7-bit data byte; its messages are not sent");
    return static_cast<int32_t>(*id);
}

// Where an action is read from, for the item messages.
struct Source
{
    const Node* mElement;
    bool mParamChild; // a "param" child of "actions"
};

std::string ItemContext(const Source& inSource, const std::string& inController)
{
    if (inSource.mParamChild)
        if (const Attribute* param = inSource.mElement->first_attribute("param"))
            return inController + ": action on param " + param->value();
    return inController + ": action on init ";
}

// Appends one id for each inName child, in document order. An all_items_off child is stored as 0,
// which is why a written itemid of 0 is refused: the two could not be told apart later. Children
// with itemid 5, all_items_off and itemid 7 give 5, 0, 7.
void ReadItemList(const Node* inElement, const char* inName, const std::string& inController,
                  std::vector<int32_t>& ioIds)
{
    for (const Node* item = inElement->first_node(inName); item != nullptr;
         item = item->next_sibling(inName))
    {
        const Attribute* id = item->first_attribute("itemid");
        const Attribute* off = item->first_attribute("all_items_off");
        if ((id == nullptr) == (off == nullptr))
            THROW_EXCEPTION(inController << ": must have EITHER an itemid=Item HW or "
                                            "all_items_off='1' (all others items are off)");
        if (id != nullptr)
        {
            const int32_t value = ItemIdOf(id, inController);
            if (value == 0)
                THROW_EXCEPTION(inController << ": cannot have itemid=0. You must use "
                                                "all_items_off='1' (all others items are off)");
            ioIds.push_back(value);
        }
        else
        {
            if (std::string_view(off->value()) != "1")
                THROW_EXCEPTION(inController << ": noitem=1 is the only syntax enabled with "
                                                "attribute all_items_off");
            ioIds.push_back(0);
        }
    }
}

// "0x" and pairs of hexadecimal digits: the bytes (empty for an odd count); else the text.
std::string ValueString(const std::string& inText)
{
    if (inText.compare(0, 2, "0x") != 0)
        return inText;
    const std::vector<uint8_t> bytes = HexToBytes(std::string_view(inText).substr(2));
    // Built from the byte range, so a zero byte is kept instead of ending the string.
    return std::string(bytes.begin(), bytes.end());
}

// Fills one action from its element for the kind already stored in it.
void ReadActionAttributes(const Source& inSource, OutputMidiAction& ioAction,
                          const std::string& inController, IOutputMidiHost* inHost)
{
    // The caller has to set mParamId, and any default of its own such as mIndex or mOnlyIfChanged,
    // before the call: the attributes read below override what the action holds, and the parameter
    // checks rely on the id.
    const Node* element = inSource.mElement;
    const std::string_view type = kTypeNames[static_cast<size_t>(ioAction.mType)];
    const bool takesItems = TakesItems(ioAction.mType);
    const bool takesValue = TakesValue(ioAction.mType);
    // Null for an action without a parameter, without a host, or when the host does not find the
    // id. The item and value count checks are then left out, while senddiscreteval throws because
    // it cannot do without the count.
    const ParamInterface* param = ioAction.mParamId != -1 && inHost != nullptr
                                      ? inHost->FindParam(ioAction.mParamId)
                                      : nullptr;

    // onvalue is read in any base, so "0x7F" and "127" are the same. It has to be stored before
    // senddiscreteval is handled, which looks at mOnValue to refuse the two together.
    if (const Attribute* onValue = element->first_attribute("onvalue"))
    {
        if (!takesValue)
            THROW_EXCEPTION(inController << ": " << type << ": can't have 'onvalue' attribute.");
        const std::optional<int32_t> value = ParseAnyBase(onValue->value());
        if (!value)
            THROW_EXCEPTION(inController << ": Bad onvalue: " << onValue->value());
        if (*value < 0 || *value > 127)
            THROW_EXCEPTION(inController << ": onvalue must be between 0 and 127.");
        ioAction.mOnValue = *value;
    }
    if (BoolOf(element, "senddiscreteval", false))
    {
        if (!takesValue)
            THROW_EXCEPTION(inController << ": " << type
                                         << ": can't have 'senddiscreteval' attribute.");
        if (ioAction.mOnValue != -1)
            THROW_EXCEPTION(inController << ": can't have both 'onvalue' and 'senddiscreteval'.");
        if (ioAction.mParamId == -1)
            THROW_EXCEPTION(inController << ": 'senddiscreteval' needs a param.");
        const size_t count = param != nullptr ? param->GetItemCount() : 0;
        if (count == 0 || count > static_cast<size_t>(INT32_MAX))
            THROW_EXCEPTION(inController << ": 'senddiscreteval' needs a param with item names: "
                                         << element->first_attribute("param")->value());
        ioAction.mDiscreteCount = static_cast<int32_t>(count);
    }

    // A shorthand for transmitfromcc on and the other two off. Any of the three written next to it
    // is refused whatever its value, since only presence is tested. onlyfromcc="0" takes the other
    // branch, as if it were absent.
    if (BoolOf(element, "onlyfromcc", false))
    {
        if (element->first_attribute("transmitfromcc") != nullptr ||
            element->first_attribute("transmitfromrpn") != nullptr ||
            element->first_attribute("transmitfromother") != nullptr)
            THROW_EXCEPTION(inController << ": onlyfromcc can't be used with transmitfromcc, "
                                            "transmitfromrpn or transmitfromother.");
        ioAction.mTransmitFromCc = true;
        ioAction.mTransmitFromRpn = false;
        ioAction.mTransmitFromOther = false;
    }
    else
    {
        ioAction.mTransmitFromCc = BoolOf(element, "transmitfromcc", ioAction.mTransmitFromCc);
        ioAction.mTransmitFromRpn = BoolOf(element, "transmitfromrpn", ioAction.mTransmitFromRpn);
        ioAction.mTransmitFromOther =
            BoolOf(element, "transmitfromother", ioAction.mTransmitFromOther);
    }
    // The present value is the default, so a missing attribute changes nothing. Control actions
    // arrive here with mOnlyIfChanged already true and keep it that way.
    ioAction.mOnlyIfChanged = BoolOf(element, "onlyifchanged", ioAction.mOnlyIfChanged);
    ioAction.mAsync = BoolOf(element, "async", ioAction.mAsync);

    // The itemid attribute and the lists exclude each other: the attribute goes to mItemId, a list
    // goes to mItemIds. A kind that takes items has to have one of them, and a kind that does not
    // may have none.
    const Attribute* itemId = element->first_attribute("itemid");
    const bool hasItems = element->first_node("item") != nullptr;
    const bool hasMultiple = element->first_node("multiple_item") != nullptr;
    if (!takesItems)
    {
        if (itemId != nullptr || hasItems || hasMultiple)
            THROW_EXCEPTION(inController << ": " << type
                                         << " action can't have an itemid attribute or a list of "
                                            "items.'");
    }
    else if (itemId != nullptr)
    {
        if (hasItems || hasMultiple)
            THROW_EXCEPTION(ItemContext(inSource, inController)
                            << ": can't have an itemid attribute and a list of items'");
        ioAction.mItemId = ItemIdOf(itemId, inController);
    }
    else if (hasItems)
    {
        ReadItemList(element, "item", inController, ioAction.mItemIds);
        // A discrete parameter needs exactly one item child for each of its own items: with 4 of
        // them the element needs 4 children, an all_items_off child counting as one. A parameter
        // that is not discrete, or is not found, takes any count.
        if (param != nullptr && param->IsDiscrete() &&
            ioAction.mItemIds.size() != param->GetItemCount())
            THROW_EXCEPTION(inController << ": nb items (" << ioAction.mItemIds.size()
                                         << ") MUST BE EQUAL to param nb items ("
                                         << param->GetItemCount() << ")");
    }
    else if (hasMultiple)
    {
        ReadItemList(element, "multiple_item", inController, ioAction.mItemIds);
        // Tells the two kinds of list apart, as both are stored in mItemIds. The number of ids is
        // not compared with the parameter here.
        ioAction.mUseMultipleItems = true;
    }
    else
        THROW_EXCEPTION(ItemContext(inSource, inController)
                        << ": must have either an itemid attribute or a list of items'");

    if (const Attribute* index = element->first_attribute("index"))
    {
        if (ioAction.mType != Type::kSetProperty)
            THROW_EXCEPTION(inController << ": action " << type
                                         << " does not support 'index' attribute");
        const std::optional<uint64_t> value = ParseUnsigned(index->value());
        if (!value)
            THROW_EXCEPTION(inController << ": Bad index: " << index->value());
        // Keeps the low byte: 300 (0x12C) is stored as 44 (0x2C). This replaces an index that the
        // action got from its "actions" group.
        ioAction.mIndex = static_cast<uint8_t>(*value & 0xFF);
    }

    if (element->first_node("value") != nullptr)
    {
        // Value children are for set_led_color_string alone, on an element that has a param
        // attribute. They are stored in document order, and a discrete parameter needs one for
        // each of its items, so 3 strings for 3 items.
        if (ioAction.mType != Type::kSetLedColorString)
            THROW_EXCEPTION(inController << ": action " << type << " don't support group values.");
        if (element->first_attribute("param") == nullptr)
            THROW_EXCEPTION(inController << ": action " << type
                                         << " on param - missing parameter attribute.");
        for (const Node* value = element->first_node("value"); value != nullptr;
             value = value->next_sibling("value"))
        {
            const Attribute* text = value->first_attribute("string");
            if (text == nullptr)
                THROW_EXCEPTION(inController << ": action " << type
                                             << "value node only support string values for now.'");
            ioAction.mValues.push_back(ValueString(text->value()));
        }
        if (param != nullptr && param->IsDiscrete() &&
            ioAction.mValues.size() != param->GetItemCount())
            THROW_EXCEPTION(inController << ": Param values nb items (" << ioAction.mValues.size()
                                         << ") MUST BE EQUAL to param (id=" << ioAction.mParamId
                                         << ", itemid=" << ioAction.mItemId << ") nb items ("
                                         << param->GetItemCount() << ")");
    }
}

OutputMidiAction NewAction(const Kind& inKind)
{
    OutputMidiAction action;
    action.mType = inKind.mType;
    action.mVersion = inKind.mVersion;
    action.mSubCommandId = inKind.mSubCommandId;
    return action;
}

bool CannotRunAtInit(Type inType)
{
    return inType == Type::kLcd || inType == Type::kSoftConnect;
}

// An empty resolver is not called and gives -1, the value ReadActions takes for an unknown name. A
// file with param actions therefore does not load without a resolver.
int32_t Resolve(const OutputMidiManager::ParamNameResolver& inResolver, const std::string& inName)
{
    return inResolver ? inResolver(inName) : -1;
}
} // namespace

uint32_t OutputMidiControllerFlagBit(std::string_view inName)
{
    for (const FlagName& flag : kFlagNames)
        if (inName == flag.mName)
            return flag.mBit;
    return 0;
}

// The signed 64-bit cast lets the two comparisons catch negative and too large values alike, so a
// type made from a bad number gives an empty view instead of a read outside the table.
std::string_view OutputMidiActionTypeName(OutputMidiActionType inType)
{
    const auto type = static_cast<int64_t>(inType);
    return type >= 0 && type < kOutputMidiActionTypeCount ? kTypeNames[type] : std::string_view();
}

// Collects names without building any controller: port names and actions are not looked at, so a
// file can be listed here and still be refused by LoadMIDIControllersFile.
std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& inPath,
                                                                 bool inWithDefaultAndUserFile,
                                                                 const std::string& inUserFile)
{
    struct Scan
    {
        static std::vector<std::string> Run(const std::string& inPath, bool inWithDefault,
                                            const std::string& inUserFile, int inDepth)
        {
            std::vector<std::string> names;
            Document document;
            std::string text;
            const Node* root = xml_tools::LoadXMLRootNode(Slashes(inPath), document, text);
            if (root == nullptr)
            {
                TLOG("midi", eLogError, " Error on opening XML file : " << inPath);
                return names;
            }
            if (root->first_node("controller") == nullptr)
            {
                TLOG("midi", eLogInfo, inPath << ": no MIDI controller.");
                return names;
            }
            // The default name takes the first place and appears again where its controller is
            // listed: default "B" with controllers "A" and "B" gives "B", "A", "B". Its absence
            // throws only when inWithDefault is set, which the recursive calls below do not do.
            if (const Node* def = root->first_node("defaultcontroller"))
                names.push_back(xml_tools::GetRequiredAttribute(def, "name"));
            else if (inWithDefault)
                THROW_EXCEPTION("Node (defaultcontroller) required not defined ");
            for (const Node* c = root->first_node("controller"); c != nullptr;
                 c = c->next_sibling("controller"))
                names.push_back(xml_tools::GetRequiredAttribute(c, "name"));
            // Merges the names of another file: one already present keeps its place and is not
            // added again.
            const auto appendNew = [&names](const std::vector<std::string>& inMore)
            {
                for (const std::string& name : inMore)
                    if (std::find(names.begin(), names.end(), name) == names.end())
                        names.push_back(name);
            };
            // The first file has depth 0, so includes are followed down to depth 8. A file whose
            // one include is itself is thus read nine times, and appendNew keeps the repeats out
            // of the list.
            if (inDepth < kMaxIncludeDepth)
                for (const Node* include = root->first_node("include"); include != nullptr;
                     include = include->next_sibling("include"))
                    appendNew(Run(IncludedPath(inPath, xml_tools::GetRequiredAttribute(
                                                           include, "controllers")),
                                  false, {}, inDepth + 1));
            // Merged last, so new names from the user's file end the list. A missing file is
            // passed over silently, while one that exists but gives no root is logged by Run.
            if (inWithDefault && FileExists(inUserFile))
                appendNew(Run(inUserFile, false, {}, inDepth + 1));
            return names;
        }
    };
    return Scan::Run(inPath, inWithDefaultAndUserFile, inUserFile, 0);
}

// Returns false when there is nothing to use (an empty path, a root that does not load, no
// controller node) and throws when the content is refused. Either way the controllers, the port
// and the current name of an earlier load are gone.
bool OutputMidiManager::LoadMIDIControllersFile(const std::string& inPath,
                                                const ParamNameResolver& inResolver)
{
    // A null root runs just the clearing part of LoadMIDIControllers, so a refused file and a
    // missing one share the same cleanup. That call logs an error line of its own after this one.
    const auto reset = [&](const std::string& inWhat)
    {
        TLOG("midi", eLogError, "Error when parsing xml file: " << inWhat);
        LoadMIDIControllers(nullptr, inPath, inResolver);
    };
    try
    {
        Document document;
        std::string text;
        const Node* root =
            inPath.empty() ? nullptr : xml_tools::LoadXMLRootNode(Slashes(inPath), document, text);
        return LoadMIDIControllers(root, inPath, inResolver);
    }
    catch (const CException& inError)
    {
        reset(inError.what());
        throw;
    }
    catch (const std::exception& inError)
    {
        // Whatever else refused the file ends the same way: nothing loaded, a CException.
        reset(inError.what());
        THROW_EXCEPTION(inPath << ": " << inError.what());
    }
}

bool OutputMidiManager::LoadMIDIControllers(const Node* inRoot, const std::string& inPath,
                                            const ParamNameResolver& inResolver)
{
    // The state of the previous load goes first, before the root is even tested, so an early
    // return or a throw further down leaves nothing of the old controllers, port or current name.
    mControllers.clear();
    ReplacePort(nullptr);
    mCurrentControllerName.clear();
    if (inRoot == nullptr)
    {
        TLOG("midi", eLogError, " Error on opening XML file : " << inPath);
        return false;
    }
    if (inRoot->first_node("controller") == nullptr)
    {
        TLOG("midi", eLogInfo, inPath << ": no output midi config.");
        return false;
    }
    std::string selected;
    try
    {
        const Node* def = inRoot->first_node("defaultcontroller");
        if (def == nullptr)
            THROW_EXCEPTION("Node (defaultcontroller) required not defined ");
        const std::string defaultName = xml_tools::GetRequiredAttribute(def, "name");

        // A reload begins with fresh options; otherwise a file without a standalone node would
        // keep those of the file before it.
        mStandalone = OutputMidiStandaloneOptions();
        const bool openAllInputsDefault = BoolOf(def, "standaloneopenallinputs", false);
        mStandalone.mOpenAllInputs = openAllInputsDefault;
        if (const Node* standalone = inRoot->first_node("standalone"))
        {
            const bool hasAllPorts = standalone->first_attribute("openallports") != nullptr;
            const bool hasInputs = standalone->first_attribute("openallinputs") != nullptr;
            const bool hasOutputs = standalone->first_attribute("openalloutputs") != nullptr;
            if (hasAllPorts && (hasInputs || hasOutputs))
                THROW_EXCEPTION("<standalone> node : Can't use both openallports and "
                                "(openallinputs or openalloutputs)");
            const bool hasEnable = standalone->first_attribute("enablemidioutput") != nullptr;
            mStandalone.mEnableMidiOutput = BoolOf(standalone, "enablemidioutput", false);
            if (hasAllPorts)
            {
                const bool all = BoolOf(standalone, "openallports", false);
                mStandalone.mOpenAllInputs = all;
                mStandalone.mOpenAllOutputs = all;
            }
            else
            {
                mStandalone.mOpenAllInputs =
                    BoolOf(standalone, "openallinputs", openAllInputsDefault);
                mStandalone.mOpenAllOutputs = BoolOf(standalone, "openalloutputs", false);
                // openalloutputs switches MIDI output on by itself. With enablemidioutput missing
                // the flag becomes true; with an explicit "0" the two contradict each other and
                // the file is refused, which is why hasEnable is needed besides the value.
                if (mStandalone.mOpenAllOutputs)
                {
                    if (hasEnable && !mStandalone.mEnableMidiOutput)
                        THROW_EXCEPTION("<standalone> node : openalloutputs=\"1\" and "
                                        "enablemidioutput=\"0\" are incompatible.");
                    mStandalone.mEnableMidiOutput = true;
                }
            }
            mStandalone.mMidiInputs = ListOf(standalone, "midiinputs");
            mStandalone.mMidiOutputs = ListOf(standalone, "midioutputs");
            mStandalone.mExcludedMidiInputs = ListOf(standalone, "excludedmidiinputs");
            mStandalone.mExcludedMidiOutputs = ListOf(standalone, "excludedmidioutputs");
        }

        // The order decides the positions in mControllers: this file, its includes in document
        // order, then the user's file. A controller whose name was read before is added again, not
        // merged.
        ReadControllers(inRoot, inPath, inResolver);
        for (const Node* include = inRoot->first_node("include"); include != nullptr;
             include = include->next_sibling("include"))
            ReadControllersOfFile(
                IncludedPath(inPath, xml_tools::GetRequiredAttribute(include, "controllers")),
                inPath, inResolver);
        // inPath is passed along for the messages, so they name the main file even when the fault
        // lies in an include or in the user's file.
        if (FileExists(mOptions.mUserControllersFile))
            ReadControllersOfFile(Slashes(mOptions.mUserControllersFile), inPath, inResolver);

        // Makes sure that the default name has a record. If none of the files defined it, one with
        // just the name is added, so a default of "None" needs no controller node of its own.
        const bool defined =
            std::any_of(mControllers.begin(), mControllers.end(),
                        [&](const OutputMidiController& c) { return c.mName == defaultName; });
        if (!defined)
        {
            OutputMidiController controller;
            controller.mName = defaultName;
            mControllers.push_back(controller);
        }
        selected = defaultName;
    }
    catch (...)
    {
        // A refused file leaves nothing half-read behind.
        mControllers.clear();
        throw;
    }
    // The name the host remembers wins over the file's default. It is not compared with
    // mControllers here, so it may be one that the files do not define.
    if (mHost)
        if (const std::string remembered = mHost->GetRememberedControllerName();
            !remembered.empty())
            selected = remembered;
    SelectControllerOnMessageThread(selected);
    return true;
}

// Reads just the controller nodes of one more file. Include nodes in it are not followed, unlike
// in ParseControllerNames, and its standalone and defaultcontroller nodes are not looked at. A
// null root adds nothing and is no error here.
void OutputMidiManager::ReadControllersOfFile(const std::string& inPath,
                                              const std::string& inMessagePath,
                                              const ParamNameResolver& inResolver)
{
    Document document;
    std::string text;
    if (const Node* root = xml_tools::LoadXMLRootNode(inPath, document, text))
        ReadControllers(root, inMessagePath, inResolver);
}

void OutputMidiManager::ReadControllers(const Node* inRoot, const std::string& inPath,
                                        const ParamNameResolver& inResolver)
{
    for (const Node* element = inRoot->first_node("controller"); element != nullptr;
         element = element->next_sibling("controller"))
    {
        OutputMidiController controller;
        controller.mName = xml_tools::GetRequiredAttribute(element, "name");
        if (element->first_attribute("outputname") != nullptr)
            THROW_EXCEPTION(inPath << ": " << controller.mName
                                   << " : outputname is not supported on the main <controller> "
                                      "node. Please use one <device> node per "
                                      "inputname/outputname pair.");
        const std::string context = inPath + ": " + controller.mName;
        controller.mSubstr = BoolOf(element, "substr", false);
        controller.mPatchIdSetValues = AnyBaseOf(element, "patchid_setvalues", 0, context);
        controller.mPatchIdGlobal = AnyBaseOf(element, "patchid_global", 0, context);
        ReadPortNames(element, inPath, controller);
        controller.mOpenOutput = BoolOf(element, "openoutput", true);
        controller.mSynth = BoolOf(element, "synth", false);
        controller.mSleepBetweenMessages = BoolOf(element, "sleep_between_messages", true);
        // Without the attribute mMidiForward keeps the default of the record. "1" and "all" mean
        // the same; other text, "true" included, throws.
        if (const Attribute* forward = element->first_attribute("midiforward"))
        {
            const std::string_view mode = forward->value();
            if (mode == "0")
                controller.mMidiForward = static_cast<int32_t>(MidiForwardMode::kNone);
            else if (mode == "1" || mode == "all")
                controller.mMidiForward = static_cast<int32_t>(MidiForwardMode::kAll);
            else if (mode == "parts")
                controller.mMidiForward = static_cast<int32_t>(MidiForwardMode::kParts);
            else
                THROW_EXCEPTION(inPath << ": midiforward: expected (0/1/all/parts), got '" << mode
                                       << "'.");
        }
        // Stored first and then filled in place through back(). ReadActions adds nothing to
        // mControllers, so the reference stays valid; adding a controller from there could move
        // the vector's storage and leave it dangling.
        mControllers.push_back(std::move(controller));
        ReadActions(element, mControllers.back(), inPath, inResolver);
    }
}

// Reads the single action nodes first, then the groups, then the flags, whatever their order in
// the file. mInitActions and mCloseActions therefore hold the actions of single nodes before those
// of groups. Parameter and control actions are keyed by id, and the same id twice in one
// controller is refused.
void OutputMidiManager::ReadActions(const Node* inElement, OutputMidiController& ioController,
                                    const std::string& /*inPath*/,
                                    const ParamNameResolver& inResolver)
{
    const std::string& name = ioController.mName;
    IOutputMidiHost* host = mHost.get();
    const auto paramIdOf = [&](const Node* inNode)
    {
        const std::string param = xml_tools::GetRequiredAttribute(inNode, "param");
        const int32_t id = Resolve(inResolver, param);
        if (id == -1)
            THROW_EXCEPTION(name << ": bad parameter name: " << param);
        return id;
    };

    for (const Node* element = inElement->first_node("action"); element != nullptr;
         element = element->next_sibling("action"))
    {
        const Kind kind = ReadKind(element, name);
        OutputMidiAction action = NewAction(kind);
        const Source source{element, false};
        // The role is picked by presence in a fixed order: init, on_close, param. init="0" still
        // makes an init action, and a node with both init and param becomes an init action whose
        // param is not resolved.
        if (element->first_attribute("init") != nullptr)
        {
            if (CannotRunAtInit(kind.mType))
                THROW_EXCEPTION(name << ": lcd or soft_connect action can't be done at init.");
            ReadActionAttributes(source, action, name, host);
            ioController.mInitActions.push_back(std::move(action));
        }
        else if (element->first_attribute("on_close") != nullptr)
        {
            ReadActionAttributes(source, action, name, host);
            ioController.mCloseActions.push_back(std::move(action));
        }
        else if (const Attribute* param = element->first_attribute("param"))
        {
            action.mParamId = paramIdOf(element);
            // emplace would keep the first action and drop the second without a word; the test
            // turns that into an error. Single nodes and groups share the map, so a param may
            // appear in just one of them.
            if (ioController.mParamActions.count(action.mParamId) != 0)
                THROW_EXCEPTION(name << ": param " << param->value()
                                     << " has been assigned twice.");
            ReadActionAttributes(source, action, name, host);
            ioController.mParamActions.emplace(action.mParamId, std::move(action));
        }
        else
            THROW_EXCEPTION("  " << name
                                 << ": single action node requires \"init\" \"on_close\" or "
                                    "\"param\" attribute.\n  Did you mean \"actions\" instead of "
                                    "\"action\" ?\n");
    }

    for (const Node* group = inElement->first_node("actions"); group != nullptr;
         group = group->next_sibling("actions"))
    {
        if (group->first_attribute("init") != nullptr ||
            group->first_attribute("on_close") != nullptr ||
            group->first_attribute("param") != nullptr)
            THROW_EXCEPTION("  " << name
                                 << ": actions node can't have \"init\" \"on_close\" or \"param\" "
                                    "attribute (must be child nodes).\n  Did you mean \"action\" "
                                    "instead of \"actions\" ?\n");
        // Read once for the group: type, version and sub-command go to each child, and those
        // attributes are not read on the child itself.
        const Kind kind = ReadKind(group, name);
        // Handed to the param and control children as a starting value, 255 when the group has no
        // index. For set_property a child's own index attribute replaces it.
        uint8_t index = 255;
        if (const Attribute* attribute = group->first_attribute("index"))
        {
            const std::optional<uint64_t> value = ParseUnsigned(attribute->value());
            if (!value)
                THROW_EXCEPTION(name << ": Bad index: " << attribute->value());
            index = static_cast<uint8_t>(*value & 0xFF);
        }
        for (const Node* child = group->first_node("param"); child != nullptr;
             child = child->next_sibling("param"))
        {
            OutputMidiAction action = NewAction(kind);
            action.mParamId = paramIdOf(child);
            action.mIndex = index;
            if (ioController.mParamActions.count(action.mParamId) != 0)
                THROW_EXCEPTION(name << ": paramid " << action.mParamId
                                     << " have been assigned two times.");
            ReadActionAttributes({child, true}, action, name, host);
            ioController.mParamActions.emplace(action.mParamId, std::move(action));
        }
        for (const Node* child = group->first_node("control"); child != nullptr;
             child = child->next_sibling("control"))
        {
            xml_tools::GetRequiredAttribute(child, "control");
            OutputMidiAction action = NewAction(kind);
            action.mControl = XMLUtils::GetRequiredIntAttribute(
                "control", child, nullptr, {}, name, std::numeric_limits<int32_t>::max());
            action.mIndex = index;
            // Set before the attributes are read, so onlyifchanged="0" on the child can still turn
            // it off.
            action.mOnlyIfChanged = true;
            if (ioController.mControlActions.count(action.mControl) != 0)
                THROW_EXCEPTION(name << ": cc " << action.mControl << " has been assigned twice.");
            ReadActionAttributes({child, false}, action, name, host);
            ioController.mControlActions.emplace(action.mControl, std::move(action));
        }
        for (const Node* child = group->first_node("init"); child != nullptr;
             child = child->next_sibling("init"))
        {
            if (CannotRunAtInit(kind.mType))
                THROW_EXCEPTION(name << ": lcd, display_value or soft_connect action can't be done "
                                        "at init.");
            OutputMidiAction action = NewAction(kind);
            ReadActionAttributes({child, false}, action, name, host);
            ioController.mInitActions.push_back(std::move(action));
        }
        for (const Node* child = group->first_node("on_close"); child != nullptr;
             child = child->next_sibling("on_close"))
        {
            OutputMidiAction action = NewAction(kind);
            ReadActionAttributes({child, false}, action, name, host);
            ioController.mCloseActions.push_back(std::move(action));
        }
    }

    // Later flags nodes act on the result of earlier ones: a true attribute sets its bit, a false
    // one clears it and a missing one leaves it alone. display_values="1" in a first node and "0"
    // in a second ends with the bit cleared.
    for (const Node* flags = inElement->first_node("flags"); flags != nullptr;
         flags = flags->next_sibling("flags"))
        for (const FlagName& flag : kFlagNames)
            if (const Attribute* a = flags->first_attribute(flag.mName))
            {
                if (xml_tools::GetBoolAttribute(a, "flags"))
                    ioController.mFlags |= flag.mBit;
                else
                    ioController.mFlags &= ~flag.mBit;
            }
}
} // namespace Talvesk::WrapperLib
