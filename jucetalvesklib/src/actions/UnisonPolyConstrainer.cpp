/*
 * Limits the number of poly voices while unison is on, so that poly voices times unison voices
 * fits the largest entry of the poly list. Parameter changes arrive in UpdateViewFromModel, which
 * updates the cached state and then calls ApplyConstraint to lower the parameter and mark the
 * unavailable entries. Parameters are read as discrete indexes into two lists of voice counts and
 * written back as normalized values. The four parameter ids must come in the order of ParamRole,
 * because their position alone gives them their meaning.
 */
#include "jucetalvesklib/src/actions/UnisonPolyConstrainer.h"

#include <algorithm>
#include <charconv>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Strict reading for the unison item names: the whole text must be a number that fits. "8" gives
// 8, while "8x", an empty text or a number too large for int32_t gives no value.
std::optional<int32_t> WholeNumber(const std::string& inText)
{
    int32_t value = 0;
    const char* end = inText.data() + inText.size();
    const auto [last, error] = std::from_chars(inText.data(), end, value);
    if (error != std::errc() || last != end || inText.empty())
        return std::nullopt;
    return value;
}

// Text that is not a number gives 0.
int32_t UnisonLeadingNumber(const std::string& inText)
{
    // Stays 0 if nothing can be read. "16 voices" gives 16, but from_chars skips no blanks, so "
    // 16" gives 0, which SetPolyVoices then refuses.
    int32_t value = 0;
    std::from_chars(inText.data(), inText.data() + inText.size(), value);
    return value;
}
} // namespace

std::unique_ptr<UnisonPolyConstrainer>
UnisonPolyConstrainer::Create(const Node& inNode, const std::string& inTitle,
                              DeclarativeUI::SShared& ioShared)
{
    const auto params = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = params.mIds;
    // Without a list the single id is used. The constructor still demands four ids, so such a node
    // ends in its exception.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    // The cast gives null if the generator is not a UIBuilder; the query below then reports that
    // no preset is loading.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(ioShared.mControllerGenerator);
    auto constrainer = std::make_unique<UnisonPolyConstrainer>(
        inTitle, ioShared.mControllerGenerator, ids,
        [builder]()
        {
            // Fetched on each query rather than captured once, so a preset manager that changes
            // later is seen. The captured builder must outlive the constrainer.
            const IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
            return manager != nullptr && manager->IsPresetLoading();
        });
    if (const auto* invert = XMLUtils::FindAttribute("invert-poly-mode", &inNode, nullptr))
        constrainer->SetInvertPolyMode(xml_tools::ParseBool(
            ioShared.ExpandConstants(std::string(invert->value(), invert->value_size())),
            "unisonpolyconstrainer", "invert-poly-mode"));
    if (const auto* voices = XMLUtils::FindAttribute("poly-voices", &inNode, nullptr))
    {
        std::vector<int32_t> list;
        const std::string text(voices->value(), voices->value_size());
        size_t begin = 0;
        // For "1,2,16" the pieces start at 0, 2 and 4. The last one finds no comma and ends at the
        // text size 6, then begin becomes 7 and the loop stops. Empty pieces are skipped.
        while (begin <= text.size())
        {
            const size_t comma = std::min(text.find(',', begin), text.size());
            if (comma > begin)
                list.push_back(UnisonLeadingNumber(text.substr(begin, comma - begin)));
            begin = comma + 1;
        }
        constrainer->SetPolyVoices(std::move(list));
    }
    return constrainer;
}

bool UnisonPolyConstrainer::Register()
{
    return DeclarativeUI::RegisterAction(
        {"unisonpolyconstrainer",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

UnisonPolyConstrainer::UnisonPolyConstrainer(
    const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
    const std::vector<int32_t>& inIds, PresetChangingQuery inPresetChanging)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr), mIds(inIds),
      mPolyVoicesList{1, 2, 3, 4, 5, 6, 7, 8, 16, 32}, mPresetChanging(std::move(inPresetChanging))
{
    RegisterSignal("DisableItem", &mDisableItem);
    // Checked before the first use of mIds by role, which would otherwise read past the end.
    if (mIds.size() != 4)
        THROW_EXCEPTION("[UnisonPolyConstrainer] expects four parameters, got " << mIds.size());
    const DeclarativeUI::IParameterController& unison = GetParamController(mIds[kUnisonVoices]);
    if (!unison.IsDiscrete())
        THROW_EXCEPTION("[UnisonPolyConstrainer] Unison voices parameter must be discrete.");
    const auto& names = unison.GetItemNames();
    if (static_cast<int32_t>(names.size()) != unison.GetItemCount())
        THROW_EXCEPTION("[UnisonPolyConstrainer] Unison voices list must have as many elements as "
                        "unison voices parameters discrete values.");
    // Turns the item names into voice counts, so that a discrete index of the unison parameter can
    // look up its number directly. The size check above makes the indexes line up.
    for (const std::string& name : names)
    {
        const auto number = WholeNumber(name);
        if (!number)
            THROW_EXCEPTION("[UnisonPolyConstrainer] Error converting unison voices parameter list "
                            "to number, ensure strings can be cast to integers.");
        // The allowed polyphony is divided by it.
        if (*number < 1)
            THROW_EXCEPTION("[UnisonPolyConstrainer] Unison voices must be at least 1, got "
                            << *number);
        mUnisonVoicesList.push_back(*number);
    }
}

void UnisonPolyConstrainer::SetPolyVoices(std::vector<int32_t> inList)
{
    if (inList.empty())
        THROW_EXCEPTION("[UnisonPolyConstrainer] poly-voices lists no entry");
    // ApplyConstraint relies on ascending order: it takes the last entry as the maximum and looks
    // for the gap between neighbours. The parameter's items must follow the same order.
    std::sort(inList.begin(), inList.end());
    if (inList.front() < 1)
        THROW_EXCEPTION("[UnisonPolyConstrainer] poly-voices entries must be at least 1");
    mPolyVoicesList = std::move(inList);
}

bool UnisonPolyConstrainer::IsPresetChanging() const
{
    // An empty query counts as no preset change.
    return mPresetChanging && mPresetChanging();
}

int32_t UnisonPolyConstrainer::ListIndex(int32_t inParamId, size_t inListSize)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    const int32_t index = controller != nullptr ? controller->GetCurrentItemIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= inListSize)
    {
        TLOG("gui", eLogError,
             "[UnisonPolyConstrainer] " << GetListenerName() << " : index " << index
                                        << " of parameter " << inParamId << " outside its list of "
                                        << inListSize);
        return -1;
    }
    return index;
}

void UnisonPolyConstrainer::SetPolyVoicesIndex(size_t inIndex)
{
    DeclarativeUI::IParameterController* controller = FindParamController(mIds[kPolyVoices]);
    if (controller == nullptr)
        return;
    const size_t count = mPolyVoicesList.size();
    // Spreads the indexes evenly over 0 to 1: with ten entries, index 7 becomes 7/9, about 0.78. A
    // single entry gives 0 and avoids a division by zero.
    const float value =
        count > 1 ? static_cast<float>(inIndex) / static_cast<float>(count - 1) : 0.0f;
    controller->SetValueFromGui(value, false);
}

void UnisonPolyConstrainer::UpdateViewFromModel(int32_t inParamId)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    const float value = controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
    if (inParamId == mIds[kPolyMode])
    {
        // For a switch that sits at 0 or 1 the two tests are opposites: 0 means poly mode when
        // inverted, 1 when not.
        mPolyMode = mInvertPolyMode ? value < 0.5f : value > 0.0f;
        ApplyConstraint(false);
        return;
    }
    if (inParamId == mIds[kPolyVoices])
    {
        const int32_t index = ListIndex(inParamId, mPolyVoicesList.size());
        if (index < 0)
            return;
        // A reported value becomes both the current and the remembered one, so a new choice
        // replaces what would be restored. ApplyConstraint may lower the current one right after.
        mCurrentPolyVoices = mRememberedPolyVoices = mPolyVoicesList[static_cast<size_t>(index)];
        mPolyVoicesNotReported = false;
        ApplyConstraint(false);
        return;
    }
    if (inParamId == mIds[kUnisonVoices] || inParamId == mIds[kUnisonOn])
    {
        const bool changing = IsPresetChanging();
        if (inParamId == mIds[kUnisonVoices])
        {
            const int32_t index = ListIndex(inParamId, mUnisonVoicesList.size());
            if (index < 0)
                return;
            mUnisonVoices = mUnisonVoicesList[static_cast<size_t>(index)];
            // One unison voice counts as unison off. The unison switch writes the same flag, so
            // the latest report of the two decides.
            mUnisonActive = mUnisonVoices != 1;
        }
        else
            mUnisonActive = value > 0.5f;
        // Restores when unison ends, provided that poly voices was reported before and had been
        // lowered. Going from 4 to 2 unison voices leaves unison active, so the cap widens but the
        // value is not raised.
        if (!mUnisonActive && !changing && !mPolyVoicesNotReported &&
            mCurrentPolyVoices != mRememberedPolyVoices)
        {
            mCurrentPolyVoices = mRememberedPolyVoices;
            const auto found = std::find(mPolyVoicesList.begin(), mPolyVoicesList.end(),
                                         mCurrentPolyVoices);
            SetPolyVoicesIndex(found != mPolyVoicesList.end()
                                   ? static_cast<size_t>(found - mPolyVoicesList.begin())
                                   : mPolyVoicesList.size() - 1);
        }
        // Forced outside a preset change, so the entries are refreshed even with poly mode off.
        // During a change the call returns early and just the cached state is kept.
        ApplyConstraint(!changing);
        return;
    }
    ApplyConstraint(false);
}

void UnisonPolyConstrainer::ApplyConstraint(bool inForce)
{
    if (!inForce && (IsPresetChanging() || !mPolyMode))
        return;
    const size_t count = mPolyVoicesList.size();
    // Integer division rounds down, which keeps the product within the maximum. With 32 as the
    // largest entry and 3 unison voices, allowed is 10.
    const int32_t allowed = mPolyVoicesList.back() / mUnisonVoices;
    size_t index = count - 1;
    int32_t cap = allowed;
    // Finds the largest entry not above allowed. For 10 in the default list that is 8 at index 7,
    // as the next entry is 16. With one unison voice no gap matches and index stays on the last
    // entry.
    for (size_t i = 0; i + 1 < count; ++i)
        if (mPolyVoicesList[i] <= allowed && allowed < mPolyVoicesList[i + 1])
        {
            index = i;
            cap = mPolyVoicesList[i];
            break;
        }
    // In the example a current value of 16 is remembered, then lowered to 8.
    if (mUnisonActive && mCurrentPolyVoices > cap)
    {
        mRememberedPolyVoices = mCurrentPolyVoices;
        mCurrentPolyVoices = cap;
        SetPolyVoicesIndex(index);
    }
    // Sends a mark for each entry, 0 included, so that entries disabled earlier become available
    // again. In the example 16 and 32, at indexes 8 and 9, are disabled.
    for (size_t j = 0; j < count; ++j)
        mDisableItem(static_cast<int>(j), mUnisonActive && j > index ? 1 : 0);
}
} // namespace Talvesk::JuceTalveskLib
