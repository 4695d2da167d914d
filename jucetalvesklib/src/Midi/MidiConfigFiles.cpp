// The one format of every MIDI configuration file and of the configuration text kept in the
// plug-in state: a "rootnode" with "midiconfig" elements of "assignment" children. One reader and
// one writer serve them all. A file that fails part-way stores nothing: configurations are read
// into a local list first and only then stored.
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "jucetalvesklib/src/Midi/MidiConfigXml.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace Talvesk::WrapperLib
{
namespace
{
using xml_tools::Attribute;
using xml_tools::Document;
using xml_tools::Node;

const Attribute* Find(const Node* inNode, const char* inName)
{
    return inNode->first_attribute(inName);
}

// The default stands in for an absent attribute only. Text that is present goes to strtol in base
// 10, which stops at the first character it can't use: "12abc" gives 12, and text without digits
// gives 0, not the default.
int32_t IntOf(const Attribute* inAttribute, int32_t inDefault)
{
    if (inAttribute == nullptr)
        return inDefault;
    return static_cast<int32_t>(std::strtol(inAttribute->value(), nullptr, 10));
}

// strtod also accepts "nan" and "inf", so a caller that needs a usable number has to test the
// result, as ReadAssignment does for the two range ends.
float DecimalOf(const Attribute* inAttribute, float inDefault)
{
    if (inAttribute == nullptr)
        return inDefault;
    return static_cast<float>(std::strtod(inAttribute->value(), nullptr));
}

// Works on its own copy, so the caller's string keeps its backslashes. Paths go through here
// before they are joined with "/" or opened.
std::string Slashes(std::string inPath)
{
    for (char& c : inPath)
        if (c == '\\')
            c = '/';
    return inPath;
}

// Cuts at the last separator of either kind: "a/b/c.xml" gives "a/b". A bare file name gives an
// empty string, not ".".
std::string ParentFolder(const std::string& inPath)
{
    const size_t slash = inPath.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : inPath.substr(0, slash);
}

// Fixed notation with six decimals, so 0.25 becomes "0.250000". snprintf is bounded by the buffer,
// so an unusually large number would be cut off instead of overrunning it.
std::string SixDecimals(float inValue)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(inValue));
    return text;
}

// Reads one assignment element into ioConfig, or logs why not. Every check that can reject the
// element comes before the first call on ioConfig, so a rejected one leaves the configuration as
// it was. Keep new checks above the Assign calls for the same reason.
void ReadAssignment(const Node* inAssignment, MidiAssignmentConfig& ioConfig,
                    const MidiConfigManager::ParamNameResolver& inResolver)
{
    const Attribute* controllerAttr = Find(inAssignment, "controller");
    const Attribute* rpnAttr = Find(inAssignment, "rpn");
    const Attribute* nrpnAttr = Find(inAssignment, "nrpn");
    const Attribute* paramAttr = Find(inAssignment, "param");
    const Attribute* paramIdAttr = Find(inAssignment, "paramid");
    const Attribute* takeoverAttr = Find(inAssignment, "takeover");
    const Attribute* onlyAttr = Find(inAssignment, "onlyifchanged");

    // -1 stands for "not given" in the controller, number, channel and parameter id. The sign of
    // controller and number later decides whether the element is a CC or an RPN/NRPN assignment.
    const int32_t controller = IntOf(controllerAttr, -1);
    int32_t number = IntOf(rpnAttr, -1);
    int row = MidiAssignmentConfig::kRpnRow;
    // When both attributes are present, "nrpn" wins: number and row are both replaced, so they
    // stay a matching pair.
    if (nrpnAttr != nullptr)
    {
        number = IntOf(nrpnAttr, -1);
        row = MidiAssignmentConfig::kNrpnRow;
    }
    const int32_t channel = IntOf(Find(inAssignment, "channel"), -1);
    int32_t paramId = IntOf(paramIdAttr, -1);
    float minimum = DecimalOf(Find(inAssignment, "min"), 0.0f);
    float maximum = DecimalOf(Find(inAssignment, "max"), 1.0f);
    // Out-of-range ends are clamped; "nan" or an overflowing number reads as the default.
    if (!std::isfinite(minimum) || minimum < 0.0f)
        minimum = 0.0f;
    // The finite test can't be folded into the comparison: each ordering comparison with a NaN is
    // false, so a NaN would slip through "maximum >= 1.0f" alone.
    if (!std::isfinite(maximum) || maximum >= 1.0f)
        maximum = 1.0f;
    // Relative needs exactly 1, whereas the flags below accept any non-zero number: isrelative="2"
    // reads as false, ignore="2" as true.
    const bool relative = IntOf(Find(inAssignment, "isrelative"), 0) == 1;
    const bool ignore = IntOf(Find(inAssignment, "ignore"), 0) != 0;
    const bool editable = IntOf(Find(inAssignment, "editable"), 0) != 0;
    const bool nonExclusive = IntOf(Find(inAssignment, "non-exclusive-param-assignment"), 0) != 0;
    const bool sendByAction = IntOf(Find(inAssignment, "sendrpnbyaction"), 0) != 0;
    const bool onlyIfChanged =
        onlyAttr != nullptr &&
        xml_tools::ParseBool(onlyAttr->value(), "assignment", "onlyifchanged");

    // The two attributes name the parameter in different ways and could disagree, so an element
    // with both is dropped instead of one being preferred.
    if (paramAttr != nullptr && paramIdAttr != nullptr)
    {
        TLOG_AT("midi", eLogError, " Can't have both 'param' and 'paramid' attributes.");
        return;
    }
    if (paramAttr != nullptr)
    {
        // An empty std::function throws when called, hence the test. Import, session state and the
        // two-argument LoadMIDIConfigs all pass an empty resolver, so there parameters can be
        // given by number only.
        if (!inResolver)
        {
            TLOG_AT("midi", eLogError,
                    "Can't use a param name in that context. Please use paramid instead.");
            return;
        }
        // The resolver answers -1 for a name it doesn't know, and that rejects the element. An
        // element with neither "param" nor "paramid" also carries -1 but isn't rejected: it goes
        // on to be assigned with that id.
        paramId = inResolver(paramAttr->value());
        if (paramId == -1)
        {
            TLOG_AT("midi", eLogError, "Can't load param name " << paramAttr->value());
            return;
        }
    }
    TakeoverMode takeover = TakeoverMode::kNone;
    // A missing attribute means kNone, but an unknown name drops the whole assignment. The check
    // runs before the CC and RPN branches, so it applies to RPN elements too, although they don't
    // use the mode.
    if (takeoverAttr != nullptr)
    {
        const auto mode = TakeoverModeFromName(takeoverAttr->value());
        if (!mode)
        {
            TLOG_AT("midi", eLogError, " Unknown takeover mode : " << takeoverAttr->value());
            return;
        }
        takeover = *mode;
    }
    // Out-of-table numbers would alias other controls' keys: such assignments are skipped.
    const bool channelOk =
        channel == -1 || (channel >= 0 && channel < MidiAssignmentConfig::kNbChannels);
    // A controller of 0 or more selects the CC branch. A missing or negative one falls through to
    // the RPN/NRPN branch below.
    if (controller >= 0)
    {
        if (rpnAttr != nullptr || nrpnAttr != nullptr)
        {
            TLOG_AT("midi", eLogError,
                    " Error : We cannot have CC and RPN/NRPN assigned to the same param");
            return;
        }
        // The controller must lie below the per-channel count. A channel of -1 passes the check
        // and is handed to the configuration as it is.
        if (controller >= MidiAssignmentConfig::kNbControllersPerChannel || !channelOk)
        {
            TLOG_AT("midi", eLogError,
                    " Error : assignment out of range, CC " << controller << " chan " << channel);
            return;
        }
        // This message and the next are warnings in effect: the assignment is still made after
        // them.
        if (controller == 0 || controller == 32)
            TLOG_AT(
                "midi", eLogError,
                " Error : CC "
                    << controller
                    << " is used internally for playlist/song selection. Please use another CC");
        if (controller >= 120)
            TLOG_AT("midi", eLogError,
                    " Error : CC >= 120 are used internally for VST3 Program Changes. Please use "
                    "another CC.");
        // The binding is made first and its range, mode and flags are set after it, the same order
        // as in SetMIDICCAssigned.
        ioConfig.AssignMidiCC(controller, channel, paramId, ignore, onlyIfChanged);
        ioConfig.SetMidiCCRange(controller, channel, minimum, maximum);
        ioConfig.SetMidiCCRelative(controller, channel, relative ? 1 : 0);
        ioConfig.SetMidiCCTakeover(controller, channel, static_cast<int32_t>(takeover));
        ioConfig.SetMidiCCEditable(controller, channel, editable);
        ioConfig.SetMidiCCNonExclusive(controller, channel, nonExclusive);
        return;
    }
    // An element without a usable controller, RPN or NRPN number ends here silently, with nothing
    // assigned and nothing logged.
    if (number >= 0)
    {
        if (number >= MidiAssignmentConfig::kRpnNumbers || !channelOk)
        {
            TLOG_AT("midi", eLogError,
                    " Error : assignment out of range, RPN " << number << " chan " << channel);
            return;
        }
        // The row is passed with each call because RPN and NRPN use the same numbers in separate
        // tables. Without it, NRPN 5 and RPN 5 on one channel couldn't be told apart.
        ioConfig.AssignMidiRPN(number, channel, paramId, sendByAction, row);
        ioConfig.SetMidiRPNRange(number, channel, minimum, maximum, row);
        ioConfig.SetMidiRPNEditable(number, channel, editable, row);
        ioConfig.SetMidiRPNNonExclusive(number, channel, nonExclusive, row);
    }
}

// Appends one assignment element. Values equal to what ReadAssignment assumes for a missing
// attribute (not relative, min 0, max 1) are left out, so the defaults here and there must stay
// the same.
void WriteAssignment(Document& ioDocument, Node* inConfigNode, const char* inNumberName,
                     int32_t inNumber, int32_t inChannel, int32_t inParamId, bool inRelative,
                     float inMin, float inMax, const bool* inEditable)
{
    Node* node = xml_tools::AppendNode(ioDocument, "assignment", inConfigNode);
    xml_tools::AppendAttribute(ioDocument, node, inNumberName, std::to_string(inNumber));
    xml_tools::AppendAttribute(ioDocument, node, "paramid", std::to_string(inParamId));
    if (inRelative)
        xml_tools::AppendAttribute(ioDocument, node, "isrelative", "1");
    // The exact comparison is meant: it detects the untouched default. Other values are rounded to
    // six decimals in the file, so a minimum of 0.1234567 comes back as about 0.123457.
    if (inMin != 0.0f)
        xml_tools::AppendAttribute(ioDocument, node, "min", SixDecimals(inMin));
    if (inMax != 1.0f)
        xml_tools::AppendAttribute(ioDocument, node, "max", SixDecimals(inMax));
    xml_tools::AppendAttribute(ioDocument, node, "channel", std::to_string(inChannel));
    // A null pointer means the attribute isn't written at all, which differs from writing "0". The
    // reader takes both as not editable.
    if (inEditable != nullptr)
        xml_tools::AppendAttribute(ioDocument, node, "editable", *inEditable ? "1" : "0");
}
// Builds a document with inFill and writes it through the replacing writer, which keeps an
// existing file until the new one is complete; every failure is logged as configuration
// writes report them.
bool WriteConfigDocument(const std::string& inPath, bool inCreateFolder,
                         const std::function<void(Document&, Node*)>& inFill)
{
    // Failures reach the caller as false whether they are reported by return value or thrown as a
    // std::exception, so the save methods need no handler of their own.
    try
    {
        Document document;
        Node* root = xml_tools::CreateDocumentWithRootNode(&document);
        if (root == nullptr)
        {
            TLOG_AT("midi", eLogError, " Error on opening XML document.");
            return false;
        }
        // The whole tree is built in memory before the disk is touched. An exception in inFill
        // therefore leaves an existing file as it was.
        inFill(document, root);
        if (inCreateFolder)
        {
            // The error is deliberately not looked at: a folder that already exists is no error,
            // and if one really can't be created the save just below fails and reports it. The
            // error_code overload keeps a file system error from being thrown here.
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(inPath).parent_path(), error);
        }
        if (!xml_tools::SaveXMLFile(inPath, &document))
        {
            TLOG_AT("midi", eLogError, " Failed to save midi config pref on file " << inPath);
            return false;
        }
        return true;
    }
    catch (const std::exception& e)
    {
        TLOG_AT("midi", eLogError,
                "[XML] Error on write midi config file " << inPath << " : " << e.what());
    }
    return false;
}

// Free user names for one import: the names taken in a hash set and, per name that runs out of
// "_1" appends, the next number to try, so that each imported configuration costs a few lookups
// however many share its name.
class ImportNamePicker
{
public:
    // Factory names are left out because a configuration is identified by name and factory flag
    // together. An imported "Generic" may stand beside the factory "Generic", so that name counts
    // as free.
    explicit ImportNamePicker(const MidiConfigManager::ConfigList& inUserList)
    {
        mTaken.reserve(inUserList.size());
        for (const MidiAssignmentConfig& config : inUserList)
            if (!config.mFactory)
                mTaken.insert(config.GetName());
    }

    // A name no user configuration has yet, now taken.
    std::string Pick(const std::string& inName)
    {
        std::string name = inName;
        // With "Lead" and "Lead_1" taken, this gives "Lead_1_1". A taken name of 99 bytes still
        // gets one append and reaches 101, after which the loop stops and the numbered names below
        // take over.
        while (mTaken.count(name) != 0 && name.size() <= kMaxAppendedNameBytes)
            name += "_1";
        if (mTaken.count(name) != 0)
        {
            // Past the appends a numbered name, never the stored one: an import replaces nothing.
            const std::string base = name;
            // The counter outlives this call, so the next clash on the same base goes on from the
            // last number tried instead of starting again at 1. operator[] starts a new base at 0.
            size_t& number = mNextNumber[base];
            do
            {
                // The base is shortened by the length of the suffix, so the numbered name stays
                // within kMaxNameLength even when the number gains a digit. The loop ends because
                // the number grows while the set of taken names is finite.
                const std::string suffix = "_" + std::to_string(++number);
                name = JuceTalveskLib::TruncateUtf8(
                           base, MidiAssignmentConfig::kMaxNameLength - suffix.size()) +
                       suffix;
            } while (mTaken.count(name) != 0);
        }
        // Recorded at once, so a second configuration of the same name in the same import gets a
        // different one.
        mTaken.insert(name);
        return name;
    }

private:
    // "_1" is appended while the name is at most this long.
    static constexpr size_t kMaxAppendedNameBytes = 99;
    // Holds the user names present at construction plus every name handed out since. It isn't
    // linked to the list, so a picker is good for one import during which nothing else adds names.
    std::unordered_set<std::string> mTaken;
    // Holds the last number tried per base. Pick adds one before using it, so a new entry,
    // starting at 0, yields "_1" first.
    std::unordered_map<std::string, size_t> mNextNumber;
};
} // namespace

// Appends to ioConfigs without clearing it, which lets ReadConfigFile gather a file, its includes
// and the product file in one list. The limit is counted afresh in each call, so it applies per
// document. Elements without a name are skipped and not counted.
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& ioConfigs,
                                   const xml_tools::Node* inParent,
                                   const MidiConfigManager::ParamNameResolver& inResolver)
{
    if (inParent == nullptr)
        return;
    size_t read = 0;
    for (const Node* element = inParent->first_node("midiconfig"); element != nullptr;
         element = element->next_sibling("midiconfig"))
    {
        const Attribute* name = Find(element, "name");
        if (name == nullptr)
            continue;
        // Each configuration holds its tables whether it binds anything or not: a file of
        // millions of empty ones would take gigabytes.
        if (++read > kMaxMidiConfigsPerDocument)
        {
            TLOG_AT("midi", eLogError,
                    "Too many midi configs in one file: only the first "
                        << kMaxMidiConfigsPerDocument << " are read");
            return;
        }
        MidiAssignmentConfig config;
        config.SetName(name->value());
        // Only a number above 0 sets the flag. What the file says here isn't final: the factory
        // file and the fallback files force it on, and import and session state force it off.
        config.mFactory = IntOf(Find(element, "factory"), 0) > 0;
        config.mReadOnly = IntOf(Find(element, "readonly"), 0) > 0;
        // A first pass counts the assignments per kind so the tables can be sized once. The counts
        // are only a size hint: they include elements that ReadAssignment will reject.
        size_t cc = 0;
        size_t rpn = 0;
        size_t nrpn = 0;
        for (const Node* a = element->first_node("assignment"); a != nullptr;
             a = a->next_sibling("assignment"))
        {
            cc += Find(a, "controller") != nullptr ? 1 : 0;
            rpn += Find(a, "rpn") != nullptr ? 1 : 0;
            nrpn += Find(a, "nrpn") != nullptr ? 1 : 0;
        }
        config.Reserve(cc, rpn, nrpn);
        // Elements are read in document order, and a rejected one doesn't stop those after it.
        for (const Node* a = element->first_node("assignment"); a != nullptr;
             a = a->next_sibling("assignment"))
            ReadAssignment(a, config, inResolver);
        ioConfigs.push_back(std::move(config));
    }
}

// Writes in two forms. The full form has each bound CC, without the editable flag. The layout form
// has just the editable controls, CC as well as NRPN and RPN, each with the flag. Saved user
// configurations, exports and session state use the full form, the fallback file the layout form.
void WriteMidiConfigToXml(xml_tools::Document& ioDocument, xml_tools::Node* inParent,
                          const MidiAssignmentConfig& inConfig, bool inLayoutOnly)
{
    Node* node = xml_tools::AppendNode(ioDocument, "midiconfig", inParent);
    xml_tools::AppendAttribute(ioDocument, node, "name", inConfig.GetName());
    xml_tools::AppendAttribute(ioDocument, node, "factory", inConfig.mFactory ? "1" : "0");
    // Walks channels and controllers and looks each up, instead of iterating over the table, so
    // the order of the elements depends on the numbers alone. SetCurrentMidiConfigFromXml compares
    // such texts for equality and relies on equal content giving equal text.
    for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        for (int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel;
             ++controller)
        {
            const auto found =
                inConfig.GetCCTable().find(MidiAssignmentConfig::CCKey(controller, channel));
            if (found == inConfig.GetCCTable().end())
                continue;
            const MidiCCAssignment& entry = found->second;
            const bool editable = entry.mEditable != 0;
            // The layout form goes by the editable flag alone, so an editable control without a
            // parameter is still written, with paramid -1. The full form skips unbound entries.
            if (inLayoutOnly ? !editable : entry.mParamId == -1)
                continue;
            WriteAssignment(ioDocument, node, "controller", controller, channel, entry.mParamId,
                            entry.mIsRelative == 1, inConfig.GetMidiCCMin(controller, channel),
                            inConfig.GetMidiCCMax(controller, channel),
                            inLayoutOnly ? &editable : nullptr);
        }
    if (!inLayoutOnly)
        return;
    for (int row : {MidiAssignmentConfig::kNrpnRow, MidiAssignmentConfig::kRpnRow})
        for (const auto& [key, entry] : inConfig.GetRPNTable(row))
        {
            if (entry.mEditable == 0)
                continue;
            const bool editable = true;
            // Undoes the key layout number + channel * kRpnNumbers. A key of 2 * kRpnNumbers + 5
            // is number 5 on channel 2.
            const int32_t number = key % MidiAssignmentConfig::kRpnNumbers;
            const int32_t channel = key / MidiAssignmentConfig::kRpnNumbers;
            const auto [minimum, maximum] = inConfig.GetMidiRPNRange(number, channel, row);
            WriteAssignment(ioDocument, node,
                            row == MidiAssignmentConfig::kNrpnRow ? "nrpn" : "rpn", number, channel,
                            entry.mParamId, false, minimum, maximum, &editable);
        }
}

std::string MidiConfigManager::GetFactoryMidiConfigFilePath() const
{
    return mResourcesFolder + "/" + kConfigFileName;
}

// Only builds the text: "/data" and "Synth" give "/data/Talvesk/Synth/tmp". The folder itself is
// created by WriteConfigDocument when something is saved there.
std::string MidiConfigManager::UserMidiConfigFolder(const std::string& inProgramData,
                                                    const std::string& inInstrumentFolder)
{
    return inProgramData + "/Talvesk/" + inInstrumentFolder + "/tmp";
}

// Without a user folder, the file goes into "tmp" beside the resources folder: "/app/Resources"
// leads to "/app/tmp". The slashes are unified first.
std::string MidiConfigManager::GetUserMidiConfigFilePath() const
{
    const std::string folder =
        mUserFolder.empty() ? ParentFolder(Slashes(mResourcesFolder)) + "/tmp" : mUserFolder;
    return folder + "/" + kConfigFileName;
}

// Chooses the folder by the same rule as GetUserMidiConfigFilePath, and only the file name
// differs. A change to the rule has to be made in both, or the two files part ways.
std::string MidiConfigManager::GetUserFallbackMidiConfigFilePath() const
{
    const std::string folder =
        mUserFolder.empty() ? ParentFolder(Slashes(mResourcesFolder)) + "/tmp" : mUserFolder;
    return folder + "/" + kUserFallbackFileName;
}

// Turns exceptions from reading into a logged false, so a malformed file can't throw into the
// caller. Its first flag means fallback, whereas that of the two-argument overload means factory.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& inPath, bool inFallback,
                                        const ParamNameResolver& inResolver, bool inUser)
{
    try
    {
        return ReadConfigFile(Slashes(inPath), inFallback, inResolver, inUser);
    }
    catch (const std::exception& e)
    {
        TLOG_AT("midi", eLogError,
                "[XML] Error on parse midi config file " << inPath << " : " << e.what());
    }
    return false;
}

// The two flags give four kinds of file. Neither is the main factory file, inUser alone the user's
// file, inFallback alone the supplied fallback configurations, and both together the user's saved
// layout, which changes editable assignments of fallback configurations already in the list and
// adds none.
bool MidiConfigManager::ReadConfigFile(const std::string& inPath, bool inFallback,
                                       const ParamNameResolver& inResolver, bool inUser)
{
    const bool isFactoryMain = !inFallback && !inUser;
    Document document;
    std::string text;
    const Node* root = xml_tools::LoadXMLRootNode(inPath, document, text);
    if (root == nullptr)
    {
        TLOG_AT("midi", eLogError,
                " Error on opening XML file : filename_plug_prefmidi = " << inPath);
        return false;
    }
    std::vector<MidiAssignmentConfig> configs;
    GetMidiConfigsFromXmlDocument(configs, root, inResolver);
    // Another file's configurations, when it can be read; its own includes are not followed.
    const auto readOther = [&](const std::string& inOther)
    {
        Document other;
        std::string otherText;
        if (const Node* otherRoot = xml_tools::LoadXMLRootNode(inOther, other, otherText))
            GetMidiConfigsFromXmlDocument(configs, otherRoot, inResolver);
    };
    // Include names are relative to the folder of the including file. They are read before the
    // storing loop starts, so trouble in an include comes up while the lists are still untouched.
    for (const Node* include = root->first_node("include"); include != nullptr;
         include = include->next_sibling("include"))
        readOther(ParentFolder(inPath) + "/" +
                  Slashes(xml_tools::GetRequiredAttribute(include, "controllers")));
    // Read last, so a configuration here with the same name as one above replaces it when the list
    // is stored in order. The error_code overload makes a file that can't be examined count as
    // absent instead of throwing.
    std::error_code error;
    if (inFallback && !mProductControllerFile.empty() &&
        std::filesystem::is_regular_file(Slashes(mProductControllerFile), error))
        readOther(Slashes(mProductControllerFile));

    for (MidiAssignmentConfig& config : configs)
    {
        if (isFactoryMain)
        {
            // The flag is forced whatever the file says. "Default" has to be renamed before the
            // check below, as it isn't one of the accepted layout names.
            config.mFactory = true;
            if (config.GetName() == "Default")
                config.SetName(kDefaultFactoryMidiConfigId.mName);
            bool known = false;
            for (const char* layout : kMidiControllerLayouts)
                known = known || config.GetName() == layout;
            // One unknown name ends the load with false. Entries before it in the list are already
            // stored by now, hence the call to OnActiveConfigurationsChanged before leaving.
            if (!known)
            {
                TLOG("midi", eLogError,
                     "The factory midi config "
                         << config.GetName() << " is not recognized as one of the expected layout");
                OnActiveConfigurationsChanged();
                return false;
            }
        }
        else if (inFallback)
            config.mFactory = true;
        // Built after the renaming and the forced flag, because the lists are searched by exactly
        // this pair.
        const MidiConfigId id{config.GetName(), config.mFactory};
        if (!inFallback)
        {
            // A user file can't replace the factory "Empty" configuration, even with factory="1"
            // on an element of that name. A user configuration called "Empty" has a different id
            // and is stored.
            if (!(inUser && id == kEmptyMidiConfigId))
                StoreMidiConfig(id, config, false);
        }
        else if (!inUser)
            StoreMidiConfig(id, config, true);
        else
            UpdateEditableAssignments(id, config, true);
    }
    // "Empty" isn't an accepted layout name, so the factory file can't supply it and it's made
    // here. RemoveMidiConfig selects it when the current configuration is removed, so it should be
    // in the list.
    if (isFactoryMain && !MidiConfigExists(kEmptyMidiConfigId))
    {
        MidiAssignmentConfig empty;
        empty.SetName(kEmptyMidiConfigId.mName);
        empty.mFactory = true;
        StoreMidiConfig(kEmptyMidiConfigId, empty, false);
    }
    // The user's saved layout carries no defaults to apply. For it, the else branch selects the
    // current fallback again by its own name, which copies the just updated list entry into the
    // working copy.
    if (!(inFallback && inUser))
    {
        if (const Node* def = root->first_node("defaultmidiconfig"))
        {
            const Attribute* name = Find(def, "name");
            const MidiConfigId id{name != nullptr ? name->value() : "",
                                  IntOf(Find(def, "factory"), 0) > 0};
            // Only two kinds of file select something here: the user's file sets and selects the
            // default configuration, a supplied fallback file selects the fallback. For the
            // factory file the element is read without effect.
            if (!inFallback && inUser)
            {
                mDefaultConfigId = id;
                SetCurrentMidiConfigName(mDefaultConfigId);
            }
            else if (inFallback)
                SetCurrentFallbackMidiConfigName(id.mName);
        }
        for (const Node* d = root->first_node("defaultconfigcontrollers"); d != nullptr;
             d = d->next_sibling("defaultconfigcontrollers"))
        {
            // GetMidiControllerIndex answers 0 for a missing or unknown name, so the index is
            // within the array. A later element, or a later file, for the same controller
            // overwrites the earlier one.
            const Attribute* controller = Find(d, "midicontrollername");
            const Attribute* config = Find(d, "config");
            mControllerDefaults[static_cast<size_t>(
                GetMidiControllerIndex(controller != nullptr ? controller->value() : ""))] =
                config != nullptr ? config->value() : "";
        }
    }
    else
        SetCurrentFallbackMidiConfigName(std::string(GetCurrentFallbackMidiConfigName()));
    OnActiveConfigurationsChanged();
    return true;
}

// The flag is turned round on the way: inFactory true means inUser false. No resolver is passed,
// so assignments that name their parameter by "param" are rejected in these files.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& inPath, bool inFactory)
{
    const bool result = LoadMIDIConfigs(inPath, false, ParamNameResolver(), !inFactory);
    if (inFactory && !result)
        TLOG_AT("midi", eLogError, "Failed to load factory MIDI Config on file " << inPath);
    return result;
}

bool MidiConfigManager::LoadFallbackMIDIConfigs(const std::string& inPath,
                                                const ParamNameResolver& inResolver, bool inUser)
{
    const bool result = LoadMIDIConfigs(inPath, true, inResolver, inUser);
    if (!result)
        TLOG_AT("midi", eLogError, "Failed to load controller MIDI Config on file " << inPath);
    return result;
}

// A file that doesn't exist isn't a failure: its result stays true. The factory file goes first so
// that a default named in the user's file can already be found in the list when it is selected.
bool MidiConfigManager::LoadAllMIDIConfigs(bool inWithFactory)
{
    std::error_code error;
    bool factoryOk = true;
    bool userOk = true;
    if (inWithFactory && std::filesystem::exists(GetFactoryMidiConfigFilePath(), error))
        factoryOk = LoadMIDIConfigs(GetFactoryMidiConfigFilePath(), true);
    // exists() follows links, so a link to a missing target reads as absent. The second test tells
    // that case from a plain first start and logs it, while the result stays true.
    if (std::filesystem::exists(GetUserMidiConfigFilePath(), error))
        userOk = LoadMIDIConfigs(GetUserMidiConfigFilePath(), false);
    else if (std::filesystem::is_symlink(GetUserMidiConfigFilePath(), error))
        TLOG_AT(
            "midi", eLogWarning,
            "MIDI configuration not read, its link leads nowhere: " << GetUserMidiConfigFilePath());
    return factoryOk && userOk;
}

// For the fallback, pending changes of the working copy are stored in the list first. Without
// inFallback that is left to the caller, since what is written is mUserList and not mCurrent.
// SaveMidiConfigToFile does it beforehand.
bool MidiConfigManager::SaveMIDIConfigs(const std::string& inPath, bool inFallback)
{
    if (inFallback)
        StoreCurrentMidiConfigIfModified(true);
    const auto fill = [this, inFallback](Document& ioDocument, Node* ioRoot)
    {
        xml_tools::AppendAttribute(ioDocument, ioRoot, "version", "2");
        if (!inFallback)
        {
            Node* def = xml_tools::AppendNode(ioDocument, "defaultmidiconfig", ioRoot);
            xml_tools::AppendAttribute(ioDocument, def, "deprecated", "1");
            xml_tools::AppendAttribute(ioDocument, def, "name", mDefaultConfigId.mName);
            xml_tools::AppendAttribute(ioDocument, def, "factory",
                                       mDefaultConfigId.mFactory ? "1" : "0");
            // The position ties each default to its name in kMidiControllerNames. The name is what
            // gets written, so saved files don't depend on the order of that table. Empty entries
            // are left out.
            for (size_t i = 0; i < mControllerDefaults.size(); ++i)
                if (!mControllerDefaults[i].empty())
                {
                    Node* d = xml_tools::AppendNode(ioDocument, "defaultconfigcontrollers", ioRoot);
                    xml_tools::AppendAttribute(ioDocument, d, "midicontrollername",
                                               kMidiControllerNames[i]);
                    xml_tools::AppendAttribute(ioDocument, d, "config", mControllerDefaults[i]);
                }
        }
        // From the user list only non-factory entries are written, in full form. From the fallback
        // list every entry is written, in layout form.
        const ConfigList list = inFallback ? mFallbackList : mUserList;
        for (const MidiAssignmentConfig& config : list)
            if (inFallback || !config.mFactory)
                WriteMidiConfigToXml(ioDocument, ioRoot, config, inFallback);
    };
    return WriteConfigDocument(inPath, true, fill);
}

// Both results are taken before they are combined, so a failure of the first file doesn't keep the
// second from being written.
bool MidiConfigManager::SaveAllMIDIConfigs()
{
    const bool user = SaveMIDIConfigs(GetUserMidiConfigFilePath(), false);
    const bool controllers = SaveMIDIConfigs(GetUserFallbackMidiConfigFilePath(), true);
    return user && controllers;
}

bool MidiConfigManager::SaveMidiConfigAs(const MidiAssignmentConfig& inConfig, bool inToFactoryFile)
{
    return SaveMidiConfigToFile(
        inConfig, inToFactoryFile ? GetFactoryMidiConfigFilePath() : GetUserMidiConfigFilePath(),
        inToFactoryFile);
}

bool MidiConfigManager::SaveMidiConfigToFile(const MidiAssignmentConfig& inConfig,
                                             const std::string& inPath, bool inFallback)
{
    // What is on disk first, so that configurations saved by another instance are kept.
    std::error_code error;
    if (std::filesystem::exists(Slashes(inPath), error))
        LoadMIDIConfigs(inPath, inConfig.mFactory);
    // Existence is asked after the file was loaded and before the configuration is stored, or the
    // answer would include the entry being added. The method returns this answer, so true means
    // the id was already there, not that writing succeeded.
    const MidiConfigId id{inConfig.GetName(), inConfig.mFactory};
    const bool existed = MidiConfigExists(id);
    StoreMidiConfig(id, inConfig, inFallback);
    SetCurrentMidiConfigName(id);
    StoreCurrentMidiConfigIfModified(false);
    SaveMIDIConfigs(inPath, false);
    return existed;
}

// Exports the working copy, with changes not yet stored in the list. The new name and the user
// flag go on a copy, so the current configuration keeps its own. The target folder isn't created
// here.
bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& inPath,
                                                      const std::string& inName)
{
    MidiAssignmentConfig copy = mCurrent;
    copy.SetName(inName);
    copy.mFactory = false;
    return WriteConfigDocument(Slashes(inPath), false, [&copy](Document& document, Node* root)
                               { WriteMidiConfigToXml(document, root, copy, false); });
}

// The file is read completely before mUserList is touched, so a failed import adds nothing. A
// readable file without configurations returns true and leaves outImportedName as it was.
bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& inPath,
                                                 std::string& outImportedName)
{
    std::vector<MidiAssignmentConfig> configs;
    try
    {
        Document document;
        std::string text;
        const Node* root = xml_tools::LoadXMLRootNode(Slashes(inPath), document, text);
        if (root == nullptr)
        {
            TLOG_AT("midi", eLogError,
                    " Error on opening XML file : filename_plug_prefmidi = " << inPath);
            return false;
        }
        GetMidiConfigsFromXmlDocument(configs, root, ParamNameResolver());
    }
    catch (const std::exception& e)
    {
        TLOG_AT("midi", eLogError,
                "[XML] Error on parse midi config file " << inPath << " : " << e.what());
        return false;
    }
    // Built once, ahead of the loop, and kept for the whole import, so names given to earlier
    // entries count as taken for later ones.
    ImportNamePicker names(mUserList);
    mUserList.reserve(mUserList.size() + configs.size());
    for (MidiAssignmentConfig& config : configs)
    {
        // An imported configuration always becomes a user one under a name no user
        // configuration has: it is appended, and nothing stored is replaced.
        const std::string name = names.Pick(config.GetName());
        config.SetName(name);
        config.mFactory = false;
        config.mModified = false;
        // The configuration is moved away here, so the name reported below comes from the separate
        // string and not from config.
        mUserList.push_back(std::move(config));
        outImportedName = name;
    }
    // A single name is reported only when the file held exactly one configuration; with several,
    // no one of them stands for the import.
    if (configs.size() > 1)
        outImportedName.clear();
    return true;
}

std::string MidiConfigManager::GetCurrentMidiConfigAsXml() const
{
    Document document;
    Node* root = xml_tools::CreateDocumentWithRootNode(&document);
    // Under the name the instance shows: selecting a name the list does not hold keeps the
    // working copy's own (empty) name.
    if (mCurrent.GetName() == mCurrentName)
        WriteMidiConfigToXml(document, root, mCurrent, false);
    else
    {
        MidiAssignmentConfig named = mCurrent;
        named.SetName(mCurrentName);
        WriteMidiConfigToXml(document, root, named, false);
    }
    return xml_tools::NodeToString(&document);
}

// Takes over the first configuration in the text. If a stored user-list entry has the same
// bindings, that entry is selected, otherwise the text becomes a modified working copy. Text that
// can't be parsed or holds no configuration returns false and changes nothing.
bool MidiConfigManager::SetCurrentMidiConfigFromXml(const std::string& inText)
{
    std::vector<MidiAssignmentConfig> configs;
    try
    {
        const auto document = ParseXMLString(inText, false);
        const Node* root = document->GetRootElement();
        GetMidiConfigsFromXmlDocument(configs, root, ParamNameResolver());
    }
    catch (const std::exception& e)
    {
        TLOG_AT("midi", eLogError, "[XML] Error on parse midi config state : " << e.what());
        return false;
    }
    if (configs.empty())
        return false;
    // The state of a session that shows what this instance shows (a new instance given the
    // state of one that had changed nothing): the working copy, and its modified mark, stay.
    if (inText == GetCurrentMidiConfigAsXml())
    {
        // Listeners are told even though nothing changed here, so they hear of a restored state on
        // each successful path.
        NotifyMidiConfigChanged();
        return true;
    }
    MidiAssignmentConfig& read = configs.front();
    const MidiAssignmentConfig* equal = nullptr;
    // Matches by bindings and not by name, and the first match wins. A state saved as "Live" whose
    // bindings equal the stored "Stage" ends up showing "Stage".
    for (const MidiAssignmentConfig& stored : mUserList)
        if (stored.SameBindings(read))
        {
            equal = &stored;
            break;
        }
    if (equal != nullptr)
        SetCurrentMidiConfigName({equal->GetName(), equal->mFactory});
    else
    {
        // The same rule as in SetCurrentMidiConfigName, repeated because no list entry exists to
        // select: takeover states are dropped when the shown name changes.
        if (read.GetName() != mCurrentName)
            ResetAllTakeoverStates();
        mCurrentName = read.GetName();
        // As a modified user configuration it can be written to the list by
        // StoreCurrentMidiConfigIfModified, under the name set above. The name is taken before the
        // move, which leaves read without usable content.
        read.mFactory = false;
        read.mModified = true;
        mCurrent = std::move(read);
    }
    NotifyMidiConfigChanged();
    return true;
}
} // namespace Talvesk::WrapperLib
