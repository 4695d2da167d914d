#pragma once
// The rows of the velocity-curve menu: one line per stored curve, drawn in the browser's
// colours, the current curve on a lighter background, user curves with a delete icon at the
// right end. A press beyond 93 % of a user line's width asks the menu to delete that curve
// instead of loading it; the menu still reports the line as chosen. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveFiles.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// How the rows of one opening of the menu look.
struct VelocityMenuStyle
{
    juce::Font mFont;
    // Text of an ordinary line (the list button's text colour).
    juce::Colour mTextColour;
    // Text of the highlighted and of the current line.
    juce::Colour mHighlightTextColour;
    // Background of the highlighted line; transparent white leaves it unset.
    juce::Colour mHoverColour{0x00FFFFFFu};
    int32_t mItemWidth = 200;
    int32_t mItemHeight = 52;
};

class VelocityCurvePopupItem : public DeclarativeUI::SmartComponent
{
public:
    // inDeleteRequested is shared with the menu that shows the line.
    VelocityCurvePopupItem(const std::string& inName, bool inUser, bool inCurrent,
                           const VelocityMenuStyle& inStyle,
                           std::shared_ptr<bool> inDeleteRequested);

    void Draw(juce::Graphics& ioGraphics) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;

    // The menu's highlight (the pointer over the line).
    void SetHighlighted(bool inHighlighted) { mHighlighted = inHighlighted; }
    bool IsUser() const { return mUser; }
    bool IsCurrent() const { return mCurrent; }
    // The colour the name (and icon) are drawn in now.
    juce::Colour GetDrawnTextColour() const;
    // The current line's background: red, green and blue of the hover colour lightened to
    // 255 - (255 - c) x 0.8333333, alpha kept.
    static juce::Colour CurrentBackground(juce::Colour inHover);

private:
    bool mUser;
    bool mCurrent;
    bool mHighlighted = false;
    juce::Font mFont;
    juce::Font mIconFont;
    juce::Colour mTextColour;
    juce::Colour mHighlightTextColour;
    juce::Colour mHoverColour;
    int32_t mItemHeight;
    std::shared_ptr<bool> mDeleteRequested;
};

// The menu entry that holds one row; the menu triggers it on release as any item.
class VelocityCurveMenuEntry : public juce::PopupMenu::CustomComponent
{
public:
    VelocityCurveMenuEntry(std::unique_ptr<VelocityCurvePopupItem> inItem, int inWidth,
                           int inHeight);
    void getIdealSize(int& outWidth, int& outHeight) override;
    void resized() override;
    void paint(juce::Graphics& ioGraphics) override;
    VelocityCurvePopupItem& GetItem() { return *mItem; }

private:
    std::unique_ptr<VelocityCurvePopupItem> mItem;
    int mWidth;
    int mHeight;
};

// The curves menu: the header "Velocity Curve Presets", curve i as row i + 1 (current when it
// is the curve last loaded and the editor has not been changed since; the model marks it
// ticked), a separator and "Save As" with id n + 1.
MenuModel BuildVelocityCurveMenu(const std::vector<VelocityCurveEntry>& inCurves,
                                 int32_t inCurrentIndex, bool inModified,
                                 const VelocityMenuStyle& inStyle,
                                 std::shared_ptr<bool> inDeleteRequested);
} // namespace Talvesk::JuceTalveskLib::Widgets
