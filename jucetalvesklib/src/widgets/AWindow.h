#pragma once
// An in-editor window ("window"): a top-level component drawn with a title bar (centred or
// left-aligned title), an optional separator under it and a close button in the bar's right
// corner. The bar keeps its share of the window's height when the window is resized.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
struct WindowAttributes
{
    std::string mTitle;
    int32_t mTitleHeight = 26;
    bool mShowCloseButton = true;
    juce::Colour mTitleBackground;
    juce::Colour mTitleText;
    juce::Colour mCloseHover{0x00FFFFFFu};
    juce::Colour mTitleSeparator;
    float mTitleTextX = -1.0f;
    int32_t mCloseButtonSize = 0;
};

class AWindow : public ATopLevelComponent
{
public:
    static constexpr const char* kCloseGlyph = "\xEE\xA4\x85"; // U+E905

    AWindow(const std::string& inName, const WindowAttributes& inAttributes);
    ~AWindow() override;

    // "window". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    static WindowAttributes ReadWindowAttributes(const Node& inNode, const std::string& inName,
                                                 DeclarativeUI::SShared& ioShared);

    void UpdateAfterChildrenLoading() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    Button* GetCloseButton() const { return mCloseButton; }
    float GetTitleRatio() const { return mTitleRatio; }
    const std::string& GetTitle() const { return mTitle; }
    // Non-zero hides the close button, zero shows it.
    void CloseOrOpenCloseButton(int inHide);

private:
    std::string mTitle;
    int32_t mTitleHeight = 26;
    float mTitleRatio = 0.0f;
    bool mShowCloseButton = true;
    Button* mCloseButton = nullptr;
    // Owned here until the window records it as a laid-out child.
    std::unique_ptr<Button> mOwnedCloseButton;
    float mTitleTextX = -1.0f;
    juce::Colour mTitleBackground;
    juce::Colour mTitleText;
    juce::Colour mTitleSeparator;
};

bool RegisterWindowWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
