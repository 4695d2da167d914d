#pragma once
// Keeps poly voices x unison voices within the largest polyphony offered while unison is on:
// it lowers the poly-voices parameter to the largest allowed entry and remembers the previous
// one, puts it back when unison ends, and tells the poly-voices selector which entries are
// unavailable ("DisableItem"). Nothing is lowered or restored while a preset is changing.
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

namespace Talvesk::JuceTalveskLib
{
class UnisonPolyConstrainer : public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    using PresetChangingQuery = std::function<bool()>;

    // The four parameters by position: poly-mode switch, unison voices, poly voices, unison
    // switch.
    enum ParamRole : size_t
    {
        kPolyMode = 0,
        kUnisonVoices = 1,
        kPolyVoices = 2,
        kUnisonOn = 3,
    };

    // Errors throw CException.
    static std::unique_ptr<UnisonPolyConstrainer> Create(const Node& inNode,
                                                         const std::string& inTitle,
                                                         DeclarativeUI::SShared& ioShared);
    // Enters "unisonpolyconstrainer" in the builder's action factory.
    static bool Register();

    UnisonPolyConstrainer(const std::string& inTitle,
                          DeclarativeUI::IParameterControllerGenerator* inGenerator,
                          const std::vector<int32_t>& inIds, PresetChangingQuery inPresetChanging);

    void SetInvertPolyMode(bool inInvert) { mInvertPolyMode = inInvert; }
    // Sorted ascending; an empty list or an entry below 1 throws CException.
    void SetPolyVoices(std::vector<int32_t> inList);

    void UpdateViewFromModel(int32_t inParamId) override;
    void ApplyConstraint(bool inForce);

    const std::vector<int32_t>& GetPolyVoicesList() const { return mPolyVoicesList; }
    const std::vector<int32_t>& GetUnisonVoicesList() const { return mUnisonVoicesList; }
    int32_t GetCurrentPolyVoices() const { return mCurrentPolyVoices; }
    int32_t GetRememberedPolyVoices() const { return mRememberedPolyVoices; }

private:
    bool IsPresetChanging() const;
    void SetPolyVoicesIndex(size_t inIndex);
    // The parameter's discrete index, or -1 (logged) when the list has no such entry.
    int32_t ListIndex(int32_t inParamId, size_t inListSize);

    bool mPolyMode = false;
    bool mInvertPolyMode = false;
    bool mUnisonActive = true;
    int32_t mUnisonVoices = 1;
    int32_t mCurrentPolyVoices = 1;
    int32_t mRememberedPolyVoices = 1;
    bool mPolyVoicesNotReported = true;
    std::vector<int32_t> mIds;
    std::vector<int32_t> mPolyVoicesList;
    std::vector<int32_t> mUnisonVoicesList;
    PresetChangingQuery mPresetChanging;
    DeclarativeUI::Signal<void(int, int)> mDisableItem;
};
} // namespace Talvesk::JuceTalveskLib
