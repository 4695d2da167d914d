#pragma once
// Spreads the item index of one discrete source parameter over target parameters by bit
// patterns ("1aa?": bit 3 set, bits 2..1 are the variable a, bit 0 free); a target declared
// with merge writes its choice back into the source's bits.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class ParamSplitter : public IParamAction, public IParamListener
{
public:
    struct BitPattern
    {
        uint32_t mValue = 0;
        uint32_t mMask = 0;
        // Variable character -> bit range [low, high).
        std::map<char, std::pair<uint32_t, uint32_t>> mVariables;
    };
    struct Case
    {
        uint32_t mTarget = kUnknownParamId;
        std::string mValue;
        BitPattern mPattern;
        bool mMerge = false;
    };

    static ParamSplitter* Create(const rapidxml::xml_node<char>& inNode, ParamIdResolver inResolver,
                                 IActionController* inController,
                                 JuceTalveskLib::BasicShared* inShared);
    static BitPattern ParseBitPattern(const std::string& inPattern);

    ParamSplitter(uint32_t inSource, std::vector<Case> inCases, IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

private:
    void OnSourceChanged(const ParamValue& inValue);
    void OnMergeTargetChanged(uint32_t inParamId, const ParamValue& inValue);

    uint32_t mSource;
    std::vector<Case> mCases;
    IActionController* mController;
    uint32_t mChangeSource = 0;
    bool mBusy = false;
};
} // namespace Talvesk::WrapperLib
