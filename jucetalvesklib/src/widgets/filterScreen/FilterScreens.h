/*
 * Declares screens that turn filter parameters into a curve, leaving scales, cutoff, resonance and
 * drawing to the base class. A parameter change reaches OnFilterParamChanged, which updates the
 * screen's own values and asks for a recompute through the flag. At the next OpenGL frame the base
 * calls ComputeMagnitudeResponse, which fills one value per frequency from those stored values.
 * Role numbers are positions in the base's id list, so the enums, the OwnRoles lists and the four
 * base roles must stay in step.
 */
#pragma once
// The response screens of the instrument's filter models, one per model, over IFilterScreen.
// Each appends its roles to the four base roles, reads its own values in OnFilterParamChanged
// and draws one of the responses of FilterResponses.h.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/widgets/filterScreen/IFilterScreen.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The request is used here only by reference, so a forward declaration is enough.
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
// A screen whose response is picked from a table of modes, settable by name or by index as well as
// through its roles. Family and slope are held next to the mode index, so a change to one may have
// to be reconciled with the others.
class MultiModeBiquadScreen : public IFilterScreen
{
public:
    // Own roles start at 4 because WithBaseRoles puts Cutoff, Cutoff_Cont, Resonance and
    // Resonance_Cont at 0 to 3. The first entry of OwnRoles therefore lands at 4, the second at 5;
    // reordering one list without the other binds the wrong parameter.
    enum Role : size_t
    {
        kType = 4,
        kFamily = 5,
        kSlope = 6,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_multimode".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // The parameter description is taken by rvalue reference, so a caller should not count on its
    // contents afterwards.
    MultiModeBiquadScreen(const std::string& inName, UI::ParamRoleDescription&& inParams,
                          bool inWithQ, bool inSlotModeOnly);

    // Throws CException "Unknown filter mode <name>".
    void SetModeByName(const std::string& inName);
    bool SetModeIndex(int32_t inIndex);
    int32_t GetModeIndex() const { return mModeIndex; }
    int32_t GetFamily() const { return mFamily; }
    int32_t GetSlope() const { return mSlope; }
    const std::map<std::string, int32_t>& GetModeNames() const { return mModeNames; }

    // BuildCurve passes two spans of equal length, with the output already set to zero, so a value
    // left unwritten is drawn as 0. Values are read on the level scale in dB, or on the phase
    // scale when the base is in phase display.
    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    // Receives changes outside the four base roles, including ids that match no role. The flag is
    // the base's own dirty flag and may already be true for a pending cutoff change: set it to
    // true when something changed, but do not write false.
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;

private:
    std::map<std::string, int32_t> mModeNames;
    int32_t mModeIndex = 1;
    int32_t mFamily = 0;
    int32_t mSlope = 0;
    bool mWithQ = false;
    bool mSlotModeOnly = false;
};

// Has its own frequency and gain parameters, each as a plain and a "Cont" role, beside the cutoff
// and resonance pairs of the base.
class CombFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kFreq = 4,
        kFreqCont = 5,
        kGain = 6,
        kGainCont = 7,
        kFeedFwd = 8,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_comb".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // Throws when neither twin of the frequency or of the gain is bound.
    CombFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams, bool inWithQ);

    float GetCombFrequency() const { return mFrequency; }
    float GetGain() const { return mGain; }
    bool IsFeedForward() const { return mFeedForward; }

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;
    // Drags go to the Cont roles. If one is unbound RoleId gives -1, which mouseDrag takes as no
    // target, so that direction does nothing.
    int32_t GetHorizontalDragParamIndex() const override { return RoleId(kFreqCont); }
    int32_t GetVerticalDragParamIndex() const override { return RoleId(kGainCont); }

private:
    float mFrequency = 0.0f;
    float mGain = 0.0f;
    bool mWithQ = false;
    bool mFeedForward = false;
    // Frequency and gain have mappings of their own, separate from the cutoff and resonance
    // mappings in the base.
    MappingTools::ValueMapping mFrequencyMapping;
    MappingTools::ValueMapping mGainMapping;
};

// Combines three values, a shift, a Q scale and a vowel position; the first two come with Cont
// twins and can be dragged.
class FormantFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kFreqShift = 4,
        kFreqShiftCont = 5,
        kQ = 6,
        kQCont = 7,
        // The vowel has no Cont twin and neither drag direction targets it, so it cannot be
        // changed by dragging on the screen.
        kVowel = 8,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_formant".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    FormantFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    float GetShift() const { return mShift; }
    float GetQScale() const { return mQScale; }
    float GetVowel() const { return mVowel; }

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;
    // Horizontal drags move the shift and vertical ones the Q, in place of the base's drag
    // targets.
    int32_t GetHorizontalDragParamIndex() const override { return RoleId(kFreqShiftCont); }
    int32_t GetVerticalDragParamIndex() const override { return RoleId(kQCont); }

private:
    float mShift = 0.0f;
    float mQScale = 0.0f;
    float mVowel = 0.0f;
};

// Adds a single role, the order, and keeps the result as a whole number of stages.
class PhaserFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kOrder = 4,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_phaser".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    PhaserFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    int32_t GetStages() const { return mStages; }

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;
    // There is no Cont twin for the order, so a vertical drag writes the kOrder parameter itself.
    // Horizontal drags keep the base's target.
    int32_t GetVerticalDragParamIndex() const override { return RoleId(kOrder); }

private:
    int32_t mStages = 0;
};

// Adds only a mode role and overrides neither drag target, so drags act on whatever the base
// returns.
class TovanFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kMode = 4,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_tovan".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    TovanFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    bool IsBandPass() const { return mBandPass; }
    float GetMorph() const { return mMorph; }

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;

private:
    bool mBandPass = false;
    float mMorph = 0.0f;
};

// Like the screen above it has one extra role and keeps the base's drag targets; here that role
// selects a type, held as an integer.
class VarekFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kType = 4,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_varek".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    VarekFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    int32_t GetType() const { return mType; }

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;

private:
    int32_t mType = 1;
};

// A mode decides how the width is understood, which is why binding the mode without a width is
// refused.
class SurgeonFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kMode = 4,
        kWidth = 5,
        kWidthCont = 6,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_surgeon".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // Throws when "Mode" is bound without "Width".
    SurgeonFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    int32_t GetMode() const { return mMode; }
    float GetWidth() const { return mWidth; }

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;
    // Only the vertical target is replaced; horizontal drags stay with the base.
    int32_t GetVerticalDragParamIndex() const override;

private:
    std::map<std::string, int32_t> mModeNames;
    int32_t mMode = 0;
    float mWidth = 0.5f;
    // Notch and band-pass have separate width mappings, so one normalised width can stand for a
    // different width in each mode.
    MappingTools::ValueMapping mNotchWidth;
    MappingTools::ValueMapping mBandPassWidth;
};

// Describes several filters at once through a mode, a spread and a filter count.
class ClusterFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kMode = 4,
        kSpread = 5,
        kNbFilters = 6,
    };
    static const std::vector<std::string>& OwnRoles();
    // "filterscreen_cluster".
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    ClusterFilterScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    int32_t GetMode() const { return mMode; }
    float GetSpread() const { return mSpread; }
    int32_t GetFilterCount() const { return mFilters; }
    // The Q of the current mode at the current resonance.
    float GetQ() const;

    void ComputeMagnitudeResponse(std::span<const float> inFrequencies,
                                  std::span<float> outValues) override;
    void OnFilterParamChanged(int32_t inParamId, bool& ioNeedsRecompute) override;

private:
    std::map<std::string, int32_t> mModeNames;
    int32_t mMode = 6;
    float mSpread = 0.0f;
    // Starts at one filter, so the count is not zero before the first parameter update.
    int32_t mFilters = 1;
};

// The screen of one of the eight filter-screen elements ("filterscreen_multimode", ...), or null
// for any other element: for the product's builder, which is asked for the elements the generic
// widget table does not hold.
std::unique_ptr<UI::SmartComponent> CreateFilterScreen(UI::WidgetRequest& ioRequest);

// The same screens under the generic table's names ("comb-filter-screen", ...).
bool RegisterFilterScreenWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
