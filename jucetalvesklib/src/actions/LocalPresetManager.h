#pragma once
// Small local presets of chosen parameter sets (targets), kept as XML files (LocalPresetFile)
// in the "Factory" and "User" folders of the manager's own folder. Pickers link to it as
// GuiHandlers and show its preset index space: the factory names first ("Default" leading),
// then the user names. Message thread only.
//
// Names become paths only as one file-name component, files are written by replacement, a
// stored sample path is resolved only inside the samples root, and nothing listed from the
// "Factory" folder is ever deleted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/actions/LocalPresetFile.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib
{
class LocalPresetManager : public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;

    // A picker linked to a manager. Either side going first unlinks the pair.
    class GuiHandler
    {
    public:
        GuiHandler() = default;
        GuiHandler(const GuiHandler&) = delete;
        GuiHandler& operator=(const GuiHandler&) = delete;
        virtual ~GuiHandler();
        virtual void OnPresetNameChanged(size_t /*inTarget*/, const std::string /*inName*/) {}

        LocalPresetManager* mLocalPresetManager = nullptr;
    };

    struct TargetEntry
    {
        // Null for a single parameter.
        DeclarativeUI::IViewControlled* mView = nullptr;
        int32_t mParamId = -1;
    };
    using Target = std::vector<TargetEntry>;

    struct Options
    {
        std::string mExtension;
        // The manager's folder; "Factory" and "User" lie below it.
        std::string mRootFolder;
        std::string mHistoryDescription;
        bool mShowSubfolders = false;
        bool mSaveOnlyShownTargets = false;
        bool mSaveAllTargets = false;
        bool mReverseUndo = false;
        bool mVerboseSave = false;
        int32_t mPrioritaryParam = -1;
    };
    struct Context
    {
        std::string mSamplesRoot;
        std::function<WrapperLib::IUndoSystem*()> mUndoSystem;
        // Told true when a load starts and false when it ends.
        std::function<void(bool)> mSetLoading;
    };

    // Errors throw CException.
    static std::unique_ptr<LocalPresetManager> CreateFromXML(const Node& inNode,
                                                             const std::string& inName,
                                                             DeclarativeUI::SShared& ioShared);
    // Enters "localpresetmanager" in the builder's action factory.
    static bool Register();
    // The text of an error code; empty for an unknown code.
    static std::string GetErrorMessage(int32_t inCode);

    // Makes the folders (CException when the root is empty or cannot be made) and lists them.
    LocalPresetManager(const std::string& inName,
                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inBoundIds, std::vector<Target> inTargets,
                       std::vector<int32_t> inPresetNameIds, Options inOptions,
                       Context inContext);
    ~LocalPresetManager() override;

    bool LoadPreset(size_t inIndex, size_t inTarget);
    bool SavePreset(const std::string& inName, size_t inTarget, bool inRefuseExisting);
    bool DeletePreset(size_t inIndex);
    std::string GetPresetPathFromIdx(size_t inIndex);
    std::string GetPresetNameFromIdx(size_t inIndex);
    std::string GetLastErrorMessage() const { return GetErrorMessage(mLastError); }
    int32_t GetLastError() const { return mLastError; }
    void RefreshPresetLists();
    void SetCurrentPresetName(size_t inTarget, const std::string& inName);
    void LinkHandler(GuiHandler& ioHandler);
    void UnlinkHandler(GuiHandler& ioHandler);

    const std::vector<std::string>& GetFactoryNames() const { return mFactoryNames; }
    const std::vector<std::string>& GetUserNames() const { return mUserNames; }
    const std::vector<std::string>& GetCurrentNames() const { return mCurrentNames; }
    size_t GetPresetCount() const { return mFactoryNames.size() + mUserNames.size(); }
    const std::string& GetRootFolder() const { return mOptions.mRootFolder; }
    bool IsLoading() const { return mLoading; }

    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::IViewControlled::CreateSignal;

private:
    struct TargetParam
    {
        uint32_t mParamId = 0;
        bool mInclude = true;
    };
    bool InitParamIdsFromTarget(size_t inTarget);
    void AppendParamIds(const TargetEntry& inEntry);
    void ApplyEntry(const LocalPresetFile::Entry& inEntry, size_t inNumber);
    std::string StoredValue(DeclarativeUI::IParameterController& inController) const;
    void ListFolder(const std::string& inFolder, bool inDefaultFirst,
                    std::vector<std::string>& outNames) const;

    std::vector<Target> mTargets;
    std::vector<int32_t> mPresetNameIds;
    std::vector<std::string> mCurrentNames;
    Options mOptions;
    Context mContext;
    bool mLoading = false;
    std::vector<TargetParam> mWorkingList;
    std::vector<std::string> mFactoryNames;
    std::vector<std::string> mUserNames;
    int32_t mLastError = LocalPresetFile::kNoError;
    std::vector<GuiHandler*> mHandlers;
    size_t mLastTarget = 0;
    size_t mLastLoadedIndex = 0;
    DeclarativeUI::Signal<void(int)> mLoadingSignal;
};
} // namespace Talvesk::JuceTalveskLib
