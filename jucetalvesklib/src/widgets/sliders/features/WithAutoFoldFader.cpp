/*
 * Animates the fader's paddings between two sizes as the mouse enters and leaves the slider.
 * InitFromXML takes the paddings WithFader has loaded as the unfolded size, puts the folded ones
 * in their place and hooks up the mouse listener. StartFold then records where the paddings stand
 * and where they go, and each timer tick runs Step, which writes interpolated values into the same
 * padding members that WithFader draws from.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFoldFader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int32_t kFoldTickMs = 10;

const UI::AttributeRows<WithAutoFoldFader>& FoldRows()
{
    using F = WithAutoFoldFader;
    namespace V = SliderViewVocabulary;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kFaderPaddingFoldHeightAttributeName, &F::mFoldedHeight,
                                    0.0f),
        SliderFeatureDetail::Row<F>(V::kFaderPaddingFoldWidthAttributeName, &F::mFoldedWidth, 0.0f),
        SliderFeatureDetail::Row<F>(V::kFoldAnimationDurationMsAttributeName,
                                    &F::mAnimationDurationMs, 500u)
            .StoreOnly(),
    };
    return rows;
}
} // namespace

WithAutoFoldFader::WithAutoFoldFader()
    : mTimer(std::make_unique<ClockTimer>([this] { Step(); }))
{
    UI::ResetRows(FoldRows(), *this);
}

WithAutoFoldFader::~WithAutoFoldFader()
{
    // The composition is gone by now: the slider is reached through the pointer kept.
    if (mListenedSlider != nullptr)
        mListenedSlider->removeMouseListener(&mMouseListener);
}

void WithAutoFoldFader::AddAttributes(UI::AttributesTable& ioTable)
{
    WithFader::AddAttributes(ioTable);
    UI::AddRows(FoldRows(), ioTable);
}

void WithAutoFoldFader::InitFromXML(const Node* inNode, const std::string& inName,
                                    UI::SShared& ioShared, const UI::ParametersAttributes& inParams)
{
    WithFader::InitFromXML(inNode, inName, ioShared, inParams);
    // These must be saved before the folded values replace them below; WithFader's load has
    // already raised negative ones to 0.
    mUnfoldedHeight = static_cast<float>(mPaddingHeight);
    mUnfoldedWidth = static_cast<float>(mPaddingWidth);
    UI::ApplyRows(FoldRows(), UI::RowSource(inNode, ioShared), *this);
    mPaddingHeight = static_cast<int32_t>(mFoldedHeight);
    mPaddingWidth = static_cast<int32_t>(mFoldedWidth);
    mMouseListener.mEnter = [this](const juce::MouseEvent&) { StartFold(true); };
    mMouseListener.mExit = [this](const juce::MouseEvent&) { StartFold(false); };
    // A second load renews the callbacks but keeps the one registration that the destructor
    // undoes.
    if (mListenedSlider == nullptr)
    {
        mListenedSlider = &GetSlider();
        mListenedSlider->addMouseListener(&mMouseListener, true);
    }
}

void WithAutoFoldFader::SetFoldClock(IClock& ioClock)
{
    mTimer = std::make_unique<ClockTimer>([this] { Step(); }, ioClock);
}

float WithAutoFoldFader::Ease(float inT)
{
    // Both halves meet at 0.5: t = 0.25 gives 0.125, t = 0.5 gives 0.5 and t = 0.75 gives 0.875.
    return inT < 0.5f ? 2.0f * inT * inT : (4.0f - 2.0f * inT) * inT - 1.0f;
}

void WithAutoFoldFader::StartFold(bool inUnfold)
{
    // Starting from the present paddings lets an enter during folding turn the movement round
    // without a jump; the way back still takes the full duration.
    mStartHeight = static_cast<float>(mPaddingHeight);
    mStartWidth = static_cast<float>(mPaddingWidth);
    mTargetHeight = inUnfold ? mUnfoldedHeight : mFoldedHeight;
    mTargetWidth = inUnfold ? mUnfoldedWidth : mFoldedWidth;
    mAnimationStart = mTimer->GetClock().GetMilliseconds();
    mTimer->Start(kFoldTickMs);
}

void WithAutoFoldFader::Step()
{
    const double elapsed = mTimer->GetClock().GetMilliseconds() - mAnimationStart;
    const auto duration = static_cast<double>(mAnimationDurationMs);
    if (elapsed > duration)
    {
        mPaddingHeight = static_cast<int32_t>(mTargetHeight);
        mPaddingWidth = static_cast<int32_t>(mTargetWidth);
        mTimer->Stop();
    }
    else
    {
        const float s = Ease(static_cast<float>(elapsed / duration));
        // Truncated to whole units: going from 0 to 20 over 500 ms, 125 ms gives t = 0.25, s =
        // 0.125 and 2.5, stored as 2.
        mPaddingHeight = static_cast<int32_t>((mTargetHeight - mStartHeight) * s + mStartHeight);
        mPaddingWidth = static_cast<int32_t>((mTargetWidth - mStartWidth) * s + mStartWidth);
    }
    GetSlider().repaint();
}
} // namespace Talvesk::JuceTalveskLib
