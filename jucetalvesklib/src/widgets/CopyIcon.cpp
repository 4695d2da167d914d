#include "jucetalvesklib/src/widgets/CopyIcon.h"

#include <cstdlib>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Fades run x = tick x 0.04 from 0 to 1; three of them make a flash.
constexpr int32_t kTicksPerFade = 25;
constexpr int32_t kFades = 3;

bool IntegerFlag(const rapidxml::xml_node<char>& inNode, const char* inName, DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, ioShared.GetStyleNode(&inNode));
    return attribute != nullptr && std::atoi(attribute->value()) == 1;
}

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
    icon->SetTooltips(Text(node, "tooltip-copy", shared), Text(node, "tooltip-paste", shared));
    return icon;
}

bool CopyIcon::Register()
{
    return DeclarativeUI::RegisterWidgetCreator("copyicon", &CopyIcon::Create);
}

bool CopyIcon::CreateSlot(const std::string& inName)
{
    if (inName == "UpdateStatus")
    {
        RegisterSlot<void(int, int)>(inName, [this](int inPartial, int inStatus) { UpdateStatus(inPartial, inStatus); });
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
    if (inPartial + 1 != mIndex)
        return;
    if (mShowOnCopy && inStatus != mStatus)
    {
        if (inStatus == kActiveStatus)
            setVisible(true);
        else if (mStatus == kActiveStatus && !mCopyMode)
            setVisible(false);
    }
    mStatus = inStatus;
    repaint();
}

void CopyIcon::SetCopyMode(bool inOn)
{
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
    repaint();
    mTooltip = mTooltipCopy;
    mCopyMode = inOn;
}

void CopyIcon::StartFlash()
{
    mFlashRunning = true;
    mFlashTick = 0;
    mFlashPhase = 0;
    startTimer(kFlashPeriodMs);
}

void CopyIcon::FlashTick()
{
    if (!mFlashRunning)
    {
        stopTimer();
        return;
    }
    // The tick that reaches x = 1 ends a fade.
    if (mFlashTick >= kTicksPerFade)
    {
        mFlashTick = 0;
        ++mFlashPhase;
    }
    else
        ++mFlashTick;
    if (mFlashPhase >= kFades)
    {
        stopTimer();
        mFlashRunning = false;
        mFlashPhase = 0;
        if (mShowOnCopy && mStatus != kActiveStatus && !mCopyMode)
            setVisible(false);
    }
    repaint();
}
} // namespace Talvesk::JuceTalveskLib
