/*
 * Draws a popup as an in-editor window with a title bar and a close button. Create reads the
 * attributes into a WindowAttributes for the constructor, then lets the general popup attributes
 * adjust the flags. The close button exists from construction, but UpdateAfterChildrenLoading
 * places it and hands over its ownership. That step also fixes the ratio from which Draw derives
 * the bar height at any window size. Clicks on the button lead to Hide, and other clicks go on to
 * the base.
 */
#include "jucetalvesklib/src/widgets/AWindow.h"

#include <algorithm>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
AWindow::AWindow(const std::string& inName, const WindowAttributes& inAttributes)
    : ATopLevelComponent(inName, kCenterOnOpening), mTitle(inAttributes.mTitle),
      mTitleHeight(inAttributes.mTitleHeight), mShowCloseButton(inAttributes.mShowCloseButton),
      mTitleTextX(inAttributes.mTitleTextX), mTitleBackground(inAttributes.mTitleBackground),
      mTitleText(inAttributes.mTitleText), mTitleSeparator(inAttributes.mTitleSeparator)
{
    mOwnedCloseButton = std::make_unique<Button>(inName + "_Close", false);
    mCloseButton = mOwnedCloseButton.get();
    // A size of 0 asks for a derived one, with a minimum of 40: a title height of 26 gives max(16,
    // 40) = 40, and one of 60 gives 50. Any other value is used as it is.
    const int side = inAttributes.mCloseButtonSize != 0
                         ? inAttributes.mCloseButtonSize
                         : std::max(inAttributes.mTitleHeight - 10, 40);
    mCloseButton->setSize(side, side);
    mCloseButton->SetTextColour(mTitleText.getARGB());
    Button::ToggleAttributes record;
    record.mToggle = false;
    record.mTextActive = mTitleText;
    // A fully transparent title text leaves the button's own hover colour.
    if (mTitleText.getAlpha() != 0)
        record.mTextHover = inAttributes.mCloseHover;
    mCloseButton->SetToggleAttributes(record);
    // The close glyph is a private-use character, so it needs the icon font. Under another
    // look-and-feel the button keeps its own font.
    if (auto* look = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel()))
        mCloseButton->GetTextDrawable().SetBaseFont(look->GetIconFont());
    mCloseButton->SetText(kCloseGlyph);
    // Sharing the title bar's colour makes the button blend into the bar.
    mCloseButton->SetBackgroundColour(mTitleBackground);
    // JUCE does not take ownership here, so mOwnedCloseButton keeps the button alive until
    // UpdateAfterChildrenLoading passes it on.
    addChildComponent(mCloseButton);
    mCloseButton->setVisible(mShowCloseButton);
    mCloseButton->AddListener(this);
    SetBackgroundColour(AColour::GetInstance()->GetColour("window-bg"));
    // Registering in the constructor, not in CreateSlot, gives each window this slot without it
    // being asked for by name.
    RegisterSlot<void(int)>(
        WindowVocabulary::kCloseOrOpenCloseButtonSlotName, [this](int inHide)
        { GuardUi("AWindow CloseOrOpenCloseButton", [&] { CloseOrOpenCloseButton(inHide); }); });
}

AWindow::~AWindow()
{
    // The raw pointer is used because mOwnedCloseButton is empty once the button was handed over.
    // The listener is removed while this object is still whole.
    if (mCloseButton != nullptr)
        mCloseButton->RemoveListener(this);
}

WindowAttributes AWindow::ReadWindowAttributes(const Node& inNode, const std::string& inName,
                                               DeclarativeUI::SShared& ioShared)
{
    const Node* node = &inNode;
    const Node* style = ioShared.GetStyleNode(node);
    const auto& numbers = ioShared.mDoubleConstants;
    AColour& colours = *AColour::GetInstance();
    WindowAttributes out;
    // The title is the one attribute here without a default value.
    out.mTitle = ioShared.GetRequiredAttribute(WindowVocabulary::kWindowTitleAttributeName, node,
                                               style, inName);
    // The last argument is the largest 32-bit integer, so the title height has no practical upper
    // limit.
    out.mTitleHeight = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kTitleHeightAttributeName, node, style, 26, numbers, 2147483647);
    out.mShowCloseButton = XMLUtils::GetBoolAttributeWithConstants(
        WindowVocabulary::kShowCloseButtonAttributeName, node, style, true, numbers);
    out.mTitleBackground =
        GetColourAttribute(WindowVocabulary::kTitleBgColorAttributeName, node, style,
                           colours.GetColour("window-title-bg"), ioShared);
    out.mTitleText = GetColourAttribute(WindowVocabulary::kTitleTextColorAttributeName, node, style,
                                        colours.GetColour("window-title-text"), ioShared);
    out.mTitleSeparator =
        GetColourAttribute(WindowVocabulary::kTitleSeparatorColorAttributeName, node, style,
                           colours.GetColour("window-title-text-inactive"), ioShared);
    // The default of -1 stands for a centred title: Draw treats a negative value as centred and
    // others as a left offset.
    out.mTitleTextX = XMLUtils::GetFloatAttributeWithVariables(
        WindowVocabulary::kTitleTextXAttributeName, node, style, -1.0f, numbers,
        std::numeric_limits<float>::max());
    out.mCloseHover = GetColourAttribute(WindowVocabulary::kCloseButtonHoverColorAttributeName,
                                         node, style, juce::Colour(0x00FFFFFFu), ioShared);
    // The default of 0 makes the constructor derive the button size from the title height.
    out.mCloseButtonSize = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kCloseButtonSizeAttributeName, node, style, 0, numbers, 2147483647);
    return out;
}

std::unique_ptr<DeclarativeUI::SmartComponent>
AWindow::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    // The attributes are read before the window is built, so an exception from a reader leaves no
    // window behind. One thrown by the next call destroys it through the unique_ptr.
    auto window = std::make_unique<AWindow>(
        ioRequest.mTitle, ReadWindowAttributes(ioRequest.mNode, ioRequest.mTitle, shared));
    window->InitTopLevelFromXML(&ioRequest.mNode, shared);
    return window;
}

void AWindow::UpdateAfterChildrenLoading()
{
    // The base goes first because it finds the parent and throws if that is not a SmartComponent;
    // the button is then still owned here and is freed with the window.
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mCloseButton->SetRenderContext(GetRenderContext());
    mCloseButton->setVisible(mShowCloseButton);
    mCloseButton->GetTextDrawable().SetFontSize(GetTextDrawable().GetFontSize());
    // The same gap is used at the top and on the right. With a bar of 60 and a button of 50 it is
    // 5, so in a window 400 wide the button sits at x = 345, y = 5. A button taller than the bar
    // gives a negative gap: 40 in a bar of 26 gives -7, which still centres it vertically in the
    // bar.
    const int d = (mTitleHeight - mCloseButton->getHeight()) / 2;
    mCloseButton->setTopLeftPosition(getWidth() - mCloseButton->getWidth() - d, d);
    // Ownership passes on once, after the button has its place; the null test keeps a second call
    // from adding it again. mCloseButton stays as the plain pointer used elsewhere.
    if (mOwnedCloseButton != nullptr)
        AddChild(mOwnedCloseButton.release());
    // The ratio is taken from the height at loading time: 50 of 200 gives 0.25, so a window later
    // 400 high has a bar of 100. A zero height gives 0 and therefore no bar.
    mTitleRatio = getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight())
                                  : 0.0f;
}

void AWindow::CloseOrOpenCloseButton(int inHide)
{
    // This leaves mShowCloseButton alone, so the configured visibility is what
    // UpdateAfterChildrenLoading applies.
    mCloseButton->setVisible(inHide == 0);
}

void AWindow::Draw(juce::Graphics& ioGraphics)
{
    ATopLevelComponent::Draw(ioGraphics);
    const int width = getWidth();
    const int height = getHeight();
    const int bar = static_cast<int>(static_cast<float>(height) * mTitleRatio);
    ioGraphics.setColour(mTitleBackground);
    ioGraphics.fillRect(0, 0, width, bar);
    if (mTitleSeparator.getAlpha() != 0)
    {
        ioGraphics.setColour(mTitleSeparator);
        // The line is one pixel high and inset by 16 on each side: in a window 400 wide it runs
        // from 16 to 384.
        ioGraphics.fillRect(16.0f, static_cast<float>(height) * mTitleRatio,
                            static_cast<float>(width - 32), 1.0f);
    }
    ioGraphics.setColour(mTitleText);
    ioGraphics.setFont(GetTextDrawable().GetFont());
    const juce::String title = juce::String::fromUTF8(mTitle.c_str());
    if (mTitleTextX < 0.0f)
        ioGraphics.drawText(title, 0, 0, width, bar, juce::Justification::centred, false);
    else
    {
        // The offset is given in unscaled units: 10 at a scale factor of 2 starts the text at 20.
        // The text area shrinks by the same amount so that it ends at the window's right edge.
        const int x = static_cast<int>(GetScaleFactor() * mTitleTextX);
        ioGraphics.drawText(title, x, 0, width - x, bar, juce::Justification::centredLeft, false);
    }
}

void AWindow::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                      const juce::MouseEvent& inEvent)
{
    // The button and the panel report through the same callback, so the sender decides. The close
    // button hides the window whatever the close-on-click flag says.
    if (&inComponent == mCloseButton)
    {
        GuardUi("AWindow close button", [&] { Hide(); });
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(inComponent, inEvent);
}

bool RegisterWindowWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"window", {}, 0, &AWindow::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
