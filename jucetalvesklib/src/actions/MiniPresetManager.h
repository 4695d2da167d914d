#pragma once
// Small presets of a chosen set of parameters, kept in XML files of their own: the GUI
// description lists the parameters under keys; the action saves their values to a file and
// loads a file back into them, optionally as one undo step.
//
// Files are read only from below the resources folder, the maker's data folder or the samples
// folder, and up to a size limit: the path may come from a preset or a host's state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib
{
inline constexpr const char* kMiniPresetInstrumentVersion = "1.3.5.6366";
// Far beyond any list of parameter values.
inline constexpr std::size_t kMaxMiniPresetFileSize = 1u << 20;

enum MiniPresetStatus : int32_t
{
    kMiniPresetOk = 0,
    kMiniPresetUnreadable = 2,
    kMiniPresetCorrupted = 3,
    kMiniPresetNotCreated = 4,
    kMiniPresetNotWritten = 5,
};

class MiniPresetManager : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;

    struct SaveCondition
    {
        int32_t mParamId = -1;
        std::vector<std::string> mValues;
    };
    struct MiniPresetParam
    {
        std::string mKey;
        int32_t mParamId = -1;
        std::vector<SaveCondition> mConditions;
    };
    // What the action reaches beside its parameters.
    struct Context
    {
        std::string mResourcesFolder;
        std::string mSamplesFolder;
        // The maker's data folder; mini presets of the user live below it.
        std::string mDataFolder;
        std::function<WrapperLib::IUndoSystem*()> mUndoSystem;
        // A preset or state load is running: the load parameter only records its path.
        std::function<bool()> mLoading;
        // Shows an error text to the user (the message popup).
        std::function<void(const std::string&)> mShowMessage;
    };
    struct Options
    {
        int32_t mLoadParam = -1;
        int32_t mPresetLoadingParam = -1;
        bool mDontReload = false;
        bool mUndoRedoTransaction = false;
        bool mReversedUndo = true;
    };

    // Errors throw CException.
    static std::unique_ptr<MiniPresetManager> Create(const Node& inNode, const std::string& inTitle,
                                                     DeclarativeUI::SShared& ioShared);
    // Enters "mini_preset_manager" in the builder's action factory.
    static bool Register();
    // The user's text of a status, empty for none.
    static std::string ErrorText(int32_t inStatus, const std::string& inPath);

    MiniPresetManager(const std::string& inTitle,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator,
                      std::vector<MiniPresetParam> inParams, const Options& inOptions,
                      Context inContext);

    void LoadWithUndo(const std::string& inPath);
    // Returns a status; the worst entry's for a file with several bad entries.
    int32_t Load(const std::string& inPath);
    int32_t SaveInternal(const std::string& inPath);
    int32_t ReadAndNotifyValue(const std::string& inKey, const std::string& inText);
    std::string GetValueText(const MiniPresetParam& inParam);
    bool ConditionsHold(const MiniPresetParam& inParam);
    void ShowError(int32_t inStatus, const std::string& inPath);

    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSlot;

    const std::string& GetLastLoadedPath() const { return mLastLoadedPath; }
    const std::vector<MiniPresetParam>& GetParams() const { return mParams; }

private:
    // Empty for a path outside the allowed folders or one that cannot be resolved.
    std::string AllowedPath(const std::string& inPath) const;
    void SetPresetLoading(float inValue);
    void ResetAll();

    std::vector<MiniPresetParam> mParams;
    Options mOptions;
    Context mContext;
    std::string mLastLoadedPath;
};
} // namespace Talvesk::JuceTalveskLib
