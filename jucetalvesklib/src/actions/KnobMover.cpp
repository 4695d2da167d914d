/*
 * Proxies for sliders and components are built from an XML element, parented to an overlay and
 * moved by a timer in equal steps. GetComponents creates and aligns them; Start sets their start
 * and end states, shows the overlay and starts the timer; Tick advances them, then emits the ended
 * signal and hides the overlay. Overlay and real components are held through safe pointers, so a
 * deleted one reads as null and is tested before use.
 */
#include "jucetalvesklib/src/actions/KnobMover.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "constants/AnimationVocabulary.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;
using Widgets::Slider;

namespace
{
std::string Required(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = inNode.first_attribute(inName);
    if (attribute == nullptr)
        THROW_EXCEPTION(inNode.name() << ": Attribute (" << inName << ") required not defined");
    return ioShared.ExpandConstants(attribute->value());
}

// The display position of the slider's value: snapped and mirrored as the slider shows it.
float DisplayPosition(const Slider* inSlider)
{
    // A slider that is gone counts as the middle, so its start and target are equal and its proxy
    // does not turn. A slider without a controller is treated as value 0 before snapping.
    if (inSlider == nullptr)
        return 0.5f;
    const DeclarativeUI::IParameterController* controller = inSlider->FindParamController(-1);
    return inSlider->SnapToSteps(controller != nullptr ? controller->GetNormalizedValue() : 0.0f);
}
} // namespace

FakeSlider::FakeSlider(Slider& inReal) : SmartComponent("Fake " + inReal.getName().toStdString()), mReal(&inReal) {}

void FakeSlider::Draw(juce::Graphics& ioGraphics)
{
    const Slider* real = mReal.getComponent();
    if (real == nullptr)
        return;
    const juce::Image image = real->GetImage("image");
    if (!image.isValid())
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int32_t count = real->GetFrameCount();
    const Widgets::SliderStyle style = real->GetStyle();
    const float v = mCurrentValue;
    const bool fader = style == Widgets::kVerticalFader || style == Widgets::kHorizontalFader;
    if (style == Widgets::kRotaryKnob || (fader && count >= 1))
    {
        // The clamp keeps position 1.0 inside the strip: with 64 frames, 0.5 gives index 32 and
        // 1.0 gives 64, cut to 63. StripFrame is passed the index plus one, so 33 and 64.
        const int32_t index =
            count <= 0 ? 0 : std::max(std::min(static_cast<int32_t>(static_cast<float>(count) * v), count - 1), 0);
        const juce::Image frame = Widgets::StripFrame(image, count, index + 1);
        if (frame.isValid())
            ioGraphics.drawImage(frame, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    }
    else if (style == Widgets::kVerticalFader && image.getWidth() > 0)
    {
        // The image is scaled to the full width with its proportions kept, then slid along the
        // remaining height, 1.0 being the top. A 20 by 10 image in a 40 by 200 proxy is 20 high,
        // and at 0.25 its y is 0.75 * 180 = 135. The product is taken in 64 bits so that it cannot
        // overflow an int.
        const int fh = static_cast<int>(static_cast<int64_t>(image.getHeight()) * w / image.getWidth());
        const int y = static_cast<int>((1.0f - v) * static_cast<float>(h - fh));
        ioGraphics.drawImage(image, juce::Rectangle<float>(0.0f, static_cast<float>(y), static_cast<float>(w),
                                                           static_cast<float>(fh)));
    }
    else if (style == Widgets::kHorizontalFader && image.getHeight() > 0)
    {
        const int fw = static_cast<int>(static_cast<int64_t>(image.getWidth()) * h / image.getHeight());
        const int x = static_cast<int>(static_cast<float>(w - fw) * v);
        ioGraphics.drawImage(image, juce::Rectangle<float>(static_cast<float>(x), 0.0f, static_cast<float>(fw),
                                                           static_cast<float>(h)));
    }
}

FakeComponent::FakeComponent(SmartComponent& inReal)
    : SmartComponent("Fake " + inReal.getName().toStdString()), mReal(&inReal)
{
}

void FakeComponent::Draw(juce::Graphics& ioGraphics)
{
    if (SmartComponent* real = mReal.getComponent())
        real->Draw(ioGraphics);
}

std::unique_ptr<KnobMover> KnobMover::Create(const Node& inNode, const std::string& inTitle, SmartComponent& ioOverlay,
                                             DeclarativeUI::SShared& ioShared)
{
    const int32_t duration = Widgets::LeadingDecimal(
        Required(inNode, AnimationVocabulary::kKnobMoverTimeMsAttributeName.data(), ioShared));
    const int32_t steps = Widgets::LeadingDecimal(
        Required(inNode, AnimationVocabulary::kKnobMoverNbStepAttributeName.data(), ioShared));
    const std::string type =
        Required(inNode, AnimationVocabulary::kKnobMoverTypeAttributeName.data(), ioShared);
    auto mover = std::make_unique<KnobMover>(inTitle, ioOverlay, duration, steps, type);
    mover->GetComponents(inNode, ioShared);
    return mover;
}

KnobMover::KnobMover(const std::string& inTitle, SmartComponent& ioOverlay, int32_t inDuration, int32_t inStepCount,
                     const std::string& inType, IClock& inClock)
    : ISmartComponentListener(inTitle), mOverlay(&ioOverlay), mDuration(inDuration), mStepCount(inStepCount),
      mType(inType), mTimer(std::make_unique<ClockTimer>([this] { Tick(); }, inClock))
{
    // Both checks come before AddListener, so a constructor that throws leaves no listener
    // registered on the overlay.
    if (mType != AnimationVocabulary::kShowName && mType != AnimationVocabulary::kHideName)
        THROW_EXCEPTION("Invalid type for knob mover: valid types are 'show' and 'hide'.");
    if (mStepCount < 1)
        THROW_EXCEPTION("[knob-mover] " << inTitle << ": nb-step must be at least 1");
    ioOverlay.AddListener(this);
    RegisterSignal(AnimationVocabulary::kKnobMoverAnimationEndedSignalName, &mEnded);
    RegisterSignal(AnimationVocabulary::kKnobMoverAnimationLastStepSignalName, &mLastStep);
    RegisterSlot<void()>(AnimationVocabulary::kStartAnimationSlotName, [this] { Start(); });
    RegisterSlot<void()>(AnimationVocabulary::kStopAnimationSlotName, [this] { mTimer->Stop(); });
}

// The timer's callback holds this, so the timer stops first. The proxies are children of the
// overlay but owned here; destroying them detaches them from it.
KnobMover::~KnobMover()
{
    mTimer->Stop();
    mFakeSliders.clear();
    mFakeComponents.clear();
    if (SmartComponent* overlay = mOverlay.getComponent())
        overlay->RemoveListener(this);
}

void KnobMover::SetClock(IClock& inClock)
{
    mTimer->Stop();
    mTimer = std::make_unique<ClockTimer>([this] { Tick(); }, inClock);
}

void KnobMover::GetComponents(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    mFakeSliders.clear();
    mFakeComponents.clear();
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element(child->name(), child->name_size());
        if (element != "knob" && element != "smartcomponent")
            THROW_EXCEPTION("[Fake Animator] Unknown node " << element);
        const std::string name = Required(*child, "title", ioShared);
        const auto found = ioShared.mComponents.find(name);
        if (found == ioShared.mComponents.end() || found->second == nullptr)
            THROW_EXCEPTION("The child component " << name << " has not been found.");
        if (element == "knob")
        {
            auto* slider = dynamic_cast<Slider*>(found->second);
            if (slider == nullptr)
                THROW_EXCEPTION("The child component " << name << " is not a slider.");
            mFakeSliders.push_back(std::make_unique<FakeSlider>(*slider));
        }
        else
            mFakeComponents.push_back(std::make_unique<FakeComponent>(*found->second));
    }
    SmartComponent* overlay = mOverlay.getComponent();
    if (overlay == nullptr)
        return;
    const auto place = [&](SmartComponent& ioProxy, const juce::Component* inReal)
    {
        Align(ioProxy, inReal);
        overlay->addChildComponent(ioProxy);
        ioProxy.juce::Component::setVisible(false);
    };
    // Parented only after every child has been read, so an element that throws adds nothing to the
    // overlay. Slider proxies are added first and therefore lie behind the component proxies,
    // whatever their order in the XML.
    for (auto& proxy : mFakeSliders)
        place(*proxy, proxy->mReal.getComponent());
    for (auto& proxy : mFakeComponents)
        place(*proxy, proxy->mReal.getComponent());
    overlay->setVisible(false);
}

// The rectangle is copied as it stands, relative to the real component's parent, so the proxy
// covers the real one only where the overlay has the same origin as that parent. Start calls this
// again in case the real component has moved since.
void KnobMover::Align(SmartComponent& ioProxy, const juce::Component* inReal)
{
    if (inReal != nullptr && ioProxy.getBounds() != inReal->getBounds())
        ioProxy.setBounds(inReal->getBounds());
}

void KnobMover::Start()
{
    mTimer->Stop();
    SmartComponent* overlay = mOverlay.getComponent();
    if (overlay == nullptr)
        return;
    const bool show = mType == AnimationVocabulary::kShowName;
    for (auto& proxy : mFakeSliders)
    {
        // For a slider at 0.9, show runs from 0.5 to 0.9 and hide from 0.9 to 0.5.
        const float p = DisplayPosition(proxy->mReal.getComponent());
        proxy->mStartValue = proxy->mCurrentValue = show ? 0.5f : p;
        proxy->mTargetValue = show ? p : 0.5f;
        Align(*proxy, proxy->mReal.getComponent());
        proxy->juce::Component::setVisible(true);
    }
    for (auto& proxy : mFakeComponents)
    {
        Align(*proxy, proxy->mReal.getComponent());
        proxy->juce::Component::setVisible(true);
        proxy->setAlpha(show ? 0.0f : 1.0f);
    }
    overlay->setVisible(true);
    // Whole-number division: 500 ms over 30 steps gives a period of 16 ms, so the run lasts about
    // 480 ms.
    mTimer->Start(mDuration / mStepCount);
}

void KnobMover::Tick()
{
    SmartComponent* overlay = mOverlay.getComponent();
    if (overlay == nullptr)
        return;
    const int32_t n = mStepCount;
    // Counted from 0, a run takes as many ticks as there are steps, and the last one only ends it.
    // With 4 steps, ticks 0 to 2 each move the knobs a quarter of the distance, tick 2 first emits
    // the last-step signal, and the fourth tick finishes. With 1 step the first tick finishes and
    // no last-step signal is sent.
    if (mTickCount >= n - 1)
    {
        mTimer->Stop();
        for (auto& proxy : mFakeSliders)
            proxy->juce::Component::setVisible(false);
        mEnded();
        mTickCount = 0;
        overlay->setVisible(false);
        return;
    }
    if (mTickCount == n - 2)
        mLastStep();
    for (auto& proxy : mFakeSliders)
        proxy->mCurrentValue += (proxy->mTargetValue - proxy->mStartValue) / static_cast<float>(n);
    float x = static_cast<float>(mTickCount) / static_cast<float>(n);
    if (mType == AnimationVocabulary::kHideName)
        x = 1.0f - x;
    // JUCE keeps a component's alpha in 8 bits, so the value is rounded to the same steps for the
    // comparison below to match. 0.25 becomes 64 / 255.
    const float alpha = std::clamp(std::round(x * 255.0f), 0.0f, 255.0f) / 255.0f;
    for (auto& proxy : mFakeComponents)
        if (proxy->getAlpha() != alpha)
            proxy->setAlpha(alpha);
    // The sliders' new positions are plain fields and trigger no painting, so the overlay is
    // repainted once for all of them.
    overlay->repaint();
    ++mTickCount;
}

void KnobMover::OnDeleted(SmartComponent& inComponent)
{
    // Only the overlay matters here; the proxies' own safe pointers cover the loss of a real
    // component. The timer stops before the proxies go, and the cleared pointer makes later calls
    // to Start or Tick return without animating.
    if (&inComponent != mOverlay.getComponent())
        return;
    mTimer->Stop();
    mFakeSliders.clear();
    mFakeComponents.clear();
    mOverlay = nullptr;
}
} // namespace Talvesk::JuceTalveskLib
