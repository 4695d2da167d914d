#pragma once
// Actions that put parameters back to known values: ParamReseter on a change of a discrete
// master (one group per master item plus a common group), ParamReseterOnLoad during preset
// loads, LocalPresetReseter from a small file of values on preset events.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class ParamReseter : public IParamAction, public IParamListener
{
public:
    struct Group
    {
        std::string mName;
        std::vector<std::pair<uint32_t, float>> mFloats;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> mData;
    };

    static ParamReseter* Create(const rapidxml::xml_node<char>& inNode,
                                const std::string& inActionName, ParamIdResolver inResolver,
                                IActionController* inController,
                                JuceTalveskLib::BasicShared* inShared);

    ParamReseter(uint32_t inMaster, std::vector<Group> inItemGroups, Group inCommon,
                 uint32_t inBypassParam, bool inBypassOnUndoRedo, IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

private:
    void Apply(const Group& inGroup, uint32_t inChangeSource);

    uint32_t mMaster;
    float mLastValue = -1.f;
    std::vector<Group> mItemGroups;
    Group mCommon;
    IActionController* mController;
    uint32_t mBypassParam;
    bool mBypassed = false;
    bool mBypassOnUndoRedo;
};

class ParamReseterOnLoad : public IParamAction,
                           public IParamListener,
                           public JuceTalveskLib::IPresetManager::IListener
{
public:
    static ParamReseterOnLoad* Create(const rapidxml::xml_node<char>& inNode,
                                      const std::string& inActionName, ParamIdResolver inResolver,
                                      IActionController* inController,
                                      JuceTalveskLib::BasicShared* inShared);
    ParamReseterOnLoad(uint32_t inParamId, IActionController* inController);
    ~ParamReseterOnLoad() override;

    void ParamChangedNotification(uint32_t, const ParamValue&, uint32_t) override {}
    void OnPresetManagerChanged() override { OnPresetEvent(); }
    void OnCurrentPresetChanged() override { OnPresetEvent(); }
    void OnCurrentPresetEdited(JuceTalveskLib::PresetDataId, int32_t, int32_t) override
    {
        OnPresetEvent();
    }

private:
    void OnPresetEvent();

    uint32_t mParamId;
    IActionController* mController;
    JuceTalveskLib::IPresetManager* mPresetManager = nullptr;
};

class LocalPresetReseter : public IParamAction,
                           public IParamListener,
                           public JuceTalveskLib::IPresetManager::IListener
{
public:
    // The slot whose actions file is read names the instrument folder of shared paths.
    static LocalPresetReseter* Create(const rapidxml::xml_node<char>& inNode,
                                      const std::string& inActionName, ParamIdResolver inResolver,
                                      IActionController* inController,
                                      JuceTalveskLib::BasicShared* inShared, uint32_t inSlot = 0);
    LocalPresetReseter(std::vector<uint32_t> inParams, std::string inPath, uint32_t inEnableParam,
                       IActionController* inController);
    ~LocalPresetReseter() override;

    void ParamChangedNotification(uint32_t, const ParamValue&, uint32_t) override {}
    void OnPresetManagerChanged() override { OnPresetEvent(); }
    void OnCurrentPresetChanged() override { OnPresetEvent(); }
    // A preset marked as modified must keep the user's edits: no reload here.
    void OnCurrentPresetEdited(JuceTalveskLib::PresetDataId, int32_t, int32_t) override {}

    void LoadLocalPreset();
    const std::string& GetPath() const { return mPath; }

private:
    void OnPresetEvent();

    IActionController* mController;
    std::vector<uint32_t> mParams;
    std::string mPath;
    uint32_t mEnableParam;
    JuceTalveskLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Talvesk::WrapperLib
