#pragma once
// Keeps a numbered family of parameters (prefix + number + suffix) following one master among
// them: components name the master and the linked members at run time, and a change of the
// master moves the linked members by the same offset, to a kept difference or to its value,
// either directly or through a signal per member. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
struct LinkedDispatchSettings
{
    bool mSignalMode = false;
    bool mAbsoluteLink = false;
    bool mKeepDifference = false;
};

class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;

    // A member name that names no parameter is a build error.
    static std::unique_ptr<LinkedComponentParamDispatcher> Create(const Node& inNode, const std::string& inTitle,
                                                                  DeclarativeUI::SShared& ioShared);

    LinkedComponentParamDispatcher(const std::string& inTitle,
                                   DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   const std::vector<int32_t>& inIds, LinkedDispatchSettings inSettings);

    void UpdateViewFromModel(int32_t inParamId) override;
    void SetStatus(int inIndex, int inStatus);
    void OnParamChanged(int inParamId, float inValue);

    bool IsLinked(int32_t inParamId) const { return mLinked.count(inParamId) != 0; }

private:
    float ValueOf(int32_t inParamId) const;

    std::vector<int32_t> mIds;
    LinkedDispatchSettings mSettings;
    int32_t mMaster = -1;
    bool mHasMaster = false;
    float mMasterValue = -1.0f;
    std::unordered_map<int32_t, float> mLinked;
    DeclarativeUI::Signal<void(int, float)> mUpdateParam;
};
} // namespace Talvesk::JuceTalveskLib
