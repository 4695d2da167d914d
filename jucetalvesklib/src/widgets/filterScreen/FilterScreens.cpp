/*
 * Builds filter screen widgets from UI elements and connects their parameters to the curve
 * functions in FilterResponse. A creator reads the element's parameter roles, constructs the
 * screen and then lets the base class read the element. After that, OnFilterParamChanged turns a
 * parameter's value into a member field and raises the recompute flag if the drawn curve is
 * affected, and ComputeMagnitudeResponse packs the fields into a value record and evaluates it.
 * Cutoff and resonance come from base class getters at that moment. Some screens also accept their
 * mode or order through a slot, which marks the curve dirty itself. The two functions at the end
 * make the creators reachable by element name.
 */
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/FilterScreenParamNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterResponses.h"
#include "jucetalvesklib/src/widgets/spectrum/LoFiFilterScreen.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace R = FilterResponse;
using MappingTools::ValueMapping;

// One selectable mode, translated into the family and slope that FilterResponse::MultiMode
// understands.
struct ModeRow
{
    // The text accepted by the "mode" attribute and the SetMode slot.
    const char* mName;
    // 0 low-pass, 1 high-pass, 2 band-pass, 3 notch, 4 all-pass.
    int32_t mFamily;
    // -1 leaves the slope as it is.
    int32_t mSlope;
};
// Index order; the first-order modes set family 3 and draw their own curve.
constexpr ModeRow kMultiModes[] = {
    {"eLP6", 3, -1},       {"eLP12", 0, 0},       {"eLP24", 0, 1},       {"eLP36", 0, 2},
    {"eHP6", 3, -1},       {"eHP12", 1, 0},       {"eHP24", 1, 1},       {"eHP36", 1, 2},
    {"eBP12", 2, 0},       {"eBP24", 2, 1},       {"eBP36", 2, 2},       {"eNotch12", 3, 0},
    {"eNotch24", 3, 1},    {"eNotch36", 3, 2},    {"eAllPass12", 4, 0},  {"eAllPass24", 4, 1},
    {"eAllPass36", 4, 2},
};
// Row positions carry meaning: the item index of the Type parameter selects a row, and
// FilterResponse::MultiMode tests for index 0 (eLP6) and 4 (eHP6). Inserting or reordering rows
// therefore changes both which mode a parameter item selects and which rows get the first-order
// curve.
constexpr int32_t kMultiModeCount = static_cast<int32_t>(std::size(kMultiModes));

ValueMapping Linear(float inMin, float inMax) { return ValueMapping(inMin, inMax, 1, 1.0f); }

// Collects what the base constructor needs: the role names, own ones combined with the base ones,
// and the ids and titles read from the element's "param" attributes. The ids and titles are moved
// out, so params must not be read for them afterwards.
UI::ParamRoleDescription ScreenRoles(UI::WidgetRequest& ioRequest,
                                     const std::vector<std::string>& inOwnRoles)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(), "param");
    UI::ParamRoleDescription description;
    description.mRoleNames = IFilterScreen::WithBaseRoles(inOwnRoles);
    description.mIds = std::move(params.mIds);
    description.mTitles = std::move(params.mTitles);
    description.mGenerator = params.mGenerator;
    return description;
}

// A flag of the element itself, without the style.
bool OwnFlag(UI::WidgetRequest& ioRequest, const char* inName)
{
    return XMLUtils::GetBoolAttributeWithConstants(inName, &ioRequest.mNode, nullptr, false,
                                                   ioRequest.mBuilder.GetShared().mDoubleConstants);
}

// Constructs the screen without reading the rest of its element. The roles come from the static
// Screen::OwnRoles() because they have to exist before the object does. The caller must still run
// Finish; Make does both, while MultiModeBiquadScreen::Create sets the mode in between.
template <class Screen, class... Args>
std::unique_ptr<Screen> Build(UI::WidgetRequest& ioRequest, Args&&... inArgs)
{
    return std::make_unique<Screen>(ioRequest.mTitle, ScreenRoles(ioRequest, Screen::OwnRoles()),
                                    std::forward<Args>(inArgs)...);
}

void Finish(IFilterScreen& ioScreen, UI::WidgetRequest& ioRequest)
{
    ioScreen.InitFilterScreenFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared());
}

// A screen built and read from its element, for those that set nothing in between.
template <class Screen, class... Args>
std::unique_ptr<Screen> Make(UI::WidgetRequest& ioRequest, Args&&... inArgs)
{
    auto screen = Build<Screen>(ioRequest, std::forward<Args>(inArgs)...);
    Finish(*screen, ioRequest);
    return screen;
}

// Stores a new value; a change asks for a recomputation.
template <class T> void Update(T& ioField, T inValue, bool& ioNeedsRecompute)
{
    // T is deduced from both the field and the value, so callers first put the new value in a
    // local of the field's type. The flag is raised but not cleared here, which lets several
    // updates share it.
    if (inValue != ioField)
    {
        ioField = inValue;
        ioNeedsRecompute = true;
    }
}

// A string slot that looks its argument up in a mode table.
std::optional<int32_t> FindMode(const std::map<std::string, int32_t>& inModes, const std::string& inName)
{
    // An unknown name is reported as an empty result, because the callers differ: the multimode
    // screen throws, while the Surgeon and Cluster slots ignore the call.
    const auto found = inModes.find(inName);
    if (found == inModes.end())
        return std::nullopt;
    return found->second;
}
} // namespace

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& MultiModeBiquadScreen::OwnRoles()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kMultiModeBiquadScreenParamNames.begin(),
        FilterScreenParamNames::kMultiModeBiquadScreenParamNames.end());
    return roles;
}

// The mode has two possible sources. With inSlotModeOnly the SetMode slot drives it and
// OnFilterParamChanged ignores the Type parameter; otherwise Type drives it and the slot, though
// registered, does nothing.
MultiModeBiquadScreen::MultiModeBiquadScreen(const std::string& inName,
                                             UI::ParamRoleDescription&& inParams, bool inWithQ,
                                             bool inSlotModeOnly)
    : IFilterScreen(inName, std::move(inParams)), mWithQ(inWithQ), mSlotModeOnly(inSlotModeOnly)
{
    for (int32_t i = 0; i < kMultiModeCount; ++i)
        mModeNames.emplace(kMultiModes[i].mName, i);
    RegisterSlot<void(const std::string&)>(
        "SetMode", UI::SlotFunction<void(const std::string&)>(
                       [this](const std::string& inText)
                       {
                           if (!mSlotModeOnly)
                               return;
                           // Throws for a name outside the table, so the curve is then not marked
                           // dirty.
                           SetModeByName(inText);
                           MarkCurveDirty();
                       }));
}

std::unique_ptr<UI::SmartComponent> MultiModeBiquadScreen::Create(UI::WidgetRequest& ioRequest)
{
    // Both flags are constructor arguments and so have to be read before the screen exists.
    const bool withQ = OwnFlag(ioRequest, "with-q");
    const bool slotModeOnly = OwnFlag(ioRequest, "slotModeOnly");
    auto screen = Build<MultiModeBiquadScreen>(ioRequest, withQ, slotModeOnly);
    // The optional start mode is applied ahead of Finish, so the base class initialises a screen
    // that already has its family and slope. The text is built from pointer and length and needs
    // no terminator.
    if (const auto* mode = ioRequest.mNode.first_attribute("mode"))
        screen->SetModeByName(std::string(mode->value(), mode->value_size()));
    Finish(*screen, ioRequest);
    return screen;
}

void MultiModeBiquadScreen::SetModeByName(const std::string& inName)
{
    // The lookup comes before any change, so an unknown name leaves the current mode in place.
    const std::optional<int32_t> index = FindMode(mModeNames, inName);
    if (!index)
        THROW_EXCEPTION("Unknown filter mode " << inName);
    SetModeIndex(*index);
}

// Returns whether the index changed. Repeating the current index returns early and so keeps a
// family or slope that was set through its own parameter in the meantime.
bool MultiModeBiquadScreen::SetModeIndex(int32_t inIndex)
{
    if (inIndex == mModeIndex)
        return false;
    mModeIndex = inIndex;
    // Another mode can have another peak height, so an adaptive axis must be fitted again.
    if (IsAdaptiveAxis())
        RequestAdapt();
    if (inIndex >= 0 && inIndex < kMultiModeCount)
    {
        const ModeRow& row = kMultiModes[inIndex];
        mFamily = row.mFamily;
        // Index 6 (eHP24) sets family 1 and slope 1, while index 4 (eHP6) sets family 3 and keeps
        // the earlier slope.
        if (row.mSlope >= 0)
            mSlope = row.mSlope;
    }
    else
    {
        // An index outside the table selects the notch family with whatever slope was last in use.
        mFamily = 3;
    }
    return true;
}

// Type sets family and slope together through SetModeIndex, whereas the Family and Slope
// parameters overwrite one of them directly. The last change to arrive wins.
void MultiModeBiquadScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    const int32_t role = RoleOf(inParamId);
    if (role == static_cast<int32_t>(kType))
    {
        // The slot-only test comes first, so SetModeIndex has no side effect while the slot owns
        // the mode.
        if (!mSlotModeOnly && SetModeIndex(RoleItemIndex(kType)))
            ioNeedsRecompute = true;
        return;
    }
    // Family and slope are handled alike, so a pointer picks the field. A null pointer means the
    // parameter has another role, and returning on it also keeps a negative role from reaching the
    // size_t cast below.
    int32_t* field = role == static_cast<int32_t>(kFamily)  ? &mFamily
                     : role == static_cast<int32_t>(kSlope) ? &mSlope
                                                            : nullptr;
    if (field == nullptr)
        return;
    const int32_t index = RoleItemIndex(static_cast<size_t>(role));
    if (index == *field)
        return;
    *field = index;
    if (IsAdaptiveAxis())
        RequestAdapt();
    ioNeedsRecompute = true;
}

void MultiModeBiquadScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                     std::span<float> outValues)
{
    const float curveQ = R::QCurve(0.5f, 15.0f, GetResonancePosition());
    // The all-pass family takes its Q from the resonance position on the 0.5..15 curve even on a
    // with-q screen. The other families use the resonance value itself there, and the curve
    // without with-q.
    const float q = mFamily == 4 ? curveQ : (mWithQ ? GetResonance() : curveQ);
    // The record is filled by position, so the order must match the fields of MultiModeValues;
    // swapping cutoff and Q would still compile. Phase display is set at each computation because
    // the family may have changed since the last one.
    SetPhaseDisplay(R::MultiMode({mModeIndex, mFamily, mSlope, GetCutoff(), q}, inFrequencies,
                                 outValues));
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& CombFilterScreen::OwnRoles()
{
    // These names belong to the role constants kFreq, kFreqCont, kGain, kGainCont and kFeedFwd
    // used below; change names and constants together.
    static const std::vector<std::string> roles{"Freq", "Freq_Cont", "Gain", "Gain_Cont", "FeedFwd"};
    return roles;
}

CombFilterScreen::CombFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams,
                                   bool inWithQ)
    : IFilterScreen(inName, std::move(inParams)), mWithQ(inWithQ)
{
    // Freq is demanded only when Freq_Cont has no controller, and Gain likewise. The checks run
    // before the mappings are fetched, since each mapping is asked for with both roles as
    // candidates.
    if (RoleController(kFreqCont) == nullptr)
        RequireParam(kFreq);
    if (RoleController(kGainCont) == nullptr)
        RequireParam(kGain);
    mFrequencyMapping = MappingOfRole(kFreqCont, kFreq);
    mGainMapping = MappingOfRole(kGainCont, kGain);
}

std::unique_ptr<UI::SmartComponent> CombFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    const bool withQ = OwnFlag(ioRequest, "with-q");
    return Make<CombFilterScreen>(ioRequest, withQ);
}

// Frequency and gain are read from the Freq and Gain roles, while the mappings that scale them
// were fixed in the constructor.
void CombFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    const int32_t role = RoleOf(inParamId);
    if (role == static_cast<int32_t>(kFreq))
    {
        const float frequency = mFrequencyMapping.ToValue(RoleValue(kFreq));
        Update(mFrequency, frequency, ioNeedsRecompute);
    }
    else if (role == static_cast<int32_t>(kGain))
    {
        const float value = RoleValue(kGain);
        // With with-q a value of 1 becomes 0.99. The feedback curve divides by (1 - g) * (1 - g)
        // at its peaks, so this caps them at 40 dB, where a gain of 1 would divide by zero.
        const float gain = mWithQ ? value * 0.99f : mGainMapping.ToValue(value);
        if (gain != mGain)
        {
            // The gain sets the height of the peaks, so an adaptive axis has to follow it; a new
            // comb frequency just moves them sideways.
            if (IsAdaptiveAxis())
                RequestAdapt();
            mGain = gain;
            ioNeedsRecompute = true;
        }
    }
    else if (role == static_cast<int32_t>(kFeedFwd))
    {
        // Item 1 selects feed-forward; other items mean feedback.
        const bool forward = RoleItemIndex(kFeedFwd) == 1;
        Update(mFeedForward, forward, ioNeedsRecompute);
    }
}

void CombFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                std::span<float> outValues)
{
    R::Comb({mFrequency, mGain, mFeedForward}, inFrequencies, outValues);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& FormantFilterScreen::OwnRoles()
{
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kFormantFilterScreenParamNames.begin(),
        FilterScreenParamNames::kFormantFilterScreenParamNames.end());
    return roles;
}

FormantFilterScreen::FormantFilterScreen(const std::string& inName,
                                         UI::ParamRoleDescription&& inParams)
    : IFilterScreen(inName, std::move(inParams))
{
}

std::unique_ptr<UI::SmartComponent> FormantFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    return Make<FormantFilterScreen>(ioRequest);
}

void FormantFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    const int32_t role = RoleOf(inParamId);
    // The role is tested before the cast, because a negative one would become a huge index.
    const UI::IParameterController* controller = role < 0 ? nullptr : RoleController(static_cast<size_t>(role));
    if (controller == nullptr)
        return;
    const float value = controller->GetValue();
    // The branches choose a target field and its new value, and the comparison at the end serves
    // all three. The field stays null for roles such as cutoff that this screen does not handle.
    float* field = nullptr;
    float next = 0.0f;
    if (role == static_cast<int32_t>(kFreqShift))
    {
        field = &mShift;
        next = controller->GetValueMapping().ToValue(value);
    }
    else if (role == static_cast<int32_t>(kQ))
    {
        field = &mQScale;
        next = controller->GetValueMapping().ToValue(value);
    }
    else if (role == static_cast<int32_t>(kVowel))
    {
        field = &mVowel;
        // Scales a 0..1 value onto the five table rows: 0.5 gives 2, the third vowel, and 0.3
        // gives 1.2, a blend of the second and third.
        next = 4.0f * value;
    }
    if (field != nullptr && next != *field)
    {
        *field = next;
        ioNeedsRecompute = true;
    }
}

void FormantFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                   std::span<float> outValues)
{
    R::Formant({mShift, mQScale, mVowel}, inFrequencies, outValues);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& PhaserFilterScreen::OwnRoles()
{
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kPhaserFilterScreenParamNames.begin(),
        FilterScreenParamNames::kPhaserFilterScreenParamNames.end());
    return roles;
}

// The number of stages comes from the Order parameter where one is bound. The SetOrder slot is
// registered only without it, so the two cannot compete.
PhaserFilterScreen::PhaserFilterScreen(const std::string& inName,
                                       UI::ParamRoleDescription&& inParams)
    : IFilterScreen(inName, std::move(inParams))
{
    if (RoleId(kOrder) != -1)
        return;
    RegisterSlot<void(int)>("SetOrder", UI::SlotFunction<void(int)>(
                                            [this](int inStages)
                                            {
                                                // The slot takes the number of stages itself, not an
                                                // item index as the parameter does.
                                                if (inStages == mStages)
                                                    return;
                                                mStages = inStages;
                                                // A slot call does not pass through
                                                // OnFilterParamChanged and has no recompute flag to
                                                // raise, so the screen marks its curve and requests
                                                // the repaint itself.
                                                MarkCurveDirty();
                                                TriggerOpenGLRepaint();
                                            }));
}

std::unique_ptr<UI::SmartComponent> PhaserFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    return Make<PhaserFilterScreen>(ioRequest);
}

void PhaserFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    if (RoleOf(inParamId) != static_cast<int32_t>(kOrder))
        return;
    // Items 0, 1, 2 stand for 2, 4, 6 stages. The count stays even, and FilterResponse::Phaser
    // then draws half as many notches as stages.
    const int32_t stages = 2 * RoleItemIndex(kOrder) + 2;
    Update(mStages, stages, ioNeedsRecompute);
}

void PhaserFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                  std::span<float> outValues)
{
    R::Phaser({GetCutoff(), mStages}, inFrequencies, outValues);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& TovanFilterScreen::OwnRoles()
{
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kTovanFilterScreenParamNames.begin(),
        FilterScreenParamNames::kTovanFilterScreenParamNames.end());
    return roles;
}

// Without a bound Mode parameter the response is chosen by name through SetMode; with one,
// OnFilterParamChanged derives it from the continuous value.
TovanFilterScreen::TovanFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFilterScreen(inName, std::move(inParams))
{
    if (RoleId(kMode) != -1)
        return;
    RegisterSlot<void(const std::string&)>(
        "SetMode", UI::SlotFunction<void(const std::string&)>(
                       [this](const std::string& inText)
                       {
                           // The three morph values are fixed points of the numerator in
                           // FilterResponse::Tovan. Band-pass replaces that numerator, so its
                           // morph has no effect on the curve. Other texts leave both fields as
                           // they are.
                           if (inText == "lp")
                               mBandPass = false, mMorph = 0.0f;
                           else if (inText == "hp")
                               mBandPass = false, mMorph = 1.0f;
                           else if (inText == "notch")
                               mBandPass = false, mMorph = 0.5f;
                           else if (inText == "bp")
                               mBandPass = true, mMorph = 0.0f;
                           MarkCurveDirty();
                           TriggerOpenGLRepaint();
                       }));
}

std::unique_ptr<UI::SmartComponent> TovanFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    return Make<TovanFilterScreen>(ioRequest);
}

void TovanFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    if (RoleOf(inParamId) != static_cast<int32_t>(kMode))
        return;
    const float x = RoleValue(kMode);
    // The lowest 17.5 percent of the range is the band-pass. The rest is stretched over morph
    // 0..1: 0.175 gives the low-pass, 0.5875 the notch at 0.5, and 1 the high-pass.
    const bool bandPass = x < 0.175f;
    const float morph = x >= 0.175f ? (x - 0.175f) * 1.2121212f : 0.0f;
    // Both fields are compared, since band-pass and low-pass share morph 0 and differ in the flag
    // alone.
    if (bandPass != mBandPass || morph != mMorph)
    {
        mBandPass = bandPass;
        mMorph = morph;
        ioNeedsRecompute = true;
    }
}

void TovanFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                 std::span<float> outValues)
{
    // The plain resonance value is passed, as FilterResponse::Tovan converts it to damping itself.
    R::Tovan({GetCutoff(), GetResonance(), mBandPass, mMorph}, inFrequencies, outValues);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& VarekFilterScreen::OwnRoles()
{
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kVarekFilterScreenParamNames.begin(),
        FilterScreenParamNames::kVarekFilterScreenParamNames.end());
    return roles;
}

VarekFilterScreen::VarekFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : IFilterScreen(inName, std::move(inParams))
{
}

std::unique_ptr<UI::SmartComponent> VarekFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    return Make<VarekFilterScreen>(ioRequest);
}

// Type is the one parameter stored here; cutoff and resonance are fetched when the curve is
// computed.
void VarekFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    if (RoleOf(inParamId) != static_cast<int32_t>(kType))
        return;
    const int32_t type = RoleItemIndex(kType);
    Update(mType, type, ioNeedsRecompute);
}

void VarekFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                 std::span<float> outValues)
{
    // The Q runs over 0.1..15, but FilterResponse::Varek scales and caps it, so the curve stops
    // sharpening at a Q of about 2.67 for type 0 and 4 for type 1.
    R::Varek({GetCutoff(), R::QCurve(0.1f, 15.0f, GetResonancePosition()), mType}, inFrequencies,
             outValues);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& SurgeonFilterScreen::OwnRoles()
{
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kSurgeonFilterScreenParamNames.begin(),
        FilterScreenParamNames::kSurgeonFilterScreenParamNames.end());
    return roles;
}

// The mode numbers are those FilterResponse::Surgeon switches on. Two width mappings are kept
// because the same parameter covers 5..50 for the notch and 70..200 for the band-pass.
SurgeonFilterScreen::SurgeonFilterScreen(const std::string& inName,
                                         UI::ParamRoleDescription&& inParams)
    : IFilterScreen(inName, std::move(inParams)), mModeNames{{"eLP", 0}, {"eHP", 1}, {"eNotch", 2}, {"eBP", 3}},
      mNotchWidth(Linear(5.0f, 50.0f)), mBandPassWidth(Linear(70.0f, 200.0f))
{
    // A bound Mode parameter makes Width mandatory and rules out the slot. Without it the slot
    // sets the mode and Width is optional, which is why the slot tests for its id.
    if (RoleId(kMode) != -1)
    {
        RequireParam(kWidth);
        return;
    }
    RegisterSlot<void(const std::string&)>(
        "SetMode", UI::SlotFunction<void(const std::string&)>(
                       [this](const std::string& inText)
                       {
                           const std::optional<int32_t> mode = FindMode(mModeNames, inText);
                           // An unknown name or the current mode changes nothing and causes no
                           // repaint.
                           if (!mode || *mode == mMode)
                               return;
                           mMode = *mode;
                           // The meaning of the width value depends on the mode, so the width has
                           // to be read again. mMode is assigned first because
                           // OnFilterParamChanged chooses the mapping by it.
                           if (RoleId(kWidth) != -1)
                               UpdateViewFromModel(RoleId(kWidth));
                           MarkCurveDirty();
                           TriggerOpenGLRepaint();
                       }));
}

std::unique_ptr<UI::SmartComponent> SurgeonFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    return Make<SurgeonFilterScreen>(ioRequest);
}

// A mode change is handled as a width change too: after mMode is updated, control runs on to the
// width code, which maps the unchanged parameter value through the range of the new mode.
void SurgeonFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    const int32_t role = RoleOf(inParamId);
    if (role == static_cast<int32_t>(kMode))
    {
        const int32_t mode = RoleItemIndex(kMode);
        Update(mMode, mode, ioNeedsRecompute);
    }
    if (role != static_cast<int32_t>(kMode) && role != static_cast<int32_t>(kWidth))
        return;
    const ValueMapping& mapping = mMode == 2 ? mNotchWidth : mBandPassWidth;
    const float width = mapping.ToValue(RoleValue(kWidth));
    // The low-pass and high-pass ignore the width, so there it is stored without asking for a
    // recomputation.
    if (width != mWidth && (mMode == 2 || mMode == 3))
        ioNeedsRecompute = true;
    mWidth = width;
}

int32_t SurgeonFilterScreen::GetVerticalDragParamIndex() const
{
    // Vertical dragging edits the width only in the modes that use it. In the others -1 stands for
    // no parameter, as in the RoleId tests above.
    return mMode == 2 || mMode == 3 ? RoleId(kWidthCont) : -1;
}

void SurgeonFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                   std::span<float> outValues)
{
    R::Surgeon({GetCutoff(), mMode, mWidth}, inFrequencies, outValues);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& ClusterFilterScreen::OwnRoles()
{
    static const std::vector<std::string> roles(
        FilterScreenParamNames::kClusterFilterScreenParamNames.begin(),
        FilterScreenParamNames::kClusterFilterScreenParamNames.end());
    return roles;
}

// The numbers in the name table are the modes that FilterResponse::Cluster and its two range
// functions switch on, so all of them must change together. As on the other screens, SetMode
// exists only without a bound Mode parameter.
ClusterFilterScreen::ClusterFilterScreen(const std::string& inName,
                                         UI::ParamRoleDescription&& inParams)
    : IFilterScreen(inName, std::move(inParams)),
      mModeNames{{"ePeak9", 0},   {"ePeak18", 1}, {"eBP12", 2},   {"eBP24", 3},
                 {"eLPHP12", 4}, {"eLPHP24", 5}, {"eNotch24", 6}}
{
    if (RoleId(kMode) != -1)
        return;
    RegisterSlot<void(const std::string&)>(
        "SetMode", UI::SlotFunction<void(const std::string&)>(
                       [this](const std::string& inText)
                       {
                           const std::optional<int32_t> mode = FindMode(mModeNames, inText);
                           if (!mode || *mode == mMode)
                               return;
                           // The recomputation requested next also picks up the level range and Q
                           // range of the new mode, as both are looked up from mMode each time.
                           mMode = *mode;
                           MarkCurveDirty();
                           TriggerOpenGLRepaint();
                       }));
}

std::unique_ptr<UI::SmartComponent> ClusterFilterScreen::Create(UI::WidgetRequest& ioRequest)
{
    // Make has already read the element when the adaptive axis is switched off, so the setting
    // made here comes last.
    auto screen = Make<ClusterFilterScreen>(ioRequest);
    // The screen sets its own range at every computation.
    screen->SetAdaptiveAxis(false);
    return screen;
}

// The same resonance position gives another Q after a mode change: the middle position is about
// 1.53 in the notch mode 6 (range 1..8) and about 1.77 in the pair modes (1.5..5).
float ClusterFilterScreen::GetQ() const
{
    const R::ClusterRange q = R::ClusterQRangeOf(mMode);
    return R::QCurve(q.mMin, q.mMax, GetResonancePosition());
}

void ClusterFilterScreen::OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute)
{
    const int32_t role = RoleOf(inParamId);
    if (role == static_cast<int32_t>(kMode))
    {
        const int32_t mode = RoleItemIndex(kMode);
        Update(mMode, mode, ioNeedsRecompute);
    }
    else if (role == static_cast<int32_t>(kSpread))
    {
        const float spread = RoleValue(kSpread);
        Update(mSpread, spread, ioNeedsRecompute);
    }
    else if (role == static_cast<int32_t>(kNbFilters))
    {
        // Item 0 means one filter.
        int32_t filters = RoleItemIndex(kNbFilters) + 1;
        // The spread table has five rows: a parameter with more items would read past it.
        if (filters > R::kClusterMaxFilters)
        {
            TLOG("gui", eLogWarning,
                 getName() << ": NbFilters offers " << RoleController(kNbFilters)->GetItemCount()
                           << " items; the screen draws at most " << R::kClusterMaxFilters
                           << " filters");
            // Limited before the comparison in Update, so mFilters does not exceed five here, and
            // going from the fifth item to a later one causes no recomputation.
            filters = R::kClusterMaxFilters;
        }
        Update(mFilters, filters, ioNeedsRecompute);
    }
}

void ClusterFilterScreen::ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                                   std::span<float> outValues)
{
    // Peak modes are drawn on a -1..5 linear scale and the others in dB, so the axis has to be set
    // together with the values; otherwise a curve could be shown against the range of the previous
    // mode.
    const R::ClusterRange range = R::ClusterRangeOf(mMode);
    SetDbRange(range.mMin, range.mMax);
    R::Cluster({GetCutoff(), GetQ(), mMode, mFilters, mSpread}, inFrequencies, outValues);
}

// Finds the creator by the element's name. An unknown name gives a null pointer, which the caller
// has to handle, while errors thrown by a creator pass through.
std::unique_ptr<UI::SmartComponent> CreateFilterScreen(UI::WidgetRequest& ioRequest)
{
    using Creator = std::unique_ptr<UI::SmartComponent> (*)(UI::WidgetRequest&);
    // The same creators are registered under hyphenated names in RegisterFilterScreenWidgets. A
    // new screen needs an entry in each list to be reachable both ways.
    static const std::pair<std::string_view, Creator> kCreators[] = {
        {"filterscreen_multimode", &MultiModeBiquadScreen::Create},
        {"filterscreen_comb", &CombFilterScreen::Create},
        {"filterscreen_formant", &FormantFilterScreen::Create},
        {"filterscreen_phaser", &PhaserFilterScreen::Create},
        {"filterscreen_tovan", &TovanFilterScreen::Create},
        {"filterscreen_varek", &VarekFilterScreen::Create},
        {"filterscreen_surgeon", &SurgeonFilterScreen::Create},
        {"filterscreen_cluster", &ClusterFilterScreen::Create},
        {"filterscreen_lofi", &LoFiFilterScreen::Create},
    };
    for (const auto& [element, creator] : kCreators)
        if (ioRequest.mElementName == element)
            return creator(ioRequest);
    return nullptr;
}

// Gathers the nine widgets in one batch and returns the batch's verdict, so the caller gets a
// single result and not one per widget.
bool RegisterFilterScreenWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"comb-filter-screen", {}, 0, &CombFilterScreen::Create});
    batch.Widget({"lofi-filter-screen", {}, 0, &LoFiFilterScreen::Create});
    batch.Widget({"varek-filter-screen", {}, 0, &VarekFilterScreen::Create});
    batch.Widget({"tovan-filter-screen", {}, 0, &TovanFilterScreen::Create});
    batch.Widget({"phaser-filter-screen", {}, 0, &PhaserFilterScreen::Create});
    batch.Widget({"cluster-filter-screen", {}, 0, &ClusterFilterScreen::Create});
    batch.Widget({"formant-filter-screen", {}, 0, &FormantFilterScreen::Create});
    batch.Widget({"surgeon-filter-screen", {}, 0, &SurgeonFilterScreen::Create});
    batch.Widget({"multimode-biquad-screen", {}, 0, &MultiModeBiquadScreen::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
