/*
 * Loads and saves small XML presets for a fixed list of keyed parameters, turning load and save
 * failures into status codes and then into log and popup text. Create reads the XML description
 * into that list, and the constructor offers loading and saving as slots. Slot loads and changes
 * of the load parameter meet in LoadWithUndo, which snapshots the current values as text if an
 * undo system is in use and then runs Load. Load checks the path, parses the file, resets the
 * parameters and hands its entries to ReadAndNotifyValue. SaveInternal writes the texts of
 * GetValueText, the counterpart of ReadAndNotifyValue, so a format change must touch both.
 */
#include "jucetalvesklib/src/actions/MiniPresetManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

#include <juce_core/juce_core.h>

#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/ValueMapping.h"
#include "basictools/platform/Platform.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::IParameterController;
namespace fs = std::filesystem;

namespace
{
// Upper limit for a sample path read from a preset, counted after the samples folder has been put
// in front: 4096 bytes pass, 4097 are refused as corrupted.
constexpr std::size_t kMaxSamplePathBytes = 4096;

// Shows a text as an error in the "MessagePopup" below inRoot, found at the first message and
// kept; nothing without one.
std::function<void(const std::string&)> MessagePopupShower(DeclarativeUI::SmartComponent* inRoot)
{
    // SafePointers turn null when their component is deleted, so the returned function can outlive
    // the component tree. It then finds no popup and returns.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> root(inRoot);
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> found;
    return [root, found](const std::string& inText) mutable
    {
        // Also true after a popup found earlier was deleted, which makes the next message search
        // again. The lambda is mutable because it stores the result here.
        if (found == nullptr && root != nullptr)
            found = root->GetChild(std::string(DialogVocabulary::kMessagePopupName), true);
        auto* popup = dynamic_cast<Widgets::IMessagePopup*>(found.getComponent());
        if (popup == nullptr)
            return;
        popup->SetType(Widgets::IMessagePopup::kError);
        popup->SetMessageText(inText);
        popup->SetMessageTextVisible(!inText.empty());
        popup->FitToMessage(inText);
        popup->Show();
    };
}

// Makes paths comparable as text and lets Stem look for one kind of separator. A backslash counts
// as a separator on each platform, even where a file name could contain one.
std::string Slashes(std::string inText)
{
    std::replace(inText.begin(), inText.end(), '\\', '/');
    return inText;
}

// The classic locale keeps the decimal point a '.', whatever the user's locale, which the float
// parsing in ReadAndNotifyValue relies on. 0.5 becomes "0.500000", and digits past the sixth
// decimal are rounded away.
std::string SixDecimals(double inValue)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << inValue;
    return text.str();
}

std::string Escaped(const std::string& inText)
{
    return xml_tools::EscapeXmlText(inText);
}

std::string Stem(const std::string& inPath)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    const std::string name = Slashes(inPath).substr(Slashes(inPath).rfind('/') + 1);
    // Only the last extension goes: "a/Lead.v2.xml" gives "Lead.v2". A name whose only dot is its
    // first character, such as ".xml", is kept whole.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Whether inPath lies inside inFolder, both resolved (".." and links followed).
bool IsBelow(const fs::path& inPath, const std::string& inFolder)
{
    // An unset folder must match nothing. A folder without components would leave the loop below
    // nothing to compare and let paths through.
    if (inFolder.empty())
        return false;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::path(inFolder), error);
    if (error)
        return false;
    // Compares component by component rather than as text, so "/data/mini2/a.xml" is not below
    // "/data/mini": "mini2" differs from "mini". inPath is expected to be resolved already by the
    // caller, since only the folder is resolved here.
    auto p = inPath.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    {
        if (f->empty())
            continue;
        if (p == inPath.end() || *p != *f)
            return false;
    }
    // Something must remain after the folder's own components, so the folder itself does not count
    // as lying below itself.
    return p != inPath.end();
}
} // namespace

// Builds a manager from its XML node. Throws on a duplicate key, a condition without values, a
// condition on a parameter that is not discrete, or a value that is not one of that parameter's
// item names, so such mistakes show when the interface is built and not at the first save.
std::unique_ptr<MiniPresetManager> MiniPresetManager::Create(const Node& inNode,
                                                             const std::string& inTitle,
                                                             DeclarativeUI::SShared& ioShared)
{
    // Gives -1 when there is no resolver; -1 stands for "no parameter" throughout this code.
    const auto resolve = [&](const std::string& inName)
    {
        bool internal = false;
        return ioShared.mParamResolver ? ioShared.mParamResolver(inTitle, inName, internal) : -1;
    };
    // A missing attribute and one that expands to an empty text both mean that the option is not
    // used.
    const auto optionalId = [&](const char* inName)
    {
        const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, nullptr);
        if (attribute == nullptr)
            return -1;
        const std::string name =
            ioShared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
        return name.empty() ? -1 : resolve(name);
    };
    const auto flag = [&](const char* inName, bool inDefault)
    {
        const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, nullptr);
        return attribute == nullptr
                   ? inDefault
                   : xml_tools::ParseBool(ioShared.ExpandConstants(std::string(
                                              attribute->value(), attribute->value_size())),
                                          "mini_preset_manager", inName);
    };
    Options options;
    options.mLoadParam = optionalId("load");
    options.mPresetLoadingParam = optionalId("preset-loading");
    options.mDontReload = flag("dont-reload", false);
    options.mUndoRedoTransaction = flag("undo-redo-transaction", false);
    options.mReversedUndo = flag("reversed-undo", true);

    // Names and item names of the parameters, asked once from temporary controllers.
    const auto controllerOf = [&](int32_t inId)
    {
        return std::unique_ptr<IParameterController>(
            ioShared.mControllerGenerator != nullptr && inId != -1
                ? ioShared.mControllerGenerator->CreateController(inId, nullptr, nullptr)
                : nullptr);
    };
    // conditions is the stack of condition elements open at the current point of the walk,
    // outermost first. Each param copies the whole stack, so a param inside two nested conditions
    // carries both, and ConditionsHold then requires both.
    std::vector<MiniPresetParam> params;
    std::vector<SaveCondition> conditions;
    // A std::function, because the lambda has to call itself for nested conditions and a plain
    // auto lambda cannot name itself.
    std::function<void(const Node&)> walk = [&](const Node& inParent)
    {
        IterateChildNodes(
            &inParent, ioShared,
            [&](rapidxml::xml_node<char>& inChild)
            {
                const std::string element(inChild.name(), inChild.name_size());
                if (element == "param")
                {
                    MiniPresetParam param;
                    param.mKey = ioShared.GetRequiredAttribute("key", &inChild, nullptr, {});
                    // Keys must be unique because ReadAndNotifyValue stops at the first match: a
                    // second param with the same key would be saved but never receive a loaded
                    // value.
                    for (const auto& earlier : params)
                        if (earlier.mKey == param.mKey)
                            THROW_EXCEPTION("[MiniPresetManager] Key: " << param.mKey
                                                                        << " already found. ["
                                                                        << inTitle << "]");
                    param.mParamId =
                        resolve(ioShared.GetRequiredAttribute("name", &inChild, nullptr, {}));
                    param.mConditions = conditions;
                    params.push_back(std::move(param));
                    return;
                }
                if (element != "condition")
                    return;
                SaveCondition condition;
                condition.mParamId =
                    resolve(ioShared.GetRequiredAttribute("param", &inChild, nullptr, {}));
                // The first value may be written "value" or "value1", and "value" wins if it is
                // present. The following ones are "value2", "value3" and so on in both forms.
                const bool numbered = XMLUtils::FindAttribute("value", &inChild, nullptr) == nullptr;
                for (int n = 1;; ++n)
                {
                    const std::string name = n == 1 ? (numbered ? "value1" : "value")
                                                    : "value" + std::to_string(n);
                    const auto* attribute = XMLUtils::FindAttribute(name, &inChild, nullptr);
                    const std::string value =
                        attribute != nullptr ? ioShared.ExpandConstants(std::string(
                                                   attribute->value(), attribute->value_size()))
                                             : std::string();
                    // The first missing or empty value ends the list, so numbers must not have
                    // gaps: with value1, value2 and value4 only the first two are read.
                    if (value.empty())
                        break;
                    condition.mValues.push_back(value);
                }
                if (condition.mValues.empty())
                    THROW_EXCEPTION("[MiniPresetManager] Condition values are undefined. Make sure "
                                    "to define them as value=\"MyFirstValue\" (or "
                                    "value1=\"MyFirstValue\") value2=\"MySecondValue\" etc.");
                // Conditions are tested by comparing item names, so the parameter needs a list of
                // them. The controller is temporary and is released at the end of this step; the
                // manager looks up its own later.
                const auto controller = controllerOf(condition.mParamId);
                const std::string paramName = controller != nullptr ? controller->GetName() : "";
                if (controller == nullptr || !controller->IsDiscrete())
                    THROW_EXCEPTION("[MiniPresetManager] Condition parameter must be discrete: "
                                    << paramName << " [" << inTitle << "]");
                const auto& items = controller->GetItemNames();
                for (const std::string& value : condition.mValues)
                    if (std::find(items.begin(), items.end(), value) == items.end())
                        THROW_EXCEPTION("[MiniPresetManager] Condition value "
                                        << value << " not valid for parameter " << paramName
                                        << " [" << inTitle << "]");
                // The condition applies only to the params nested in this element, hence the push
                // before the inner walk and the pop after it. Siblings that follow must not
                // inherit it.
                conditions.push_back(std::move(condition));
                walk(inChild);
                conditions.pop_back();
            },
            0);
    };
    walk(inNode);

    Context context;
    context.mResourcesFolder = ioShared.mResourcesFolder;
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    // Stays empty if the platform reports no common data folder. AllowedPath then accepts nothing
    // on account of this folder, instead of treating "/Talvesk" as a root.
    context.mDataFolder = common.empty() ? std::string() : common + "/Talvesk";
    // Null if the generator is not a UIBuilder; the two functions below then report no undo system
    // and no running load. They ask the builder for its preset manager at each call, so one that
    // appears or changes after this point is still found. The builder must outlive them.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(ioShared.mControllerGenerator);
    context.mUndoSystem = [builder]() -> WrapperLib::IUndoSystem*
    {
        IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
        return manager != nullptr ? manager->GetUndoSystem() : nullptr;
    };
    context.mLoading = [builder]()
    {
        const IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
        return manager != nullptr && manager->IsLoadingAnything();
    };
    // Without a samples manager the folder stays empty: relative sample paths are then kept as
    // they are, and no samples root is allowed for loading.
    if (ioShared.mSamplesManager != nullptr)
        context.mSamplesFolder = ioShared.mSamplesManager->GetSamplesRootFolder();
    context.mShowMessage = MessagePopupShower(ioShared.mRootComponent);
    return std::make_unique<MiniPresetManager>(inTitle, ioShared.mControllerGenerator,
                                               std::move(params), options, std::move(context));
}

// Ties the action name "mini_preset_manager" to Create, which gets the node, title and shared
// state of the request.
bool MiniPresetManager::Register()
{
    return DeclarativeUI::RegisterAction(
        {"mini_preset_manager",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

namespace
{
// Collects the ids the base class is to bind: the two optional ones if set, the params, and the
// parameters their conditions test. Load parameter 7 and params 3 and 5, with 5 conditioned on 3,
// give 3, 5, 7.
std::vector<int32_t> BoundIds(const std::vector<MiniPresetManager::MiniPresetParam>& inParams,
                              const MiniPresetManager::Options& inOptions)
{
    std::vector<int32_t> ids;
    for (const int32_t id : {inOptions.mLoadParam, inOptions.mPresetLoadingParam})
        if (id != -1)
            ids.push_back(id);
    for (const auto& param : inParams)
    {
        ids.push_back(param.mParamId);
        for (const auto& condition : param.mConditions)
            ids.push_back(condition.mParamId);
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Duplicates
    // are normal here, as several params often share one condition.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
} // namespace

// The base class is initialized before the members, so BoundIds still sees the full inParams; the
// move into mParams empties it only afterwards.
MiniPresetManager::MiniPresetManager(const std::string& inTitle,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     std::vector<MiniPresetParam> inParams,
                                     const Options& inOptions, Context inContext)
    : IViewControlled(inGenerator, BoundIds(inParams, inOptions), nullptr),
      ISmartComponentListener(inTitle), mParams(std::move(inParams)), mOptions(inOptions),
      mContext(std::move(inContext))
{
    // The load parameter is read as a path text in UpdateViewFromModel, so a parameter that holds
    // a number is refused at construction.
    if (mOptions.mLoadParam != -1)
    {
        const IParameterController* load = FindParamController(mOptions.mLoadParam);
        if (load == nullptr || !load->HoldsData())
            THROW_EXCEPTION("[MiniPresetManager] Load param should be a data representing a file "
                            "path. ["
                            << inTitle << "]");
    }
    RegisterSlot<void(const std::string&)>("LoadPreset",
                                           [this](const std::string& inText) { LoadWithUndo(inText); });
    // The samples folder is joined without a separator, so either it ends with one or the text
    // starts with one. Empty text stays empty, so that LoadWithUndo ignores it instead of trying
    // to load the folder itself.
    RegisterSlot<void(const std::string&)>(
        "LoadPresetFromSampleFolder", [this](const std::string& inText)
        { LoadWithUndo(inText.empty() ? inText : mContext.mSamplesFolder + inText); });
    // Unlike the samples slot, this one inserts the separator itself.
    RegisterSlot<void(const std::string&)>(
        "LoadPresetFromResourcesFolder", [this](const std::string& inText)
        { LoadWithUndo(inText.empty() ? inText : mContext.mResourcesFolder + "/" + inText); });
    RegisterSlot<void(const std::string&)>("SavePreset",
                                           [this](const std::string& inText)
                                           {
                                               const int32_t status = SaveInternal(inText);
                                               if (status != kMiniPresetOk)
                                                   ShowError(status, inText);
                                           });
}

// Gives the user's text for a failure. kMiniPresetOk and unknown codes give an empty text, which
// ShowError takes as nothing to show.
std::string MiniPresetManager::ErrorText(int32_t inStatus, const std::string& inPath)
{
    switch (inStatus)
    {
    case kMiniPresetUnreadable:
        return "An error occured when loading file " + inPath + ". File could not be opened.";
    case kMiniPresetCorrupted:
        return "An error occured when loading file " + inPath + ". File content is corrupted.";
    case kMiniPresetNotCreated:
        return "An error occured when saving file " + inPath +
               ". File content could not be created.";
    case kMiniPresetNotWritten:
        return "An error occured when saving file " + inPath +
               ". File could not be written on disk.";
    default:
        return {};
    }
}

void MiniPresetManager::ShowError(int32_t inStatus, const std::string& inPath)
{
    const std::string text = ErrorText(inStatus, inPath);
    if (text.empty())
        return;
    // Without a popup the user's text still reaches the log.
    TLOG("MiniPresetManager", eLogError, GetListenerName() << ": " << text);
    if (mContext.mShowMessage)
        mContext.mShowMessage(text);
}

// Tells the optional loading parameter that a load or restore is running (1) or over (0). Without
// such a parameter, or without a controller for it, nothing happens.
void MiniPresetManager::SetPresetLoading(float inValue)
{
    if (mOptions.mPresetLoadingParam != -1 && FindParamController(mOptions.mPresetLoadingParam))
        SetParamValue(mOptions.mPresetLoadingParam, inValue, false);
}

void MiniPresetManager::LoadWithUndo(const std::string& inPath)
{
    if (inPath.empty())
        return;
    // Captures the path by value because the step is also handed to the undo system, which can run
    // it after this call has returned. It uses this, so the manager must still exist then.
    const auto loadStep = [this, inPath]()
    {
        SetPresetLoading(1.0f);
        const int32_t status = Load(inPath);
        if (status != kMiniPresetOk)
            ShowError(status, inPath);
        // Reached after a failed load too, since Load reports failure by status; the loading
        // parameter does not stay at 1.
        SetPresetLoading(0.0f);
        return true;
    };
    WrapperLib::IUndoSystem* undo =
        mOptions.mUndoRedoTransaction && mContext.mUndoSystem ? mContext.mUndoSystem() : nullptr;
    if (undo == nullptr)
    {
        loadStep();
        return;
    }
    // The load resets every record, so the restore step holds them all.
    std::vector<std::pair<std::string, std::string>> restore;
    // Must run before the load, while the old values are still there. The texts have the form used
    // in files, so the restore step can feed them to ReadAndNotifyValue. Save conditions are
    // ignored here.
    for (const auto& param : mParams)
        if (FindParamController(param.mParamId) != nullptr)
            restore.emplace_back(param.mKey, GetValueText(param));
    // With reversed undo, parameters listed as A, B, C are restored as C, B, A.
    if (mOptions.mReversedUndo)
        std::reverse(restore.begin(), restore.end());
    const auto restoreStep = [this, restore]()
    {
        SetPresetLoading(1.0f);
        for (const auto& [key, text] : restore)
        {
            const int32_t status = ReadAndNotifyValue(key, text);
            // The first text that cannot be applied ends the restore, but the loading parameter is
            // still set back to 0 below.
            if (status != kMiniPresetOk)
            {
                ShowError(status, {});
                break;
            }
        }
        SetPresetLoading(0.0f);
        return true;
    };
    undo->PushLambdaChange(loadStep, restoreStep, "Load " + Stem(inPath));
    // The undo system is off while the load changes the parameters, so the single change pushed
    // above covers the load. The previous state is put back rather than true, so a system that was
    // already off stays off.
    const bool wasEnabled = undo->IsEnabled();
    undo->SetEnabled(false);
    loadStep();
    undo->SetEnabled(wasEnabled);
}

// Returns the resolved form of inPath if it lies below the resources, data or samples folder,
// otherwise an empty text. Load opens this returned path and not the one it was given, so the path
// that was checked is the path that is read. A path that is still relative after resolving is
// refused.
std::string MiniPresetManager::AllowedPath(const std::string& inPath) const
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::path(Slashes(inPath)), error);
    if (error || !resolved.is_absolute())
        return {};
    for (const std::string* folder :
         {&mContext.mResourcesFolder, &mContext.mDataFolder, &mContext.mSamplesFolder})
        if (IsBelow(resolved, *folder))
            return resolved.string();
    return {};
}

// Applies a file and returns the worst status met. A refused, unreadable or unparsable file
// changes no parameter, because the reset comes only after parsing has succeeded.
int32_t MiniPresetManager::Load(const std::string& inPath)
{
    // The comparison uses the path as given, with only its slashes unified, so two spellings of
    // one file count as different files.
    const std::string path = Slashes(inPath);
    if (path == mLastLoadedPath && mOptions.mDontReload)
        return kMiniPresetOk;
    const std::string allowed = AllowedPath(path);
    if (allowed.empty())
    {
        TLOG("MiniPresetManager", eLogError,
             GetListenerName() << " refuses " << path
                               << ": outside the resources and mini preset folders");
        return kMiniPresetUnreadable;
    }
    std::error_code error;
    const auto size = fs::file_size(allowed, error);
    if (error || size == 0 || size > kMaxMiniPresetFileSize)
    {
        TLOG("MiniPresetManager", eLogError,
             GetListenerName() << " cannot read " << path << " (missing, empty or too big)");
        return kMiniPresetUnreadable;
    }
    // Both are declared outside the try block because root points into them: the nodes belong to
    // the document and may refer to characters in text. They must live until the last entry has
    // been read.
    xml_tools::Document document;
    std::string text;
    xml_tools::Node* root = nullptr;
    try
    {
        root = xml_tools::LoadXMLRootNode(allowed, document, text);
    }
    catch (const std::exception& inError)
    {
        TLOG("MiniPresetManager", eLogError, GetListenerName() << " " << inError.what());
        root = nullptr;
    }
    if (root == nullptr)
        return kMiniPresetUnreadable;
    // Only a file that reads and parses is applied, and only then is it the last one loaded.
    mLastLoadedPath = path;
    // Entries can be absent from a file, for instance those whose conditions failed on saving. The
    // reset gives them their defaults instead of values left over from the previous preset.
    ResetAll();
    int32_t status = kMiniPresetOk;
    for (const xml_tools::Node* entry = root->first_node("param"); entry != nullptr;
         entry = entry->next_sibling("param"))
    {
        // An entry without a key or value marks the load as corrupted, but the loop goes on and
        // the remaining entries are still applied.
        const auto* key = entry->first_attribute("key");
        const auto* value = entry->first_attribute("value");
        const int32_t result =
            key == nullptr || value == nullptr
                ? kMiniPresetCorrupted
                : ReadAndNotifyValue(std::string(key->value(), key->value_size()),
                                     std::string(value->value(), value->value_size()));
        // Keeps a failure once it has occurred, which needs kMiniPresetOk to be lower than
        // kMiniPresetCorrupted.
        status = std::max(status, result);
    }
    return status;
}

// Parameters without a controller or not resetable keep their current value. Those holding data
// are cleared to an empty block, the others go back to their default value.
void MiniPresetManager::ResetAll()
{
    for (const auto& param : mParams)
    {
        IParameterController* controller = FindParamController(param.mParamId);
        if (controller == nullptr || !controller->IsResetable())
            continue;
        if (controller->HoldsData())
            SetParamData(param.mParamId, {nullptr, 0}, false);
        else
            SetParamValue(param.mParamId, controller->GetDefaultValue(), false);
    }
}

// Turns one stored text into a parameter value, by the kind of parameter: sample path, base64
// data, item name or number. Serves both Load and the restore step of LoadWithUndo.
int32_t MiniPresetManager::ReadAndNotifyValue(const std::string& inKey, const std::string& inText)
{
    const auto found = std::find_if(mParams.begin(), mParams.end(), [&](const MiniPresetParam& inParam)
                                    { return inParam.mKey == inKey; });
    // An unknown key is skipped without an error, so a file may hold entries this manager does not
    // list.
    if (found == mParams.end())
        return kMiniPresetOk;
    const int32_t id = found->mParamId;
    IParameterController* controller = FindParamController(id);
    if (controller == nullptr)
        return kMiniPresetOk;
    if (controller->HoldsData())
    {
        std::string bytes;
        if (controller->IsAudioSamplePath())
        {
            // Undoes the shortening done by GetValueText: with samples folder "/s/", "kick.wav"
            // becomes "/s/kick.wav", while "/x/kick.wav" and "C:/kick.wav" stay as they are. An
            // empty path stays empty and does not turn into the folder.
            bytes = Slashes(inText);
            // A relative path is below the samples folder; an absolute one is kept whole.
            const bool absolute = !bytes.empty() && (bytes[0] == '/' ||
                                                     (bytes.size() > 1 && bytes[1] == ':'));
            if (!bytes.empty() && !absolute)
                bytes = mContext.mSamplesFolder + bytes;
            if (bytes.size() > kMaxSamplePathBytes)
            {
                TLOG("MiniPresetManager", eLogError, " sample path too long for key " << inKey);
                return kMiniPresetCorrupted;
            }
        }
        else
        {
            juce::MemoryOutputStream decoded;
            if (!juce::Base64::convertFromBase64(decoded, juce::String(inText)))
            {
                TLOG("MiniPresetManager", eLogError, " cannot decode data for key " << inKey);
                return kMiniPresetCorrupted;
            }
            bytes.assign(static_cast<const char*>(decoded.getData()), decoded.getDataSize());
            // The parameter gets a block of exactly its default size, whatever the file holds: for
            // a size of 16, 10 decoded bytes are followed by 6 zeros and 20 are cut to 16. A
            // negative size counts as 0.
            bytes.resize(static_cast<size_t>(std::max(controller->GetDefaultDataSize(), 0)), '\0');
        }
        SetParamData(id,
                     {reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size())},
                     false);
        return kMiniPresetOk;
    }
    float normalized = 0.0f;
    if (controller->IsDiscrete())
    {
        // Items are spread evenly over 0 to 1: the third of five gives 2 / 4 = 0.5. An unknown
        // name leaves 0, the place of the first item, without an error. A single item also gives
        // 0, which avoids dividing by zero.
        const auto& items = controller->GetItemNames();
        const auto item = std::find(items.begin(), items.end(), inText);
        if (item != items.end() && items.size() > 1)
            normalized = static_cast<float>(item - items.begin()) /
                         static_cast<float>(items.size() - 1);
    }
    else
    {
        std::istringstream stream(inText);
        stream.imbue(std::locale::classic());
        double value = 0.0;
        // The whole text must be one finite number: "0.5 " passes because trailing spaces are
        // skipped, "0.5x" does not reach the end and is refused.
        if (!(stream >> value) || !(stream >> std::ws).eof() || !std::isfinite(value))
        {
            TLOG("MiniPresetManager", eLogError, " cannot decode float value for key " << inKey);
            return kMiniPresetCorrupted;
        }
        // Files hold the value in the parameter's own units, so it is mapped to 0..1 here. The
        // clamp brings a stored value outside the parameter's range to the nearest end.
        normalized =
            std::clamp(controller->GetValueMapping().ToNormalized(static_cast<float>(value)), 0.0f,
                       1.0f);
    }
    SetParamValue(id, normalized, false);
    return kMiniPresetOk;
}

// Gives the text that ReadAndNotifyValue can read back: a path, base64 data, an item name or a
// number with six decimals. Empty without a controller or without a valid item.
std::string MiniPresetManager::GetValueText(const MiniPresetParam& inParam)
{
    const IParameterController* controller = FindParamController(inParam.mParamId);
    if (controller == nullptr)
        return {};
    if (controller->HoldsData())
    {
        if (controller->IsAudioSamplePath())
        {
            std::string path = controller->GetDataAsString();
            // Cuts at the first zero byte, as the data may carry a terminator or padding. Without
            // one find gives npos, and the min keeps the full length.
            path.resize(std::min(path.size(), path.find('\0')));
            const std::string& samples = mContext.mSamplesFolder;
            // A path below the samples folder is stored without that prefix, so the preset still
            // works where the samples folder is elsewhere. The match is plain text, so a path that
            // spells the folder differently is stored whole.
            if (!samples.empty() && path.compare(0, samples.size(), samples) == 0)
                path = path.substr(samples.size());
            return path;
        }
        const auto data = controller->GetData();
        return data.first == nullptr ? std::string()
                                     : juce::Base64::toBase64(data.first, data.second).toStdString();
    }
    if (controller->IsDiscrete())
    {
        const auto& items = controller->GetItemNames();
        const int32_t index = controller->GetCurrentItemIndex();
        return index >= 0 && static_cast<size_t>(index) < items.size()
                   ? items[static_cast<size_t>(index)]
                   : std::string();
    }
    return SixDecimals(controller->GetValueMapping().ToValue(controller->GetNormalizedValue()));
}

// The values of one condition are alternatives, while the conditions themselves must hold
// together. A param without conditions always passes; a condition whose controller or current item
// is not available fails.
bool MiniPresetManager::ConditionsHold(const MiniPresetParam& inParam)
{
    for (const auto& condition : inParam.mConditions)
    {
        const IParameterController* controller = FindParamController(condition.mParamId);
        if (controller == nullptr)
            return false;
        const auto& items = controller->GetItemNames();
        const int32_t index = controller->GetCurrentItemIndex();
        if (index < 0 || static_cast<size_t>(index) >= items.size() ||
            std::find(condition.mValues.begin(), condition.mValues.end(),
                      items[static_cast<size_t>(index)]) == condition.mValues.end())
            return false;
    }
    return true;
}

// Builds the whole text in memory before touching the disk, so the target is replaced only once
// the content is complete.
int32_t MiniPresetManager::SaveInternal(const std::string& inPath)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Load visits only the "param" children, so the version element is written but does not affect
    // loading.
    text << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
         << "\t<instrument_version value=\"" << kMiniPresetInstrumentVersion << "\"/>\n";
    for (const auto& param : mParams)
    {
        if (!ConditionsHold(param))
            continue;
        const IParameterController* controller = FindParamController(param.mParamId);
        if (controller == nullptr)
            continue;
        text << "\t<param key=\"" << Escaped(param.mKey) << "\" value=\""
             << Escaped(GetValueText(param)) << "\"";
        // Written next to the value for parameters that hold no data. Load reads only key and
        // value, so changing this number in a file has no effect.
        if (!controller->HoldsData())
            text << " normalized=\"" << SixDecimals(controller->GetNormalizedValue()) << "\"";
        text << "/>\n";
    }
    text << "</rootnode>\n";
    const std::string folder = GetParentFolder(inPath);
    std::error_code error;
    if (!folder.empty())
        fs::create_directories(fs::path(folder), error);
    // The order matters: if the folder could not be made or the path is empty, ReplaceFile is not
    // called. With no parent folder to make, error is still clear here.
    if (error || inPath.empty() ||
        Files::ReplaceFile(fs::path(Slashes(inPath)), text.str()) != Files::ReplaceResult::eReplaced)
    {
        TLOG("MiniPresetManager", eLogError, " Failed to save preset " << inPath);
        return kMiniPresetNotWritten;
    }
    return kMiniPresetOk;
}

// Loads the file named by the load parameter when that parameter changes. Changes of the other
// bound parameters are ignored.
void MiniPresetManager::UpdateViewFromModel(int32_t inParamId)
{
    if (mOptions.mLoadParam == -1 || inParamId != mOptions.mLoadParam)
        return;
    const IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    std::string path = controller->GetDataAsString();
    path.resize(std::min(path.size(), path.find('\0')));
    // While the preset manager is loading, the path is only noted, so the file does not overwrite
    // the values that load is setting. With dont-reload, a later notification with the same path
    // then counts as already loaded.
    if (mContext.mLoading && mContext.mLoading())
    {
        mLastLoadedPath = Slashes(path);
        return;
    }
    LoadWithUndo(path);
}
} // namespace Talvesk::JuceTalveskLib
