#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Midi/OutputMidiManagerJucePorts.h"
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace Talvesk::WrapperLib
{
namespace
{
using xml_tools::Attribute;
using xml_tools::Document;

// Includes of includes are followed by the name scan; a file including itself stops here.
constexpr int kMaxIncludeDepth = 8;

std::string Slashes(std::string inPath)
{
    std::replace(inPath.begin(), inPath.end(), '\\', '/');
    return inPath;
}

std::string IncludedPath(const std::string& inPath, const std::string& inFile)
{
    const size_t slash = inPath.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : inPath.substr(0, slash + 1)) + "/" +
           inFile;
}

bool FileExists(const std::string& inPath)
{
    std::error_code error;
    return !inPath.empty() && std::filesystem::is_regular_file(inPath, error);
}

bool BoolOf(const OutputMidiManager::Node* inNode, const char* inName, bool inDefault)
{
    const Attribute* attribute = inNode->first_attribute(inName);
    return attribute == nullptr ? inDefault
                                : xml_tools::GetBoolAttribute(attribute, inNode->name());
}

int32_t AnyBaseOf(const OutputMidiManager::Node* inNode, const char* inName, int32_t inDefault)
{
    const Attribute* attribute = inNode->first_attribute(inName);
    return attribute == nullptr ? inDefault : std::stoi(attribute->value(), nullptr, 0);
}

std::vector<std::string> ListOf(const OutputMidiManager::Node* inNode, const char* inName)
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

void ReadPortNames(const OutputMidiManager::Node* inController, const std::string& inPath,
                   OutputMidiController& ioController)
{
    const std::string prefix = inPath + ": " + ioController.mName + " : ";
    for (const Attribute* a = inController->first_attribute("midiname"); a != nullptr;
         a = a->next_attribute("midiname"))
        ioController.mOutputNames.emplace_back(a->value());
    if (inController->first_attribute("inputname") != nullptr)
        for (const Attribute* a = inController->first_attribute("inputname"); a != nullptr;
             a = a->next_attribute("inputname"))
            ioController.mInputNames.emplace_back(a->value());
    else
        ioController.mInputNames = ioController.mOutputNames;
    if (ioController.mInputNames.size() != ioController.mOutputNames.size())
        THROW_EXCEPTION(prefix << "there must be as much midi input names as output names.(or "
                                  "don't give any input name to use the same as output).");
    for (const OutputMidiManager::Node* device = inController->first_node("device");
         device != nullptr; device = device->next_sibling("device"))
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
} // namespace

uint32_t OutputMidiControllerFlagBit(std::string_view inName)
{
    for (const FlagName& flag : kFlagNames)
        if (inName == flag.mName)
            return flag.mBit;
    return 0;
}

OutputMidiManager::OutputMidiManager(Services inServices) : mServices(std::move(inServices))
{
    try
    {
        std::function<void(bool)> listener = mServices.mHardwareControllerMode;
        if (!listener)
            listener = [](bool) {};
        if (mServices.mMakeSharedPortFactory)
            mPortFactory = mServices.mMakeSharedPortFactory(listener);
        else
            mPortFactory = std::make_unique<SingleMidiOutputPortFactory>(listener);
        mUsesSharedPorts = mPortFactory != nullptr;
    }
    catch (const std::exception&)
    {
        mPortFactory.reset();
    }
    if (!mPortFactory)
    {
        mPortFactory = std::make_unique<JuceMidiOutputPortFactory>();
        mUsesSharedPorts = false;
        TLOG("midi", eLogError, "quorlis.dll not found !");
        if (mServices.mQueueMissingFilesNotice)
            mServices.mQueueMissingFilesNotice();
    }
}

OutputMidiManager::~OutputMidiManager()
{
    mOutputPort.reset();
    mPortFactory.reset();
}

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
            if (const Node* def = root->first_node("defaultcontroller"))
                names.push_back(xml_tools::GetRequiredAttribute(def, "name"));
            else if (inWithDefault)
                THROW_EXCEPTION("Node (defaultcontroller) required not defined ");
            for (const Node* c = root->first_node("controller"); c != nullptr;
                 c = c->next_sibling("controller"))
                names.push_back(xml_tools::GetRequiredAttribute(c, "name"));
            const auto appendNew = [&names](const std::vector<std::string>& inMore)
            {
                for (const std::string& name : inMore)
                    if (std::find(names.begin(), names.end(), name) == names.end())
                        names.push_back(name);
            };
            if (inDepth < kMaxIncludeDepth)
                for (const Node* include = root->first_node("include"); include != nullptr;
                     include = include->next_sibling("include"))
                    appendNew(Run(IncludedPath(inPath, xml_tools::GetRequiredAttribute(
                                                           include, "controllers")),
                                  false, {}, inDepth + 1));
            if (inWithDefault && FileExists(inUserFile))
                appendNew(Run(inUserFile, false, {}, inDepth + 1));
            return names;
        }
    };
    return Scan::Run(inPath, inWithDefaultAndUserFile, inUserFile, 0);
}

bool OutputMidiManager::LoadMIDIControllersFile(const std::string& inPath,
                                                const ParamNameResolver& inResolver)
{
    try
    {
        Document document;
        std::string text;
        const Node* root =
            inPath.empty() ? nullptr : xml_tools::LoadXMLRootNode(Slashes(inPath), document, text);
        return LoadMIDIControllers(root, inPath, inResolver);
    }
    catch (const CException& e)
    {
        TLOG("midi", eLogError, "Error when parsing xml file: " << e.what());
        LoadMIDIControllers(nullptr, inPath, inResolver);
        throw;
    }
}

bool OutputMidiManager::LoadMIDIControllers(const Node* inRoot, const std::string& inPath,
                                            const ParamNameResolver& /*inResolver*/)
{
    mControllers.clear();
    mOutputPort.reset();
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
    const Node* def = inRoot->first_node("defaultcontroller");
    if (def == nullptr)
        THROW_EXCEPTION("Node (defaultcontroller) required not defined ");
    const std::string defaultName = xml_tools::GetRequiredAttribute(def, "name");

    mStandalone = OutputMidiStandaloneOptions();
    const bool openAllInputsDefault = BoolOf(def, "standaloneopenallinputs", false);
    mStandalone.mOpenAllInputs = openAllInputsDefault;
    if (const Node* standalone = inRoot->first_node("standalone"))
    {
        const bool hasAllPorts = standalone->first_attribute("openallports") != nullptr;
        const bool hasInputs = standalone->first_attribute("openallinputs") != nullptr;
        const bool hasOutputs = standalone->first_attribute("openalloutputs") != nullptr;
        if (hasAllPorts && (hasInputs || hasOutputs))
            THROW_EXCEPTION("<standalone> node : Can't use both openallports and (openallinputs "
                            "or openalloutputs)");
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
            mStandalone.mOpenAllInputs = BoolOf(standalone, "openallinputs", openAllInputsDefault);
            mStandalone.mOpenAllOutputs = BoolOf(standalone, "openalloutputs", false);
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

    ReadControllers(inRoot, inPath);
    for (const Node* include = inRoot->first_node("include"); include != nullptr;
         include = include->next_sibling("include"))
        ReadControllersOfFile(
            IncludedPath(inPath, xml_tools::GetRequiredAttribute(include, "controllers")), inPath);
    if (FileExists(mServices.mUserControllersFile))
        ReadControllersOfFile(Slashes(mServices.mUserControllersFile), inPath);

    const bool defined =
        std::any_of(mControllers.begin(), mControllers.end(),
                    [&](const OutputMidiController& c) { return c.mName == defaultName; });
    if (!defined)
    {
        OutputMidiController controller;
        controller.mName = defaultName;
        mControllers.push_back(controller);
    }
    std::string selected = defaultName;
    if (mServices.mRememberedControllerName)
    {
        const std::string remembered = mServices.mRememberedControllerName();
        if (!remembered.empty())
            selected = remembered;
    }
    SetCurrentController(selected);
    return true;
}

void OutputMidiManager::ReadControllersOfFile(const std::string& inPath,
                                              const std::string& inMessagePath)
{
    Document document;
    std::string text;
    if (const Node* root = xml_tools::LoadXMLRootNode(inPath, document, text))
        ReadControllers(root, inMessagePath);
}

void OutputMidiManager::ReadControllers(const Node* inRoot, const std::string& inPath)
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
        controller.mSubstr = BoolOf(element, "substr", false);
        controller.mPatchIdSetValues = AnyBaseOf(element, "patchid_setvalues", 0);
        controller.mPatchIdGlobal = AnyBaseOf(element, "patchid_global", 0);
        ReadPortNames(element, inPath, controller);
        controller.mOpenOutput = BoolOf(element, "openoutput", true);
        controller.mSynth = BoolOf(element, "synth", false);
        controller.mSleepBetweenMessages = BoolOf(element, "sleep_between_messages", true);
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
        for (const Node* flags = element->first_node("flags"); flags != nullptr;
             flags = flags->next_sibling("flags"))
            for (const FlagName& flag : kFlagNames)
                if (const Attribute* a = flags->first_attribute(flag.mName))
                {
                    if (xml_tools::GetBoolAttribute(a, "flags"))
                        controller.mFlags |= flag.mBit;
                    else
                        controller.mFlags &= ~flag.mBit;
                }
        mControllers.push_back(std::move(controller));
    }
}

const OutputMidiController& OutputMidiManager::GetControllerByName(const std::string& inName) const
{
    for (const OutputMidiController& controller : mControllers)
        if (controller.mName == inName)
            return controller;
    return mEmptyController;
}

bool OutputMidiManager::SetCurrentController(const std::string& inName)
{
    mCurrentControllerName = inName;
    return GetControllerByName(inName).mName == inName;
}
} // namespace Talvesk::WrapperLib
