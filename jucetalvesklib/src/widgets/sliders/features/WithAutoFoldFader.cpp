#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFoldFader.h"

#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int32_t kFoldTickMs = 10;
} // namespace

WithAutoFoldFader::WithAutoFoldFader()
    : mTimer(std::make_unique<ClockTimer>([this] { Step(); }))
{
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
    ioTable.AddMemberAttribute<WithAutoFoldFader>("fader-padding-fold-height",
                                                  &WithAutoFoldFader::mFoldedHeight, 0.0f);
    ioTable.AddMemberAttribute<WithAutoFoldFader>("fader-padding-fold-width",
                                                  &WithAutoFoldFader::mFoldedWidth, 0.0f);
    ioTable.AddAttribute(
        "fold-animation-duration-ms", UI::AttributeType::UInt, 500u,
        [](const UI::AttributesHolder& inHolder)
        {
            return UI::AttributeValue(
                dynamic_cast<const WithAutoFoldFader&>(inHolder).mAnimationDurationMs);
        },
        [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& feature = dynamic_cast<WithAutoFoldFader&>(ioHolder);
            const auto value = static_cast<uint64_t>(std::max(inValue.AsDouble(), 0.0));
            if (feature.mAnimationDurationMs != value)
                feature.mAnimationDurationMs = value;
        });
}

void WithAutoFoldFader::InitFromXML(const Node* inNode, const std::string& inName,
                                    UI::SShared& ioShared, const UI::ParametersAttributes& inParams)
{
    WithFader::InitFromXML(inNode, inName, ioShared, inParams);
    mUnfoldedHeight = static_cast<float>(mPaddingHeight);
    mUnfoldedWidth = static_cast<float>(mPaddingWidth);
    const UI::RowSource xml(inNode, ioShared);
    xml.Read("fader-padding-fold-height", mFoldedHeight);
    xml.Read("fader-padding-fold-width", mFoldedWidth);
    auto duration = static_cast<float>(mAnimationDurationMs);
    xml.Read("fold-animation-duration-ms", duration);
    mAnimationDurationMs = static_cast<uint64_t>(std::max(duration, 0.0f));
    mPaddingHeight = static_cast<int32_t>(mFoldedHeight);
    mPaddingWidth = static_cast<int32_t>(mFoldedWidth);
    mMouseListener.mEnter = [this](const juce::MouseEvent&) { StartFold(true); };
    mMouseListener.mExit = [this](const juce::MouseEvent&) { StartFold(false); };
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
    return inT < 0.5f ? 2.0f * inT * inT : (4.0f - 2.0f * inT) * inT - 1.0f;
}

void WithAutoFoldFader::StartFold(bool inUnfold)
{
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
        mPaddingHeight = static_cast<int32_t>((mTargetHeight - mStartHeight) * s + mStartHeight);
        mPaddingWidth = static_cast<int32_t>((mTargetWidth - mStartWidth) * s + mStartWidth);
    }
    GetSlider().repaint();
}
} // namespace Talvesk::JuceTalveskLib
