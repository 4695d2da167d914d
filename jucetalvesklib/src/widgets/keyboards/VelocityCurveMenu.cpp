#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveMenu.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr juce::juce_wchar kDeleteGlyph = 0xE905;

juce::Font VelocityMenuIconFont()
{
    try
    {
        return AFont::GetInstance()->GetFont("Talvesk.ttf");
    }
    catch (const CException& inError)
    {
        TLOG("gui", eLogError, "Velocity curve menu icon font: " << inError.what());
        return juce::Font();
    }
}
} // namespace

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& inName, bool inUser,
                                               bool inCurrent, const VelocityMenuStyle& inStyle,
                                               std::shared_ptr<bool> inDeleteRequested)
    : SmartComponent(inName), mUser(inUser), mCurrent(inCurrent), mFont(inStyle.mFont),
      mIconFont(VelocityMenuIconFont()), mTextColour(inStyle.mTextColour),
      mHighlightTextColour(inStyle.mHighlightTextColour), mHoverColour(inStyle.mHoverColour),
      mItemHeight(inStyle.mItemHeight), mDeleteRequested(std::move(inDeleteRequested))
{
    if (mCurrent)
        SetBackgroundColour(CurrentBackground(mHoverColour));
}

juce::Colour VelocityCurvePopupItem::CurrentBackground(juce::Colour inHover)
{
    const auto lighten = [](juce::uint8 inC)
    { return static_cast<juce::uint8>(255.0 - (255.0 - inC) * 0.8333333); };
    return juce::Colour(lighten(inHover.getRed()), lighten(inHover.getGreen()),
                        lighten(inHover.getBlue()), inHover.getAlpha());
}

juce::Colour VelocityCurvePopupItem::GetDrawnTextColour() const
{
    return mHighlighted || mCurrent ? mHighlightTextColour : mTextColour;
}

void VelocityCurvePopupItem::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (mHighlighted && mHoverColour.getARGB() != 0x00FFFFFFu)
    {
        ioGraphics.setColour(mHoverColour);
        ioGraphics.fillRect(getLocalBounds());
    }
    const int w = getWidth();
    const int h = getHeight();
    const auto height = static_cast<float>(mItemHeight);
    ioGraphics.setColour(GetDrawnTextColour());
    ioGraphics.setFont(mFont.withHeight(0.55f * height));
    ioGraphics.drawText(
        getName(),
        juce::Rectangle<int>(static_cast<int>(0.09 * w), 0, static_cast<int>(0.9 * w), h),
        juce::Justification::centredLeft, true);
    if (!mUser)
        return;
    ioGraphics.setFont(mIconFont.withHeight(0.7f * height));
    ioGraphics.drawText(
        juce::String::charToString(kDeleteGlyph),
        juce::Rectangle<int>(static_cast<int>(0.9 * w), 0, static_cast<int>(0.1 * w), h),
        juce::Justification::centred, false);
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    if (mUser && mDeleteRequested != nullptr && IsDeleteZone(inEvent.position.x, getWidth()))
        *mDeleteRequested = true;
}

VelocityCurveMenuEntry::VelocityCurveMenuEntry(std::unique_ptr<VelocityCurvePopupItem> inItem,
                                               int inWidth, int inHeight)
    : mItem(std::move(inItem)), mWidth(inWidth), mHeight(inHeight)
{
    addAndMakeVisible(mItem.get());
}

void VelocityCurveMenuEntry::getIdealSize(int& outWidth, int& outHeight)
{
    outWidth = mWidth;
    outHeight = mHeight;
}

void VelocityCurveMenuEntry::resized()
{
    mItem->setBounds(getLocalBounds());
}

void VelocityCurveMenuEntry::paint(juce::Graphics&)
{
    // The row is painted after its entry: it takes the menu's highlight from here.
    mItem->SetHighlighted(isItemHighlighted());
}

MenuModel BuildVelocityCurveMenu(const std::vector<VelocityCurveEntry>& inCurves,
                                 int32_t inCurrentIndex, bool inModified,
                                 const VelocityMenuStyle& inStyle,
                                 std::shared_ptr<bool> inDeleteRequested)
{
    MenuModel menu;
    menu.AddHeader("Velocity Curve Presets");
    for (size_t i = 0; i < inCurves.size(); ++i)
    {
        const bool current = !inModified && static_cast<int32_t>(i) == inCurrentIndex;
        const VelocityCurveEntry entry = inCurves[i];
        menu.AddCustom(
            static_cast<int32_t>(i) + 1,
            [entry, current, inStyle,
             inDeleteRequested]() -> std::unique_ptr<juce::PopupMenu::CustomComponent>
            {
                return std::make_unique<VelocityCurveMenuEntry>(
                    std::make_unique<VelocityCurvePopupItem>(entry.mName, entry.mUser, current,
                                                             inStyle, inDeleteRequested),
                    inStyle.mItemWidth, inStyle.mItemHeight);
            },
            entry.mName);
        menu.mItems.back().mTicked = current;
    }
    menu.AddSeparator();
    menu.AddItem(static_cast<int32_t>(inCurves.size()) + 1, "Save As");
    return menu;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
