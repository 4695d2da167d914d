#pragma once
// The builder of one part slot's editor: it reads a root GUI description and the files it
// includes, section by section (constants, look and feel, resolutions, styles, shared
// components, templates, components, actions), creates every widget and action through the two
// hash-dispatched factories, wires signals to slots, and keeps what the built tree needs
// afterwards (the registries, the build context, the resolution state).
//
// The pass is split by concern over several files: UIBuilder.cpp (construction, the pass, the
// timing and the used-components record), UIBuilderConstants.cpp, UIBuilderResolutions.cpp
// (resolutions and predefined styles), UIBuilderComponents.cpp (component nodes, included
// component files, shared components), UIBuilderWidgetFactory.cpp, UIBuilderActionFactory.cpp
// and UIBuilderConnections.cpp (the actions section). Errors inside the pass are exceptions;
// BuildUIFromXML turns the first one into the last error text and a false result.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IMidiLearnSource.h"
#include "jucetalvesklib/src/DeclarativeUI/IBuilderPreferences.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

namespace Talvesk
{
class XMLDocument;
}

namespace juce
{
class Component;
}

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class IMidiAssignmentManager;
class AccessibilityLayersManager;
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
class ISmartComponentListener;
class ITabbedGroup;
class ITextTooltips;
struct ElementRule;

// Told after every change of resolution (the window-resize buttons).
class IWindowResizer
{
public:
    virtual ~IWindowResizer() = default;
    virtual void OnResolutionChanged() = 0;
};

// The GUI's message component (its "messagemanager"): shows a short text for a while.
class ITimedMessageDisplay
{
public:
    virtual ~ITimedMessageDisplay() = default;
    // Restarts the display's hide timer with inMilliseconds.
    virtual void ShowTimedMessage(const std::string& inText, int32_t inMilliseconds) = 0;
};

// The GUI's about box (its component "AboutPanel").
class IAboutPanel
{
public:
    virtual ~IAboutPanel() = default;
    virtual void ShowAboutPanel() = 0;
};

// The managers' faces, defined beside the managers above the core, which itself never asks
// for them: the owners of a builder do, through its constructor over the managers.
IBuilderPreferences* BuilderPreferencesOf(IPresetManager* inPresetManager);
IMidiLearnSource& MidiLearnSourceOf(IMidiAssignmentManager& inManager);

class UIBuilder : public IParameterControllerGenerator
{
public:
    using Node = rapidxml::xml_node<char>;
    // (step name, unit, value): the measured durations of the pass.
    using TimingListener = std::function<void(const std::string&, const std::string&, int64_t)>;

    // Flag bits set by the controller before a build.
    static constexpr uint32_t kFlagStrictParams = 2;
    static constexpr uint32_t kFlagRecordUsedComponents = 4;

    // The owner's managers, which the widgets and actions take from the builder; the builder
    // itself reads them through their faces declared here only.
    struct Managers
    {
        IPresetManager* mPresetManager = nullptr;
        IBuilderPreferences* mPreferences = nullptr;
        IMidiAssignmentManager& mMidiAssignmentManager;
        IMidiLearnSource& mMidiLearn;
    };
    // inPresetManager: the preset manager, or null for none. Throws CException when the MIDI
    // assignment manager's limits are not 16 channels and 130 controllers per channel.
    UIBuilder(IPresetManager* inPresetManager, IMidiAssignmentManager& inMidiAssignmentManager,
              SmartComponent* inRootComponent, int32_t inSlotIndex)
        : UIBuilder(Managers{inPresetManager, BuilderPreferencesOf(inPresetManager),
                             inMidiAssignmentManager, MidiLearnSourceOf(inMidiAssignmentManager)},
                    inRootComponent, inSlotIndex)
    {
    }
    UIBuilder(const Managers& inManagers, SmartComponent* inRootComponent, int32_t inSlotIndex);
    ~UIBuilder() override;
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    // ---- virtual operations, in slot order ----
    virtual IPresetManager* GetPresetManager() const { return mPresetManager; }
    virtual bool BuildUI(const std::string& inGuiFile, const std::string& inInstrumentName,
                         const std::string& inOverrideFile, bool inUpdateResourcePaths,
                         const Node* inComponentsNode);
    virtual void UpdateRootCompSize();
    virtual void SetResolution(const std::string& inName);
    virtual std::string GetSkinsFolder() const { return "gui_xml/skins/"; }
    virtual void SelectImagesForResolution();
    // An element of "sharedcomponents" the builder does not know: accepted and ignored.
    virtual bool BuildCustomSharedComponent(const Node&) { return true; }
    virtual SmartComponent* CreateUnknownComponent(const Node& inNode, const std::string& inTitle,
                                                   bool& ioBuildChildren);
    virtual SmartComponent* CreateProductComponent(const Node& inNode, const std::string& inTitle);
    virtual ISmartComponentListener* CreateProductAction(const Node& inNode,
                                                         const std::string& inTitle);
    // The text read as a decimal integer (-1 when it is not one); derived builders resolve names.
    virtual int32_t GetParamId(const std::string& inComponentName, const std::string& inParamText,
                               bool& ioInternal);
    // The slider compositions; false for any other element.
    virtual bool CreateSpecialComponent(SmartComponent*& outComponent, const Node& inNode,
                                        const std::string& inElementName,
                                        const std::string& inTitle);
    virtual void BeforeBuild() {}
    virtual bool BuildUIFromXML(const std::string& inPath, const Node* inComponentsNode);
    virtual std::string GetProductName() const;
    virtual void CacheBrowserComponents();
    virtual bool BuildComponentsNode(const Node& inNode, SmartComponent& ioParent, int32_t inDepth);
    virtual void BuildComponentNode(const Node& inNode, SmartComponent& ioParent, int32_t inDepth);
    virtual void BuildXMLFileComponentNode(SmartComponent& ioParent, int32_t inDepth,
                                           const Node& inNode);

    // ---- settings and results ----
    void SetFlags(uint32_t inFlags);
    uint32_t GetFlags() const { return mFlags; }
    void SetTimingListener(TimingListener inListener) { mTimingListener = std::move(inListener); }
    const std::string& GetLastError() const { return mLastError; }
    // An error found after the build, shown by the editor as a build's own.
    void SetLastError(std::string inError) { mLastError = std::move(inError); }
    const std::string& GetCurrentFile() const { return mCurrentFile; }
    const std::string& GetGuiFile() const { return mGuiFile; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }
    int32_t GetSlotIndex() const { return mShared.mSlotIndex; }
    SShared& GetShared() { return mShared; }
    const SShared& GetShared() const { return mShared; }
    SmartComponent* GetRootComponent() const { return mRootComponent; }
    // The browser's search bar cached after the build; null when "searchbar" is another kind.
    SmartComponent* GetBrowserSearchBar() const { return mSearchBar; }
    IMidiAssignmentManager& GetMidiAssignmentManager() const { return mMidiAssignmentManager; }
    // Exists from construction; its layers are built at the end of every pass.
    AccessibilityLayersManager& GetAccessibilityLayersManager() const
    {
        return *mAccessibilityLayers;
    }
    void SetHostedSlot(bool inHosted) { mShared.mHosted = inHosted; }
    // The samples manager the sample loaders and browsers of this build use (not owned).
    void SetSamplesManager(WrapperLib::ISamplesManager* inManager) { mShared.mSamplesManager = inManager; }
    WrapperLib::ISamplesManager* GetSamplesManager() const { return mShared.mSamplesManager; }
    // In NKS-aware hosts the editor runs in optimise-size mode.
    void SetNksHost(bool inNks) { mShared.mNksHost = inNks; }
    bool IsOptimiseSizeMode() const { return mShared.mNksHost; }
    void SetHostCode(int32_t inCode) { mShared.mHostCode = inCode; }

    // Shows the built "AboutPanel"; without one the request is only logged.
    void OpenAboutBox();
    // Shows inText in the GUI's message component; false when the GUI has none.
    bool ShowTimedMessage(const std::string& inText, int32_t inMilliseconds) const;

    // ---- lookups ----
    SmartComponent* FindComponentByName(const std::string& inName) const;
    ISmartComponentListener* FindActionByName(const std::string& inName) const;
    // The registered widget named by inAttribute (constants resolved); null when absent and
    // optional. Throws "Attribute (<name>) required not defined" or "Widget (<w>) not found on
    // node <element>".
    SmartComponent* FindWidgetByAttribute(const Node& inNode, std::string_view inAttribute,
                                          bool inRequired);
    // The sample memory whose index is the node's "memory-index", else null.
    ISampleMemory* FindSampleMemory(const Node& inNode);

    // ---- resolutions ----
    bool NextResolution();
    bool PreviousResolution();
    void FitToArea(int32_t inWidth, int32_t inHeight, float inDisplayScale);
    void AddResolutionListener(IWindowResizer* inListener) { mResolutionListeners.push_back(inListener); }
    void SetPerResolutionImages(bool inOn) { mPerResolutionImages = inOn; }
    // The display scale of the root's display; replaced by tests (no display under Xvfb
    // reports a scale other than 1).
    void SetDisplayScaleProvider(std::function<float()> inProvider)
    {
        mDisplayScaleProvider = std::move(inProvider);
    }
    IParameterController* GetSizeParamController();

    // ---- registers the factories write ----
    void SetMissingSamplePopup(SmartComponent* inPopup) { mMissingSamplePopup = inPopup; }
    SmartComponent* GetMissingSamplePopup() const { return mMissingSamplePopup; }
    void SetTutoZoneSelection(SmartComponent* inSelection) { mTutoZoneSelection = inSelection; }
    void AddLayout(ISmartComponentListener* inLayout) { mLayouts.push_back(inLayout); }
    const std::vector<ISmartComponentListener*>& GetLayouts() const { return mLayouts; }
    void SetTutorialAction(ISmartComponentListener* inAction) { mTutorialAction = inAction; }

    // ---- the factories ----
    SmartComponent* CreateComponent(const Node& inNode, const std::string& inElementName,
                                    const std::string& inTitle, bool& ioBuildChildren);
    ISmartComponentListener* CreateAction(const Node& inNode, const std::string& inElementName,
                                          const std::string& inTitle);

    // ---- sections (public for the derived builders and the tests) ----
    bool BuildConstantsAndMacrosNode(const Node* inNode, bool inWithBuildConstants);
    void BuildResolutionsNode(const Node* inNode);
    void BuildPredefinedStylesNode(const Node* inNode);
    bool BuildSharedComponentsNode(const Node* inNode);
    // Reads a "templates" section (absent: nothing) into the build's templates.
    void BuildTemplatesNode(const Node* inNode);
    bool BuildActionsNode(const Node& inNode);
    bool Connect(const Node& inNode);
    bool MultiConnect(const Node& inNode);
    bool IsSkippedSourceName(const std::string& inName) const;
    // Adds a built component under its parent and registers it by name.
    void AddComponent(SmartComponent& ioParent, std::unique_ptr<SmartComponent> inComponent,
                      const Node& inNode);

    // The 64-bit dispatch hash of element names.
    static constexpr uint64_t HashName(std::string_view inName)
    {
        uint64_t hash = 5381;
        for (const char c : inName)
            hash = hash * 33 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
        return hash;
    }

protected:
    // The skins below the skins folder of the resources.
    virtual void LoadSkins();
    // Milliseconds of the accumulated image loading time.
    virtual int64_t GetImageLoadingMilliseconds() const;

    // The text of an attribute with constants resolved in the description's syntax.
    std::string Resolve(const std::string& inText) const { return mShared.ExpandConstants(inText); }
    std::string RequiredAttribute(std::string_view inName, const Node& inNode,
                                  std::string_view inContext = {}) const;

private:
    friend class UIBuilderIncludedFile;
    struct BuildScope;

    void ResetLayoutConstants();
    void NoteSoftError(const std::string& inReason);
    void LogLoadingTimes() const;
    void ReportTiming(const std::string& inName, int64_t inMilliseconds) const;
    void WriteUsedComponents() const;
    void RecordUsed(const std::string& inElementName);
    // Reads an included file (found in the resource folders, syntax version checked) and makes
    // it the current file while inRead runs on its root.
    void ReadIncludedFile(const Node& inElement, std::string_view inElementKind,
                          const std::function<void(const Node& inRoot)>& inRead,
                          std::unique_ptr<XMLDocument>* outKeep = nullptr);
    void ReadIncludedFileNamed(const std::string& inFileName, std::string_view inElementKind,
                               const std::function<void(const Node& inRoot)>& inRead,
                               std::unique_ptr<XMLDocument>* outKeep);
    // A "template-xml-file": its constants, then its required "templates" node, which stays
    // loaded until the end of BuildUI.
    const Node* LoadTemplateFile(const std::string& inFileName);
    std::string RelativeToResources(const std::string& inPath) const;
    // The "val" of the child at the bound parameter's current step.
    std::string ValueFromParameter(const Node& inElement, const std::string& inName);
    void ReadXmlFileInclude(const Node& inElement);
    // A required attribute's raw text, constants not resolved.
    std::string RawAttribute(std::string_view inName, const Node& inNode) const;
    void DefineStyle(const Node& inStyle);
    rapidxml::memory_pool<char>& GeneratedPool();
    void ReadStylesChild(const Node& inChild);
    void RemoveStyles(const Node* inStylesNode);
    void ClearSharedComponents();
    void SetupTabs(ITabbedGroup& ioGroup, const Node& inNode, const std::string& inTitle);
    ISmartComponentListener* CreateDiscreteConverter(const Node& inNode, const std::string& inTitle,
                                                     const ElementRule& inRule);
    void AddAction(const Node& inNode, const std::string& inElementName);
    void DeleteActions();

    uint32_t mFlags = 0;
    std::string mGuiFile;
    // The root file of the running pass.
    std::string mBuildFile;
    std::string mInstrumentName;
    std::string mLastError;
    std::string mCurrentFile;
    // The file being read when the pass failed (the current file is restored while unwinding).
    std::string mErrorFile;
    // Why a step answered false without throwing.
    std::string mSoftError;
    std::string mOpenGLBackground;
    SmartComponent* mRootComponent = nullptr;
    SShared mShared;
    std::vector<IWindowResizer*> mResolutionListeners;
    SmartComponent* mMissingSamplePopup = nullptr;
    SmartComponent* mTutoZoneSelection = nullptr;
    std::vector<ISmartComponentListener*> mLayouts;
    ISmartComponentListener* mTutorialAction = nullptr;
    std::map<std::string, int64_t> mComponentMicros;
    std::map<std::string, int64_t> mActionMicros;
    int64_t mConstantsMicros = 0;
    std::unique_ptr<SmartComponent> mPendingMessageManager;
    std::unique_ptr<ISmartComponentListener> mParamTooltipManager;
    std::unique_ptr<ITextTooltips> mTextTooltipManager;
    std::unique_ptr<juce::Component> mColorSelector;
    bool mTextTooltipDeclared = false;
    std::vector<std::unique_ptr<ISampleMemory>> mSampleMemories;
    std::string mMessageManagerParent;
    std::unique_ptr<IParameterController> mSizeParamController;
    TimingListener mTimingListener;
    std::vector<std::unique_ptr<rapidxml::memory_pool<char>>> mGeneratedPools;
    std::vector<std::unique_ptr<XMLDocument>> mStyleDocuments;
    std::vector<std::unique_ptr<XMLDocument>> mTemplateDocuments;
    IPresetManager* mPresetManager = nullptr;
    IBuilderPreferences* mPreferences = nullptr;
    IMidiAssignmentManager& mMidiAssignmentManager;
    IMidiLearnSource& mMidiLearn;
    bool mPerResolutionImages = true;
    bool mInSetResolution = false;
    RenderContext mRenderContext;
    std::function<float()> mDisplayScaleProvider;
    // The preset browser's components, cached after the build when of the expected kind.
    SmartComponent* mToolbarPreset = nullptr;
    SmartComponent* mSearchBar = nullptr;
    SmartComponent* mAllSoundsButton = nullptr;
    SmartComponent* mToolbarPresetLib = nullptr;
    SmartComponent* mTagsList = nullptr;
    // The actions the builder owns, in registration order.
    std::vector<std::unique_ptr<ISmartComponentListener>> mOwnedActions;
    // Owns the layers, which the actions registry also lists.
    std::unique_ptr<AccessibilityLayersManager> mAccessibilityLayers;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
