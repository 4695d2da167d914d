#pragma once
// Turns a discrete parameter into a selector of value sets for a group of affected parameters:
// position k writes set k, the last position ("custom") restores the values the user set by
// hand, and a hand edit of an affected parameter moves the selector to custom.
#include <cstdint>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class CustomablePresetParam : public IParamAction, public IParamListener
{
public:
    static CustomablePresetParam* Create(const rapidxml::xml_node<char>& inNode,
                                         ParamIdResolver inResolver,
                                         IActionController* inController,
                                         JuceTalveskLib::BasicShared* inShared);

    CustomablePresetParam(IActionController* inController, uint32_t inPresetParam,
                          std::vector<uint32_t> inAffected,
                          std::vector<std::vector<float>> inPresets, bool inNoRecall,
                          uint32_t inLockParam);

    void SetClearRecallValuesOnPresetLoading(bool inClear) { mClearRecallOnLoad = inClear; }
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

private:
    uint32_t PositionOf(float inValue) const;
    void CaptureRecallValues();
    void WriteValues(const std::vector<float>& inValues, uint32_t inChangeSource);

    uint32_t mPresetParam;
    std::vector<uint32_t> mAffected;
    uint32_t mPositionCount = 1;
    IActionController* mController;
    std::vector<float> mRecallValues;
    std::vector<std::vector<float>> mPresets;
    bool mNoRecall;
    uint32_t mLockParam;
    bool mLocked = false;
    bool mClearRecallOnLoad = false;
    bool mBusy = false;
};
} // namespace Talvesk::WrapperLib
