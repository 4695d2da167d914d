/*
 * Turns a GUI description in XML into a tree of components and actions. BuildUI checks the file,
 * sets up the resource path and hands over to BuildUIFromXML, which reads the sections in a fixed
 * order and then runs the initialisation passes over what was registered. mShared is the state the
 * steps have in common: constants, layout variables, templates, and the name tables with their
 * registration order. Hard errors travel as exceptions and end as a text in mLastError with a
 * false answer; soft ones let the build go on but still make it answer false.
 */
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/IBrowserSearchBar.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipMakers.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderText.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// The file name without folder and extension.
std::string BaseNameWithoutExtension(const std::string& inPath)
{
    // The folder is cut off before the dot is searched, so a dot in a folder name does no harm:
    // "a.b/gui" gives "gui". Just the last extension goes: "skin.v2.xml" gives "skin.v2".
    const size_t slash = inPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? inPath : inPath.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

UIBuilder::UIBuilder(const Managers& inManagers, SmartComponent* inRootComponent,
                     int32_t inSlotIndex)
    : mRootComponent(inRootComponent), mPresetManager(inManagers.mPresetManager),
      mPreferences(inManagers.mPreferences),
      mMidiAssignmentManager(inManagers.mMidiAssignmentManager), mMidiLearn(inManagers.mMidiLearn),
      mAccessibilityLayers(std::make_unique<AccessibilityLayersManager>())
{
    mShared.mSlotIndex = inSlotIndex;
    mShared.mResourcesFolder = Resources::GetInstance()->GetResourcesFolder();
    mShared.mControllerGenerator = this;
    mShared.mRootComponent = inRootComponent;
    // The resolver captures this, so it must not be called once the builder is gone.
    mShared.mParamResolver = [this](const std::string& inComponent, const std::string& inParam,
                                    bool& ioInternal)
    { return GetParamId(inComponent, inParam, ioInternal); };
    ResetLayoutConstants();
    // A throw from here leaves the constructor, so ~UIBuilder does not run; the members are still
    // destroyed by their own destructors.
    if (!mMidiLearn.CheckMidiAssignmentLimits(16, 130))
        throw CException("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to "
                         "values on VST3 side",
                         kUIBuilderSource, __LINE__);
    mShared.mComponents.clear();
    mShared.mComponentOrder.clear();
    if (mRootComponent != nullptr)
    {
        // The root goes into both tables: the map serves lookups by name, the order list fixes the
        // sequence of the initialisation passes. Without a root component both stay empty here.
        mShared.mComponents["View Component"] = mRootComponent;
        mShared.mComponentOrder.push_back("View Component");
    }
    TalveskImageManager::GetInstance()->InitSharedFolder();
}

UIBuilder::~UIBuilder()
{
    // The layers belong to their manager: the registry lets go of them first.
    mAccessibilityLayers->Clear(mShared);
    // Actions go before ClearSharedComponents, so that a listener detaching itself still finds its
    // component alive.
    DeleteActions();
    mGeneratedPools.clear();
    mStyleDocuments.clear();
    mTemplateDocuments.clear();
    ClearSharedComponents();
    mSizeParamController.reset();
}

void UIBuilder::DeleteActions()
{
    // Components may still follow the actions: each listener detaches itself as it goes.
    mShared.mActions.clear();
    mShared.mActionOrder.clear();
    // Both name tables are empty by now, so no lookup can reach an action that is being destroyed.
    // Popping destroys one action at a time from the back, an order that clear() does not promise.
    while (!mOwnedActions.empty())
        mOwnedActions.pop_back();
}

void UIBuilder::SetFlags(uint32_t inFlags)
{
    mFlags = inFlags;
    mShared.mStrictNames = (inFlags & kFlagStrictParams) != 0;
    mShared.mRecordUsedComponents = (inFlags & kFlagRecordUsedComponents) != 0;
    const auto flags = static_cast<int32_t>(inFlags);
    if (mRootComponent != nullptr)
        mRootComponent->SetDebugFlags(flags);
    // Reaches the components registered so far; this call does nothing for those made later.
    // Entries without a component are skipped.
    for (const auto& [name, component] : mShared.mComponents)
        if (component != nullptr)
            component->SetDebugFlags(flags);
}

void UIBuilder::ResetLayoutConstants()
{
    LayoutVariables& layout = mShared.mLayout;
    // Puts these seven variables into the constants table as 0, so that an expression naming one
    // finds a value before a real size is known.
    for (LayoutVariable* variable : {&layout.mPW, &layout.mPH, &layout.mPXB, &layout.mPXE,
                                     &layout.mPYB, &layout.mPYE, &layout.mFill})
        variable->Set(mShared.mDoubleConstants, 0.0);
}

void UIBuilder::ReportTiming(const std::string& inName, int64_t inMilliseconds) const
{
    // Without a listener the figure is dropped.
    if (mTimingListener)
        mTimingListener(inName, "ms", inMilliseconds);
}

std::string UIBuilder::RequiredAttribute(std::string_view inName, const Node& inNode,
                                         std::string_view inContext) const
{
    return mShared.GetRequiredAttribute(inName, &inNode, nullptr, inContext);
}

std::string UIBuilder::RelativeToResources(const std::string& inPath) const
{
    std::string path = inPath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string folder = mShared.mResourcesFolder;
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    // The closing slash keeps the match to whole folder names: with the folder "/res",
    // "/res/gui/a.xml" gives "gui/a.xml", while "/resources/a.xml" does not match. A path outside
    // the folder comes back whole, but with forward slashes. The comparison is case-sensitive.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!folder.empty() && path.compare(0, folder.size(), folder) == 0)
        return path.substr(folder.size());
    return path;
}

bool UIBuilder::BuildUI(const std::string& inGuiFile, const std::string& inInstrumentName,
                        const std::string& inOverrideFile, bool inUpdateResourcePaths,
                        const Node* inComponentsNode)
{
    ReportedTiming timing("UIBuilder::BuildUI", eLogNotice, mTimingListener);
    Platform::ReserveThreadHeap();
    mGuiFile = inGuiFile;
    mInstrumentName = inInstrumentName;
    mLastError.clear();
    // Checked even when an override file is built instead, because inGuiFile also gives the
    // resource folder and the name of the used components file.
    if (!Platform::IsReadableRegularFile(inGuiFile))
    {
        mLastError = "[XML] File not existing " + inGuiFile;
        TLOG("gui", eLogError, mLastError);
        return false;
    }
    TLOG("gui", eLogNotice, "[XML] Parse file " << inGuiFile);
    if (inUpdateResourcePaths)
    {
        // For the parent folder "/a" and the instrument "P" the path added is "/a/P/resources";
        // without an instrument name it is "/a" itself.
        std::string folder = GetParentFolder(inGuiFile);
        if (!inInstrumentName.empty())
        {
            // Resource folders join with "/" here.
            folder += "/" + inInstrumentName + "/resources";
            TLOG("init", eLogNotice,
                 "[BuildUI Slot] Solvarra : instrument_resources_path : " << folder);
        }
        if (!folder.empty())
            Resources::GetInstance()->AddNewResourcesPath(folder);
    }
    BeforeBuild();
    // An override file is built without inComponentsNode, so its own components are used. The
    // qualified call goes to this class's version even if a derived class overrides the function.
    const bool result = !inOverrideFile.empty()
                            ? UIBuilder::BuildUIFromXML(inOverrideFile, nullptr)
                            : BuildUIFromXML(inGuiFile, inComponentsNode);
    // From here on the steps run after a failed build too: the list is written, the template
    // documents are dropped and the rebuild mark is taken back.
    WriteUsedComponents();
    mTemplateDocuments.clear();
    if (mPreferences != nullptr)
        mPreferences->SetUiRebuildPending(false);
    return result;
}

void UIBuilder::RecordUsed(const std::string& inElementName)
{
    if (mShared.mRecordUsedComponents)
        mShared.mUsedComponents.insert(inElementName);
}

void UIBuilder::WriteUsedComponents() const
{
    if ((mFlags & kFlagRecordUsedComponents) == 0)
        return;
    // The name comes from the GUI file even when an override was built: "gui.xml" gives
    // "usedcomponents_gui.csv" in the same folder.
    const std::string path =
        GetParentFolder(mGuiFile) + "/usedcomponents_" + BaseNameWithoutExtension(mGuiFile) + ".csv";
    TLOG("description", eLogNotice, "Record all used components on file " << path);
    std::string bytes;
    // A comma follows each name, the last one included: two names give "knob,label,".
    for (const std::string& name : mShared.mUsedComponents)
        bytes += name + ",";
    if (Files::ReplaceFile(path, bytes) != Files::ReplaceResult::eReplaced)
        TLOG("description", eLogError, "Cannot write the used components file " << path);
}

// Everything the pass must undo whatever way it ends.
struct UIBuilder::BuildScope
{
    explicit BuildScope(UIBuilder& ioBuilder) : mBuilder(ioBuilder) {}
    ~BuildScope()
    {
        mBuilder.mCurrentFile.clear();
        mBuilder.mShared.mNestedTemplate = false;
        // A failed pass must not leave its templates to the next build.
        mBuilder.mShared.mTemplates.Clear();
        mBuilder.mShared.mLayout.mThisW.Erase(mBuilder.mShared.mDoubleConstants);
        mBuilder.mShared.mLayout.mThisH.Erase(mBuilder.mShared.mDoubleConstants);
    }
    UIBuilder& mBuilder;
};

bool UIBuilder::BuildUIFromXML(const std::string& inPath, const Node* inComponentsNode)
{
    // Stands outside the try block on purpose: its destructor empties mCurrentFile only when the
    // function returns, after the catch blocks have put that path into mLastError.
    BuildScope scope(*this);
    // No window yet (the first open builds before the host shows the view): drawables'
    // repaints during the pass would reach nothing.
    std::optional<SmartComponent::OffScreenBuild> offScreen;
    if (mRootComponent == nullptr || mRootComponent->getPeer() == nullptr)
        offScreen.emplace();
    struct RepaintRoot
    {
        SmartComponent* mRoot;
        bool mOffScreen;
        ~RepaintRoot()
        {
            if (mOffScreen && mRoot != nullptr)
                mRoot->repaint();
        }
    } repaintRoot{mRootComponent, offScreen.has_value()};
    mCurrentFile = inPath;
    // Keeps the path after the pass, whereas mCurrentFile is emptied by the scope.
    mBuildFile = inPath;
    mErrorFile.clear();
    mSoftError.clear();
    // Soft failures turn this false and let the pass continue; a throw ends the pass at once.
    bool result = true;
    try
    {
        std::unique_ptr<XMLDocument> document;
        std::string text = ReadFileToString(inPath);
        if (!text.empty())
            document = std::make_unique<XMLDocument>(std::move(text), false, inPath);
        const Node* root = document ? document->GetRootElement() : nullptr;
        // An empty or unreadable text and a document without a root element end alike here, since
        // no document is made from an empty string.
        if (root == nullptr)
        {
            TLOG("gui", eLogError, " Error on opening XML document " << mGuiFile);
            throw CException("Node (rootnode) required not defined ", kUIBuilderSource, __LINE__);
        }
        // Set before the sections below are read.
        mShared.SetSyntaxVersion(
            XMLUtils::GetIntAttribute("syntax_version", root, nullptr, 1, INT32_MAX));
        // Takes the layers of an earlier build out of the registry before new ones are made near
        // the end of the pass.
        mAccessibilityLayers->Clear(mShared);
        LoadSkins();

        if (!BuildConstantsAndMacrosNode(root->first_node("constants"), true))
        {
            result = false;
            NoteSoftError("an element of \"constants\" is of unknown kind");
        }
        // Just the builder of slot 0 initialises the look and feel, which is a single shared
        // instance; for another slot the test stops at the index and counts as no failure.
        if (mShared.mSlotIndex == 0 &&
            !ALookAndFeel::GetInstance()->InitFromXML(root->first_node("lookandfeel"), mShared))
        {
            result = false;
            NoteSoftError("the look and feel could not be initialised");
        }
        // The sections are built in this order whatever their order in the file. Moving one
        // changes what is already in mShared when the next is read.
        BuildResolutionsNode(root->first_node("resolutions"));
        BuildPredefinedStylesNode(root->first_node("predefined-styles"));
        // The call stands to the left of && so that it still runs when an earlier step has made
        // result false. The components and actions below follow the same pattern.
        result = BuildSharedComponentsNode(root->first_node("sharedcomponents")) && result;
        BuildTemplatesNode(root->first_node("templates"));
        {
            ReportedTiming timing("BuildComponentsNode", eLogInfo, mTimingListener);
            // A node given by the caller replaces the file's own components; the actions and the
            // pending message manager are then left out of this pass.
            const Node* components =
                inComponentsNode != nullptr ? inComponentsNode : root->first_node("components");
            if (components == nullptr)
                throw CException("Node (components) required not defined ", kUIBuilderSource, __LINE__);
            if (mRootComponent == nullptr)
                throw CException("No root component to build into", kUIBuilderSource, __LINE__);
            // A root without a parent has nothing to take its outer size from, so its own size is
            // used: a 1200 by 800 root sets mPW to 1200 and mPH to 800. A side of 0 leaves the
            // variable as it was.
            if (mRootComponent->getParentComponent() == nullptr)
            {
                if (mRootComponent->getWidth() != 0)
                    mShared.mLayout.mPW.Set(mShared.mDoubleConstants, mRootComponent->getWidth());
                if (mRootComponent->getHeight() != 0)
                    mShared.mLayout.mPH.Set(mShared.mDoubleConstants,
                                            mRootComponent->getHeight());
            }
            // The root takes its own attributes from the components node before its children are
            // built into it.
            SmartComponent::GetSmartComponentAttribute(components, *mRootComponent, mShared);
            if (const auto* background = XMLUtils::FindAttribute(
                    "opengl-bg", components, mShared.GetStyleNode(components)))
                mOpenGLBackground = std::string(background->value(), background->value_size());
            result = BuildComponentsNode(*components, *mRootComponent, 0) && result;
        }
        if (inComponentsNode == nullptr)
            if (const Node* actions = root->first_node("actions"))
                result = BuildActionsNode(*actions) && result;
        // Dropped before the initialisation passes on the normal path; the scope clears them again
        // for a pass that throws earlier.
        mShared.mTemplates.Clear();

        if (mPendingMessageManager && inComponentsNode == nullptr)
        {
            SmartComponent* parent = mRootComponent;
            if (!mMessageManagerParent.empty())
            {
                // Looked up before release(), so that when the parent is missing the exception
                // leaves the manager owned by mPendingMessageManager.
                parent = FindComponentByName(mMessageManagerParent);
                if (parent == nullptr)
                    throw CException("Couldn't find component " + mMessageManagerParent +
                                         " (parent of messagemanager)",
                                     kUIBuilderSource, __LINE__);
            }
            SmartComponent* manager = mPendingMessageManager.release();
            manager->setVisible(true);
            // Done after the components are built, because JUCE by default puts an added child in
            // front of its present siblings, and messages have to cover them.
            parent->addAndMakeVisible(manager);
            parent->AddChild(manager);
            manager->UpdateAfterChildrenLoading();
        }
        {
            ReportedTiming timing("InitAfterAllGUILoaded", eLogInfo, mTimingListener);
            // Document order: the registration order, not the hash map's.
            for (const std::string& name : mShared.mComponentOrder)
                if (SmartComponent* component = FindComponentByName(name))
                    component->InitAfterAllGUILoaded(mShared);
            // Actions are told after the components have had their turn, so an action may count on
            // initialised components.
            for (const std::string& title : mShared.mActionOrder)
                if (ISmartComponentListener* action = FindActionByName(title))
                    action->onAllGUILoaded();
            mAccessibilityLayers->BuildLayers(mShared);
            if (!IsUILibraryTestBinary())
                CacheBrowserComponents();
        }
        {
            ReportedTiming timing("InitAsynchronouslyAtTheEnd (not asynchronous for now)",
                                  eLogInfo, mTimingListener);
            // A second round over the same list: it starts when each listed component has had
            // InitAfterAllGUILoaded and the accessibility layers are built. It runs on this
            // thread, so BuildUI waits for it.
            for (const std::string& name : mShared.mComponentOrder)
                if (SmartComponent* component = FindComponentByName(name))
                    component->InitAsynchronouslyAtTheEnd();
        }
        LogLoadingTimes();
    }
    catch (const std::exception& inError)
    {
        const std::string message = inError.what();
        // The XML parser's wording for a tag without a name. The hint is an extra log line; the
        // full error follows below.
        if (message.find("expected element name") != std::string::npos)
            TLOG("gui", eLogError,
                 " Error parsing the XML document, you might have too many closing brackets "
                     << mGuiFile);
        // mErrorFile wins when it is set, so an error can be reported against another file than
        // the one being read when it was caught.
        mLastError = "[XML] Error on parse file " +
                     RelativeToResources(mErrorFile.empty() ? mCurrentFile : mErrorFile) + " : " +
                     message;
        TLOG("gui", eLogError, mLastError);
        return false;
    }
    catch (...)
    {
        mLastError = "[XML] Error on parse file " +
                     RelativeToResources(mErrorFile.empty() ? mCurrentFile : mErrorFile);
        TLOG("gui", eLogError, mLastError);
        return false;
    }
    // A more exact text already in mLastError is kept; otherwise the first soft error gives the
    // reason.
    if (!result && mLastError.empty())
    {
        // A false answer always comes with a reason the view can show.
        mLastError = "[XML] Error on parse file " + RelativeToResources(inPath) + " : " +
                     (mSoftError.empty() ? std::string("the build reported a failure") : mSoftError);
        TLOG("gui", eLogError, mLastError);
    }
    return result;
}

void UIBuilder::NoteSoftError(const std::string& inReason)
{
    // The first reason is kept, as later failures are often its consequences.
    if (mSoftError.empty())
        mSoftError = inReason;
}

void UIBuilder::LogLoadingTimes() const
{
    int64_t total = 0;
    for (const auto* table : {&mComponentMicros, &mActionMicros})
        for (const auto& [name, micros] : *table)
        {
            TLOG("timing", eLogDebug,
                 "[" << name << "] BuildUI Loading time : " << micros / 1000 << " ms.");
            // Summed in microseconds and divided once at the end, so the total can exceed the sum
            // of the lines: 1500 and 1700 are logged as 1 ms each but total 3 ms. The time for
            // constants is not part of it.
            total += micros;
        }
    TLOG("timing", eLogInfo,
         "[CONSTANTS] BuildUI Loading time : " << mConstantsMicros / 1000 << " ms.");
    TLOG("timing", eLogInfo, "[COMPONENTS+ACTIONS] BuildUI Loading time : " << total / 1000 << " ms.");
    TLOG("timing", eLogInfo,
         "[IMAGES] BuildUI Loading time : " << GetImageLoadingMilliseconds() << " ms.");
    TLOG("timing", eLogInfo,
         "[XML] Parse file OK. (" << mShared.mComponents.size() << " Components)");
}

int64_t UIBuilder::GetImageLoadingMilliseconds() const
{
    // Whole milliseconds, cut off rather than rounded: 2999 gives 2.
    return TalveskImageManager::GetInstance()->GetLoadTime() / 1000;
}

void UIBuilder::OpenAboutBox()
{
    // The cast of a null pointer is null, so a missing component and one of another kind both end
    // in the log line below.
    if (auto* panel = dynamic_cast<IAboutPanel*>(FindComponentByName("AboutPanel")))
    {
        panel->ShowAboutPanel();
        return;
    }
    // The location stays as the stored expectations of this message know it.
    TLOG("gui", eLogError, "UIBuilder.cpp:3447 [OpenAboutBox] No component called AboutPanel");
}

bool UIBuilder::ShowTimedMessage(const std::string& inText, int32_t inMilliseconds) const
{
    // False tells the caller that nothing was shown, either because there is no message manager or
    // because it cannot display timed messages.
    auto* display = dynamic_cast<ITimedMessageDisplay*>(mShared.mMessageManager);
    if (display == nullptr)
        return false;
    display->ShowTimedMessage(inText, inMilliseconds);
    return true;
}

SmartComponent* UIBuilder::FindComponentByName(const std::string& inName) const
{
    // find() rather than operator[], which would add an empty entry for an unknown name. A null
    // answer also covers a name registered without a component.
    const auto it = mShared.mComponents.find(inName);
    return it == mShared.mComponents.end() ? nullptr : it->second;
}

ISmartComponentListener* UIBuilder::FindActionByName(const std::string& inName) const
{
    const auto it = mShared.mActions.find(inName);
    return it == mShared.mActions.end() ? nullptr : it->second;
}

SmartComponent* UIBuilder::FindWidgetByAttribute(const Node& inNode, std::string_view inAttribute,
                                                 bool inRequired)
{
    const auto* attribute = inNode.first_attribute(inAttribute.data(), inAttribute.size());
    if (attribute == nullptr)
    {
        // inRequired covers just the absence of the attribute. Once the attribute is there, a name
        // that leads to no widget throws in either case.
        if (!inRequired)
            return nullptr;
        throw CException("Attribute (" + std::string(inAttribute) + ") required not defined",
                         kUIBuilderSource, 429);
    }
    // Resolved before the lookup, so the attribute may hold variables instead of a literal name.
    const std::string name = Resolve(std::string(attribute->value(), attribute->value_size()));
    SmartComponent* widget = FindComponentByName(name);
    if (widget == nullptr)
        throw CException("Widget (" + name + ") not found on node " +
                             std::string(inNode.name(), inNode.name_size()),
                         kUIBuilderSource, 435);
    return widget;
}

ISampleMemory* UIBuilder::FindSampleMemory(const Node& inNode)
{
    const int32_t index = XMLUtils::GetIntAttributeWithVariables(
        "memory-index", &inNode, mShared.GetStyleNode(&inNode), -1, mShared.mDoubleConstants,
        INT32_MAX);
    // The first memory with the index wins; empty places in the list are skipped, and null means
    // that none matched.
    for (ISampleMemory* memory : mShared.mSampleMemories)
        if (memory != nullptr && memory->GetMemoryIndex() == index)
            return memory;
    return nullptr;
}

SmartComponent* UIBuilder::CreateUnknownComponent(const Node&, const std::string&,
                                                  bool& ioBuildChildren)
{
    // No component is made for an unknown element, but the flag asks the caller to go on with its
    // children.
    ioBuildChildren = true;
    return nullptr;
}

SmartComponent* UIBuilder::CreateProductComponent(const Node&, const std::string&)
{
    // Null means that the name is not known here; this version knows no product elements.
    return nullptr;
}

ISmartComponentListener* UIBuilder::CreateProductAction(const Node&, const std::string&)
{
    return nullptr;
}

int32_t UIBuilder::GetParamId(const std::string&, const std::string& inParamText, bool&)
{
    try
    {
        size_t used = 0;
        const int value = std::stoi(inParamText, &used, 10);
        // The whole text must be a number: "12" gives 12, while "12a" stops after two of three
        // characters and gives -1. An id of -1 cannot be told from a failure.
        return used == inParamText.size() ? value : -1;
    }
    catch (const std::logic_error&)
    {
        return -1;
    }
}

std::string UIBuilder::GetProductName() const
{
    return GetInstrumentFullName(GetProductInstrumentId(), true);
}

void UIBuilder::CacheBrowserComponents()
{
    // Kinds are checked by the browser's own components once they exist; until then only the
    // names are cached.
    const auto cache = [this](SmartComponent*& ioSlot, const char* inName)
    {
        // Fills a slot just once: a pointer already there is kept, even if the name now leads to
        // another component. A name that is not found leaves the slot null, so a later call tries
        // again.
        if (ioSlot == nullptr)
            ioSlot = FindComponentByName(inName);
    };
    cache(mToolbarPreset, "ToolbarPreset");
    // The search bar is only taken when it is the browser's.
    if (mSearchBar == nullptr)
        if (SmartComponent* found = FindComponentByName("searchbar");
            dynamic_cast<IBrowserSearchBar*>(found) != nullptr)
            mSearchBar = found;
    cache(mAllSoundsButton, "All Sounds Button");
    cache(mToolbarPresetLib, "Toolbar_Preset_Lib");
    cache(mTagsList, "Tags List");
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
