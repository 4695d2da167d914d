/*
 * Shows a badge whose text and circle colours follow a status number, with a tooltip, optional
 * hiding and a timed flash. Create() builds one from an XML node; after that the "UpdateStatus"
 * slot feeds UpdateStatus(), which stores the status and lets ApplyStateColours() turn it into the
 * current text and circle colours. Those two stored colours are the shared base: hovering replaces
 * the circle on top of them, the flash fades away from them, and both come back to them.
 * StartFlash() starts the timer whose ticks run FlashTick() until the last fade ends.
 */
#include "jucetalvesklib/src/widgets/CopyIcon.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Fades run x = tick x 0.04 from 0 to 1; three of them make a flash.
constexpr int32_t kTicksPerFade = 25;
constexpr int32_t kFades = 3;

// On only when the value parses to exactly 1: "1" is on, while "0", "2", "true" (which atoi reads
// as 0) and a missing attribute are off.
bool IntegerFlag(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, ioShared.GetStyleNode(&inNode));
    return attribute != nullptr && std::atoi(attribute->value()) == 1;
}

// A missing attribute gives transparent black, so a colour left out of the XML draws nothing.
juce::Colour ColourOf(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, ioShared.GetStyleNode(&inNode));
    return attribute == nullptr ? juce::Colour(0x00000000u) : AColour::GetColourFromAttribute(attribute, ioShared);
}

// A missing attribute gives an empty string, which SetTooltips() takes as "no tooltip given".
std::string Text(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, ioShared.GetStyleNode(&inNode));
    return attribute == nullptr ? std::string()
                                : ioShared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}
} // namespace

CopyIcon::CopyIcon(const std::string& inName, int32_t inIndex, bool inHover, bool inShowOnCopy)
    : SmartComponent(inName), mIndex(inIndex), mHover(inHover), mShowOnCopy(inShowOnCopy)
{
}

CopyIcon::~CopyIcon()
{
    // Ticks must end here, before the members that FlashTick() reads are destroyed.
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> CopyIcon::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const int32_t index =
        XMLUtils::GetIntAttributeWithVariables("index", &node, shared.GetStyleNode(&node), 1,
                                               ExpressionVariables(shared.mDoubleConstants),
                                               std::numeric_limits<int32_t>::max());
    auto icon = std::make_unique<CopyIcon>(ioRequest.mTitle, index, IntegerFlag(node, "hover", shared),
                                           IntegerFlag(node, "show-on-copy", shared));
    CopyIcon::Colours colours;
    colours.mDefault = ColourOf(node, "default-color", shared);
    colours.mSelected = ColourOf(node, "selected-color", shared);
    colours.mActive = ColourOf(node, "active-color", shared);
    colours.mDefaultCircle = ColourOf(node, "default-circle-color", shared);
    colours.mActiveCircle = ColourOf(node, "active-circle-color", shared);
    // Also applies the colours of the initial status 0, so the icon is coloured before the first
    // UpdateStatus() arrives.
    icon->SetColours(colours);
    icon->SetScStyle(XMLUtils::GetBoolAttributeWithConstants("sc-style", &node, shared.GetStyleNode(&node), false,
                                                             shared.mDoubleConstants));
    icon->SetTooltips(Text(node, "tooltip-copy", shared), Text(node, "tooltip-paste", shared));
    return icon;
}

// Example: red 200, green 100, blue 50 become 153, 76 and 38 (from 153.8, 76.9 and 38.5).
juce::Colour CopyIcon::Darken(juce::Colour inColour)
{
    const auto scale = [](juce::uint8 inValue)
    { return static_cast<juce::uint8>(static_cast<double>(inValue) * 0.7692308); };
    return juce::Colour(scale(inColour.getRed()), scale(inColour.getGreen()), scale(inColour.getBlue()),
                        inColour.getAlpha());
}

void CopyIcon::SetColours(const Colours& inColours)
{
    mColours = inColours;
    // Must be set before ApplyStateColours(), which uses it as the circle of statuses 1 and 3.
    mDarkCircle = Darken(inColours.mActiveCircle);
    ApplyStateColours();
}

// The answer depends on the background in place at the moment of the call, not only on the XML.
juce::Colour CopyIcon::HoverCircle() const
{
    // The hover drawable inherits the icon's own background: an equal colour means none of its own.
    auto& self = const_cast<CopyIcon&>(*this);
    const juce::Colour hover = self.GetHoverDrawable().GetBackground().GetColour();
    return hover == std::as_const(self).GetBackground().GetColour() ? juce::Colour(0x00FFFFFFu) : hover;
}

// The results are kept in mCurrentText and mCurrentCircle as well as applied, because FlashTick()
// starts from them and restores them at its end. A status outside 1 to 3 gets the default colours.
void CopyIcon::ApplyStateColours()
{
    switch (mStatus)
    {
        case 1:
            mCurrentText = mColours.mSelected;
            mCurrentCircle = mDarkCircle;
            break;
        case 2:
            mCurrentText = mColours.mDefault;
            mCurrentCircle = mHover ? HoverCircle() : mColours.mDefaultCircle;
            break;
        case kActiveStatus:
            mCurrentText = mColours.mActive;
            mCurrentCircle = mDarkCircle;
            break;
        default:
            mCurrentText = mColours.mDefault;
            mCurrentCircle = mColours.mDefaultCircle;
            break;
    }
    SetTextColour(mCurrentText.getARGB());
    SetBackgroundColour(mCurrentCircle);
}

void CopyIcon::paint(juce::Graphics& ioGraphics)
{
    if (mScStyle)
    {
        SmartComponent::paint(ioGraphics);
        return;
    }
    const auto bounds = getLocalBounds().toFloat();
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    // The circle is inset by an eighth of the size on each side: a 32 x 32 icon gets a 24 x 24
    // circle starting at (4, 4). The text is drawn afterwards so that it lies on top.
    ioGraphics.fillEllipse(bounds.reduced(bounds.getWidth() / 8.0f, bounds.getHeight() / 8.0f));
    DrawText(ioGraphics);
}

void CopyIcon::mouseEnter(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseEnter(inEvent);
    Widgets::GuardUi("CopyIcon mouseEnter",
            [&]
            {
                if (!mHover)
                    return;
                // HoverCircle() compares against the background in place, so the status colours go
                // in first. The hover circle is not stored in mCurrentCircle, which lets
                // mouseExit() undo it by applying the status again.
                ApplyStateColours();
                SetBackgroundColour(HoverCircle());
                repaint();
            });
}

void CopyIcon::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    Widgets::GuardUi("CopyIcon mouseExit",
            [&]
            {
                if (!mHover)
                    return;
                ApplyStateColours();
                repaint();
            });
}

void CopyIcon::timerCallback()
{
    Widgets::GuardUi("CopyIcon flash", [&] { FlashTick(); });
}

bool CopyIcon::Register()
{
    return DeclarativeUI::RegisterWidget({"copyicon", {}, 0, &CopyIcon::Create});
}

bool CopyIcon::CreateSlot(const std::string& inName)
{
    if (inName == "UpdateStatus")
    {
        // The lambda captures this, so the slot must not be called after the icon is gone. Names
        // other than this one go to the base class.
        RegisterSlot<void(int, int)>(inName,
                                     [this](int inPartial, int inStatus)
                                     {
                                         Widgets::GuardUi("CopyIcon UpdateStatus",
                                                 [&] { UpdateStatus(inPartial, inStatus); });
                                     });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void CopyIcon::SetTooltips(const std::string& inCopy, const std::string& inPaste)
{
    if (inCopy.empty() || inPaste.empty())
        return;
    mTooltipCopy = inCopy;
    mTooltipPaste = inPaste;
    mTooltip = inCopy;
}

void CopyIcon::UpdateStatus(int32_t inPartial, int32_t inStatus)
{
    // inPartial counts from 0 and mIndex from 1: a call with inPartial 4 concerns the icon with
    // index 5.
    if (inPartial + 1 != mIndex)
        return;
    // Needs the old mStatus, so it runs before the assignment below. Becoming active shows the
    // icon and ceasing to be active hides it, except in copy mode, where it stays visible. Changes
    // between other statuses leave the visibility alone.
    if (mShowOnCopy && inStatus != mStatus)
    {
        if (inStatus == kActiveStatus)
            setVisible(true);
        else if (mStatus == kActiveStatus && !mCopyMode)
            setVisible(false);
    }
    mStatus = inStatus;
    ApplyStateColours();
    repaint();
}

void CopyIcon::SetCopyMode(bool inOn)
{
    // Switching on changes only the tooltip and the flag; status and colours stay. Without
    // tooltips, switching off likewise changes only the flag.
    if (mTooltipCopy.empty() || inOn)
    {
        if (inOn && !mTooltipPaste.empty())
            mTooltip = mStatus == kActiveStatus ? kCancelTooltip : mTooltipPaste;
        mCopyMode = inOn;
        return;
    }
    if (mShowOnCopy && !mCopyMode && mStatus == kActiveStatus)
        setVisible(false);
    mStatus = 0;
    ApplyStateColours();
    repaint();
    mTooltip = mTooltipCopy;
    mCopyMode = inOn;
}

// A call during a running flash starts it again from the first fade. The icon is not made visible
// here.
void CopyIcon::StartFlash()
{
    mFlashRunning = true;
    mFlashTick = 0;
    mFlashPhase = 0;
    startTimer(kFlashPeriodMs);
}

void CopyIcon::FlashTick()
{
    // A tick that arrives with no flash running only stops the timer.
    if (!mFlashRunning)
    {
        stopTimer();
        return;
    }
    // x = tick x 0.04; the tick that reaches x = 1 ends a fade.
    double x = mFlashTick * 0.04;
    // Ticks 0 to 24 give x = 0 to 0.96 and tick 25 gives 1, so three fades take 78 ticks, about
    // 1.56 seconds at 20 ms each.
    if (mFlashTick >= kTicksPerFade)
    {
        x = 1.0;
        mFlashTick = 0;
        ++mFlashPhase;
    }
    else
        ++mFlashTick;
    // The active icon already has the active text colour, so fading from it would show nothing; it
    // starts from the selected colour instead, and its circle stays dark throughout. Colours are
    // read again on each tick, so a status change during the flash shows on the next one. At tick
    // 10 the blend is 40% of the way.
    const bool active = mStatus == kActiveStatus;
    const juce::Colour textStart = active ? mColours.mSelected : mCurrentText;
    const juce::Colour circleStart = active ? mDarkCircle : mCurrentCircle;
    SetTextColour(textStart.interpolatedWith(mColours.mActive, static_cast<float>(x)).getARGB());
    SetBackgroundColour(circleStart.interpolatedWith(mDarkCircle, static_cast<float>(x)));
    if (mFlashPhase >= kFades)
    {
        stopTimer();
        mFlashRunning = false;
        mFlashPhase = 0;
        // The last fade ended on the active colours, so the stored status colours are put back
        // before the icon is possibly hidden.
        SetTextColour(mCurrentText.getARGB());
        SetBackgroundColour(mCurrentCircle);
        if (mShowOnCopy && mStatus != kActiveStatus && !mCopyMode)
            setVisible(false);
    }
    repaint();
}
} // namespace Talvesk::JuceTalveskLib
