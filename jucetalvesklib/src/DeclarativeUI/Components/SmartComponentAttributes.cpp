// Reading the attributes every element of the GUI description shares into its component.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableImage.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using Attribute = rapidxml::xml_attribute<char>;
constexpr float kFloatMax = 3.4028235e38f;
constexpr int32_t kIntMax = 2147483647;

std::string SmartAttributesValueOf(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

std::string Fixed(double inValue)
{
    return FormatFixed6(inValue);
}

std::vector<std::string> SplitNonEmpty(const std::string& inText, char inSeparator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : inText)
    {
        if (c == inSeparator)
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}
} // namespace

// The readers of one element, over its style and the build context.
class SmartComponentAttributeReader
{
public:
    SmartComponentAttributeReader(const SmartComponent::Node* inNode, SmartComponent& ioComponent,
                                  SShared& ioShared)
        : mNode(inNode), mComponent(ioComponent), mShared(ioShared),
          mStyle(ioShared.GetStyleNode(inNode)), mName(ioComponent.getName().toStdString())
    {
    }

    void Read();

private:
    const Attribute* Find(std::string_view inName) const
    {
        return XMLUtils::FindAttribute(inName, mNode, mStyle);
    }
    std::string Text(const Attribute* inAttribute) const
    {
        return mShared.ExpandConstants(SmartAttributesValueOf(inAttribute));
    }
    double Number(const Attribute* inAttribute) const
    {
        return ArithmeticExpression::Evaluate(SmartAttributesValueOf(inAttribute), mShared.mDoubleConstants);
    }
    double Number(std::string_view inText) const
    {
        return ArithmeticExpression::Evaluate(inText, mShared.mDoubleConstants);
    }
    int32_t Int(std::string_view inName, int32_t inDefault) const
    {
        return XMLUtils::GetIntAttributeWithVariables(inName, mNode, mStyle, inDefault,
                                                      mShared.mDoubleConstants, kIntMax);
    }
    float Float(std::string_view inName, float inDefault) const
    {
        return XMLUtils::GetFloatAttributeWithVariables(inName, mNode, mStyle, inDefault,
                                                        mShared.mDoubleConstants, kFloatMax);
    }
    bool Bool(const Attribute* inAttribute) const
    {
        return xml_tools::GetBoolAttribute(inAttribute, mNode->name());
    }
    // Also accepts one whole ${NAME} naming a numeric constant.
    bool BoolPlus(std::string_view inName, bool inDefault) const
    {
        const Attribute* attribute = Find(inName);
        if (attribute == nullptr)
            return inDefault;
        return xml_tools::GetBoolAttribute(attribute, mNode->name(), mShared.mDoubleConstants);
    }
    bool Condition(const Attribute* inAttribute) const
    {
        const std::string raw = SmartAttributesValueOf(inAttribute);
        if (raw == "0" || raw == "false")
            return false;
        if (raw == "1" || raw == "true")
            return true;
        // Constants first, then the reader that also takes one ${NAME} of a number.
        const std::string expanded = mShared.ExpandConstants(raw);
        Attribute substituted;
        substituted.name(inAttribute->name(), inAttribute->name_size());
        substituted.value(expanded.c_str(), expanded.size());
        return xml_tools::GetBoolAttribute(&substituted, mNode->name(), mShared.mDoubleConstants);
    }
    [[noreturn]] void Required(std::string_view inAttribute) const
    {
        if (mName.empty())
            THROW_EXCEPTION("Attribute (" << inAttribute << ") required not defined");
        THROW_EXCEPTION(mName << ": Attribute (" << inAttribute << ") required not defined");
    }
    void SetVariable(const std::string& inName, double inValue)
    {
        mShared.mDoubleConstants[inName] = inValue;
    }
    double Variable(const std::string& inName) const
    {
        const auto it = mShared.mDoubleConstants.find(inName);
        return it != mShared.mDoubleConstants.end() ? it->second : 0.0;
    }

    void ReadParentVariables();
    void ReadFlexItem();
    void ReadGeometry();
    void ReadLayoutMode();
    void CheckBounds() const;
    void CheckGeometryRange() const;
    void ReadRegions();
    void ReadImagesAndColours();
    void ReadBehaviour();
    void ReadLookAndFeel();
    void ReadGraphics();

    const SmartComponent::Node* mNode;
    SmartComponent& mComponent;
    SShared& mShared;
    const SmartComponent::Node* mStyle;
    std::string mName;
    double mX = -1.0;
    double mY = -1.0;
    double mW = -1.0;
    double mH = -1.0;
};

void SmartComponentAttributeReader::ReadParentVariables()
{
    juce::Component* parent = mComponent.getParentComponent();
    if (parent == nullptr)
        return;
    SetVariable("PW", parent->getWidth());
    SetVariable("PH", parent->getHeight());
    auto* smartParent = dynamic_cast<SmartComponent*>(parent);
    if (smartParent == nullptr || smartParent->GetChildCount() == 0)
        return;
    SmartComponent* previous = smartParent->GetChild(smartParent->GetLastChildName(), false);
    if (previous == nullptr)
        THROW_EXCEPTION("Error when getting previous component of component " << mName);
    const juce::Rectangle<int> b = previous->getBounds();
    SetVariable("PXB", b.getX());
    SetVariable("PXE", b.getRight());
    SetVariable("PXC", b.getX() + b.getWidth() / 2);
    SetVariable("PYB", b.getY());
    SetVariable("PYE", b.getBottom());
    SetVariable("PYC", b.getY() + b.getHeight() / 2);
}

void SmartComponentAttributeReader::ReadFlexItem()
{
    // Only a flex container lays its children out by these; it comes with the flex layout.
    static const std::map<std::string, int32_t> kAlign = {
        {"auto-align", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"stretch", 4}};
    const auto* parent = dynamic_cast<SmartComponent*>(mComponent.getParentComponent());
    if (parent == nullptr || !parent->IsFlexContainer())
        return;
    FlexItemAttributes& item = mComponent.mFlexItem;
    item.mOrder = Int("flex-order", 0);
    item.mFlex = Int("flex", -1);
    item.mMinWidth = Int("min-width", 0);
    item.mMaxWidth = Int("max-width", -1);
    item.mMinHeight = Int("min-height", 0);
    item.mMaxHeight = Int("max-height", -1);
    item.mMarginLeft = Int("flex-margin-left", 0);
    item.mMarginRight = Int("flex-margin-right", 0);
    item.mMarginTop = Int("flex-margin-top", 0);
    item.mMarginBottom = Int("flex-margin-bottom", 0);
    item.mForceScaleResize = BoolPlus("force-scale-resize", true);
    const Attribute* align = Find("align-self");
    const std::string value = align != nullptr ? Text(align) : std::string("auto-align");
    const auto it = kAlign.find(value);
    if (it == kAlign.end())
        THROW_EXCEPTION(value << ": '" << value << "' doesn't exist.");
    item.mAlignSelf = it->second;
}

void SmartComponentAttributeReader::ReadGeometry()
{
    // Natural size: the background image's, else the component's current size.
    double w0 = mComponent.getWidth();
    double h0 = mComponent.getHeight();
    if (const Attribute* image = Find("bg-image"))
    {
        const std::string path = Text(image);
        if (!mComponent.SetImage("bg-image", path, true))
            THROW_EXCEPTION("Can't find background image " << SmartAttributesValueOf(image) << " for component "
                                                           << mName);
        mComponent.SizeToImage(path);
        mComponent.SetImage("bg-image-hover", path, true);
        w0 = -1.0;
        h0 = -1.0;
        int32_t width = 0;
        int32_t height = 0;
        if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
        {
            if (const juce::Drawable* drawable =
                    TalveskImageManager::GetInstance()->GetDrawable(path))
            {
                w0 = drawable->getDrawableBounds().getWidth();
                h0 = drawable->getDrawableBounds().getHeight();
            }
        }
        else if (mComponent.GetImageSize("bg-image", width, height))
        {
            w0 = width;
            h0 = height;
        }
    }
    mW = w0;
    mH = h0;

    const Attribute* offsetX = Find("offset-x");
    const Attribute* offsetY = Find("offset-y");
    if (offsetX != nullptr || offsetY != nullptr)
    {
        mX = offsetX != nullptr ? Number(offsetX) + Variable("PXE") : Variable("PXB");
        mY = offsetY != nullptr ? Number(offsetY) + Variable("PYE") : Variable("PYB");
        mW = Variable("PXE") - Variable("PXB");
        mH = Variable("PYE") - Variable("PYB");
    }
    const Attribute* x = Find("x");
    const Attribute* y = Find("y");
    const Attribute* centreX = Find("center-x");
    const Attribute* centreY = Find("center-y");
    const bool centredX = centreX != nullptr && offsetX == nullptr && x == nullptr;
    const bool centredY = centreY != nullptr && offsetY == nullptr && y == nullptr;
    if (centredX)
        mX = Number(centreX);
    if (centredY)
        mY = Number(centreY);
    if (mX == -1.0 && x == nullptr)
        Required("x");
    if (x != nullptr)
        mX = Number(x);
    if (mY == -1.0 && y == nullptr)
        Required("y");
    if (y != nullptr)
        mY = Number(y);

    const double parentW = Variable("PW");
    const double parentH = Variable("PH");
    SetVariable("FILL", centredX ? 2.0 * std::min(mX, parentW - mX) : parentW - mX);
    const Attribute* w = Find("w");
    if (mW == -1.0 && w == nullptr)
        Required("w");
    const bool widthFromScale = w != nullptr && SmartAttributesValueOf(w) == "scale";
    if (w != nullptr && !widthFromScale)
        mW = Number(w);

    SetVariable("FILL", centredY ? 2.0 * std::min(mY, parentH - mY) : parentH - mY);
    const Attribute* h = Find("h");
    if (mH == -1.0 && h == nullptr)
        Required("h");
    if (h != nullptr && SmartAttributesValueOf(h) == "scale")
    {
        if (!(w0 > 0.0 && h0 > 0.0))
            THROW_EXCEPTION(mName << ": '" << "scale"
                                  << "' is available only when using an image to deduce the size.");
        if (widthFromScale)
            THROW_EXCEPTION(mName << ": can't use '" << "scale" << "' for both w and h.");
        mH = h0 * mW / w0;
    }
    else if (h != nullptr)
        mH = Number(h);

    if (!(mH > 0.0))
        THROW_EXCEPTION("Height is negative or null for component " << mName << " (h=" << Fixed(mH)
                                                                    << ")");
    if (widthFromScale)
    {
        if (!(w0 > 0.0 && h0 > 0.0))
            THROW_EXCEPTION(mName << ": '" << "scale"
                                  << "' is available only when using an image to deduce the size.");
        mW = w0 * mH / h0;
    }
    if (!(mW > 0.0))
        THROW_EXCEPTION("Width is negative or null for component " << mName << " (w=" << Fixed(mW)
                                                                   << ")");
    if (centredX)
        mX -= mW / 2.0;
    if (centredY)
        mY -= mH / 2.0;
}

void SmartComponentAttributeReader::ReadLayoutMode()
{
    if (const Attribute* check = Find("check-bounds"))
        mComponent.mCheckBounds = Bool(check);
    if (const Attribute* save = Find("should-save-bounds"))
        mComponent.SetShouldSaveBounds(Bool(save));
    const Attribute* resizing = Find("is-resizing");
    const Attribute* desktop = Find("using-desktop-scale");
    const bool usingScale = BoolPlus("using-scale", false);
    if (resizing != nullptr || desktop != nullptr || usingScale)
    {
        const bool usingDesktop = desktop != nullptr && Bool(desktop);
        if (usingDesktop && usingScale)
            THROW_EXCEPTION(mName << ": Can't use both '" << "using-scale" << "' and '"
                                  << "using-desktop-scale" << "'");
        const bool resize = resizing != nullptr && Number(resizing) > 0.0;
        mComponent.mLayoutMode = usingScale     ? kLayoutScaled
                                 : usingDesktop ? kLayoutDesktopScaled
                                 : resize       ? kLayoutProportional
                                                : kLayoutNone;
    }
    if (const Attribute* buffered = Find("save-buffer-to-image"))
        mComponent.setBufferedToImage(Bool(buffered));
    if (const Attribute* opaque = Find("is-opaque"))
        mComponent.setOpaque(Bool(opaque));
}

void SmartComponentAttributeReader::CheckBounds() const
{
    juce::Component* parent = mComponent.getParentComponent();
    if (!mShared.mBoundsCheck || !mComponent.mCheckBounds || parent == nullptr)
        return;
    if (mX < 0.0)
        THROW_EXCEPTION("Position X is negative for component " << mName << " (x=" << Fixed(mX)
                                                                << ")");
    if (mY < 0.0)
        THROW_EXCEPTION("Position Y is negative for component " << mName << " (y=" << Fixed(mY)
                                                                << ")");
    const std::string parentName = parent->getName().toStdString();
    if (mX + mW > parent->getWidth())
        THROW_EXCEPTION("Horizontal Bounds Failure: "
                        << mName << " (x:" << Fixed(mX) << ",w:" << Fixed(mW)
                        << ",right:" << Fixed(mX + mW) << ")" << " Parent : " << parentName
                        << " (w:" << parent->getWidth() << ")" << "\n");
    if (mY + mH > parent->getHeight())
        THROW_EXCEPTION("Vertical Bounds Failure: "
                        << mName << " (y:" << Fixed(mY) << ",h:" << Fixed(mH)
                        << ",bot:" << Fixed(mY + mH) << ")" << " Parent : " << parentName
                        << " (h:" << parent->getHeight() << ")" << "\n");
}

// Geometry goes into integer rectangles, whose right and bottom edges must still fit an int:
// a description's runaway expression is refused rather than cut to an undefined value.
void SmartComponentAttributeReader::CheckGeometryRange() const
{
    constexpr double kLimit = 1 << 28;
    for (const auto& [axis, value] : {std::pair{"x", mX}, {"y", mY}, {"w", mW}, {"h", mH}})
        if (!std::isfinite(value) || std::abs(value) > kLimit)
            THROW_EXCEPTION("Geometry out of range for component " << mName << " (" << axis << "="
                                                                   << Fixed(value) << ")");
}

void SmartComponentAttributeReader::ReadRegions()
{
    if (const Attribute* region = Find("excluded-region"))
    {
        const std::vector<std::string> pieces = SplitNonEmpty(Text(region), ',');
        if (pieces.size() != 4)
            THROW_EXCEPTION("Excluded region must explicit x, y, w & h coordinates for component "
                            << mName);
        const double w = Number(pieces[2]);
        const double h = Number(pieces[3]);
        const double x = pieces[0] == "c" ? (mW - w) / 2.0 : Number(pieces[0]);
        const double y = pieces[1] == "c" ? (mH - h) / 2.0 : Number(pieces[1]);
        mComponent.mExcludedRegion = {static_cast<float>(x / mW), static_cast<float>(y / mH),
                                      static_cast<float>(w / mW), static_cast<float>(h / mH)};
    }
    const std::vector<std::string> extend =
        mShared.GetStringListAttribute("extend-painting-bounds-by", mNode, mStyle, ",");
    if (!extend.empty())
    {
        if (extend.size() != 4)
            THROW_EXCEPTION("Extended painting bounds must explicit l, t, r & b offsets for component "
                            << mName);
        const double l = Number(extend[0]);
        const double t = Number(extend[1]);
        const double r = Number(extend[2]);
        const double b = Number(extend[3]);
        mComponent.mExtendedPaintingBounds = {-l / mW, -t / mH, 1.0 + (l + r) / mW,
                                              1.0 + (t + b) / mH};
    }
    if (const Attribute* alpha = Find("alpha-hit-test"))
        mComponent.mIgnoreAlpha = !Bool(alpha);
    if (const Attribute* threshold = Find("alpha-hit-test-threshold"))
    {
        // A plain decimal: the first number of the text, the rest ignored.
        const std::string text = SmartAttributesValueOf(threshold);
        float value = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), value);
        mComponent.mAlphaThreshold = value;
    }
    if (Find("intercept-mouse") != nullptr && !BoolPlus("intercept-mouse", true))
        mComponent.setInterceptsMouseClicks(false, BoolPlus("allow-click-on-children", false));
}

void SmartComponentAttributeReader::ReadImagesAndColours()
{
    const Attribute* hover = Find("hover-bg-image");
    if (hover == nullptr)
        hover = Find("bg-image-hover");
    if (hover != nullptr && !mComponent.SetImage("bg-image-hover", Text(hover), true))
        THROW_EXCEPTION("Can't find background image hover " << SmartAttributesValueOf(hover) << " for component "
                                                             << mName);
    mComponent.mBackgroundImageCorners = BoolPlus("bg-image-corners", false);
    const float marginX = Float("bg-image-margin-x", 0.0f);
    if (marginX < static_cast<float>(mComponent.getWidth()))
        mComponent.mBackgroundImageMarginX = marginX;
    const float marginY = Float("bg-image-margin-y", 0.0f);
    if (marginY < static_cast<float>(mComponent.getHeight()))
        mComponent.mBackgroundImageMarginY = marginY;

    const auto colour = [&](std::string_view inName, auto inApply)
    {
        if (const Attribute* attribute = Find(inName))
            inApply(AColour::GetColourFromAttribute(attribute, mShared));
    };
    colour("hover-color", [&](juce::Colour inC) { mComponent.SetHoverColour(inC); });
    colour("bg-disable-color",
           [&](juce::Colour inC) { mComponent.mDisabledDrawable.SetBackgroundColour(inC); });
    colour("text-disable-color",
           [&](juce::Colour inC) { mComponent.mDisabledDrawable.SetTextColour(inC.getARGB()); });
    colour("border-disable-color",
           [&](juce::Colour inC) { mComponent.mDisabledDrawable.SetBorderColour(inC); });
    colour("disable-color", [&](juce::Colour inC) { mComponent.mDisabledColour = inC.getARGB(); });
    colour("opengl-overlay-color",
           [&](juce::Colour inC) { mComponent.mOpenGLOverlayColour = inC.getARGB(); });
}

void SmartComponentAttributeReader::ReadBehaviour()
{
    if (const Attribute* disable = Find("disable"))
        mComponent.setEnabled(!Condition(disable));
    mComponent.mReactToMouseWhenDisabled =
        BoolPlus("react-to-mouse-when-disabled", mComponent.mReactToMouseWhenDisabled);
    if (const Attribute* url = Find("url"))
        mComponent.SetUrl(Text(url));
    mComponent.SetRotation(Float("rotate", 0.0f));
    if (const Attribute* tooltip = Find("tooltip"))
        mComponent.mTooltipText = Text(tooltip);
    mComponent.mTooltipDelay = Int("tooltip-delay-ms", 350);
    mComponent.mTooltipOffsetX = Int("tooltip-offset-x", 1);
    mComponent.mTooltipOffsetXLeft = Int("tooltip-offset-x-left", 1);
    mComponent.mTooltipOffsetY = Int("tooltip-offset-y", 1);
    mComponent.mTooltipOnLeft = BoolPlus("tooltip-on-left", false);
    if (const Attribute* container = Find("tooltip-container"))
    {
        const std::string name = Text(container);
        const auto it = mShared.mComponents.find(name);
        if (it == mShared.mComponents.end())
            THROW_EXCEPTION("The tooltip container " << name << " has not been found.");
        mComponent.mTooltipContainer = it->second;
    }
    if (const Attribute* hide = Find("hide"))
        if (Number(hide) > 0.0)
            mComponent.Hide();
    const Attribute* clip = Find("clip-children");
    if (clip != nullptr && Bool(clip))
    {
        if (Find("excluded-region") != nullptr)
            THROW_EXCEPTION(mName << ": " << "excluded-region" << " and " << "clip-children"
                                  << " are incompatible");
        mComponent.mClipChildren = true;
        const Attribute* inside = Find("clip-inside-borders");
        mComponent.mClipInsideBorders = inside != nullptr && Bool(inside);
    }
    else
        mComponent.mClipChildren = false;
    const Attribute* front = Find("bring-to-front-on-click");
    mComponent.setBroughtToFrontOnMouseClick(front != nullptr && Bool(front));
    if (mShared.mHosted)
    {
        const Attribute* hideHosted = Find("hide-if-hosted");
        if (hideHosted != nullptr && Bool(hideHosted))
            mComponent.Hide();
        const Attribute* disableHosted = Find("disable-if-hosted");
        if (disableHosted != nullptr && Bool(disableHosted))
            mComponent.setEnabled(false);
    }
    if (BoolPlus("bg-noise", false))
    {
        mComponent.mBackgroundNoise = true;
        const std::string texture =
            mShared.GetRequiredAttribute("bg-noise-texture", mNode, mStyle, "");
        mComponent.SetImage("bg-noise-texture", texture, true);
        mComponent.mNoiseOpacity = Float("bg-noise-alpha", 1.0f);
    }
    const bool fitHeight = BoolPlus("fit-height-to-text", false);
    const bool fitWidth = BoolPlus("fit-width-to-text", false);
    const TextDrawable& text = mComponent.GetTextDrawable();
    if (fitHeight)
    {
        if (fitWidth)
            THROW_EXCEPTION(mName << ": " << "fit-height-to-text" << " and " << "fit-width-to-text"
                                  << " are incompatible");
        if (text.GetEllipsize())
            THROW_EXCEPTION(mName << ": " << "fit-height-to-text"
                                  << "=\"1\" is not compatible with ellipsize=\"1\"");
        mComponent.mFitHeightToText = true;
        mComponent.mFitWidthToText = false;
        if (text.GetFitMode() == 1)
        {
            mComponent.mFitPadding = Int("padding-for-fit-to-text", 0);
            mComponent.FitHeightToText(mComponent.GetText(), 0);
        }
    }
    else if (fitWidth)
    {
        if (text.GetFitMode() == 1)
            THROW_EXCEPTION(mName << ": " << "fit-width-to-text" << " and " << "text-multiline"
                                  << " are incompatible");
        mComponent.mFitWidthToText = true;
        mComponent.mFitHeightToText = false;
        mComponent.mFitPadding = Int("padding-for-fit-to-text", 0);
        mComponent.FitWidthToText(mComponent.GetText());
    }
    if (const Attribute* popup = Find("popup-position"))
    {
        const std::string value = Text(popup);
        if (!value.empty())
        {
            const std::vector<std::string> pieces = SplitNonEmpty(value, ',');
            if (pieces.size() != 2)
                THROW_EXCEPTION("Poupup position must be defined as a string \"x,y\" for component "
                                << mName);
            int32_t coordinates[2] = {0, 0};
            for (size_t i = 0; i < 2; ++i)
            {
                const std::string& piece = pieces[i];
                const auto result =
                    std::from_chars(piece.data(), piece.data() + piece.size(), coordinates[i]);
                if (result.ec != std::errc() || result.ptr != piece.data() + piece.size())
                    THROW_EXCEPTION("x and y position for popup must be integers for component "
                                    << mName);
            }
            mComponent.mPopupPosition = {coordinates[0], coordinates[1]};
        }
    }
}

void SmartComponentAttributeReader::ReadLookAndFeel()
{
    const SmartComponent::Node* node = mNode->first_node("lookandfeel");
    if (node == nullptr && mStyle != nullptr)
        node = mStyle->first_node("lookandfeel");
    if (node == nullptr)
        return;
    // Over the look the component inherits: the nearest ancestor's, else the default.
    auto lookAndFeel = std::make_unique<BaseLookAndFeel>(mName, mComponent.getLookAndFeel());
    lookAndFeel->InitFromXML(node, mShared);
    std::unique_ptr<BaseLookAndFeel> previous = std::move(mComponent.mOwnedLookAndFeel);
    mComponent.mOwnedLookAndFeel = std::move(lookAndFeel);
    mComponent.setLookAndFeel(mComponent.mOwnedLookAndFeel.get());
}

void SmartComponentAttributeReader::ReadGraphics()
{
    const SmartComponent::Node* graphics = mNode->first_node("graphics");
    if (graphics == nullptr)
        return;
    SetVariable("PW", mW);
    SetVariable("PH", mH);
    for (const char* name : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
        mShared.mDoubleConstants.erase(name);
    const juce::Rectangle<float> reference(0.0f, 0.0f, static_cast<float>(mComponent.getWidth()),
                                           static_cast<float>(mComponent.getHeight()));
    for (const SmartComponent::Node* child = graphics->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        const SmartComponent::Node* style = mShared.GetStyleNode(child);
        const Attribute* title = XMLUtils::FindAttribute("title", child, style);
        if (title == nullptr)
            THROW_EXCEPTION("Attribute (" << "title" << ") required not defined");
        const std::string name = Text(title);
        const std::string element(child->name(), child->name_size());
        std::unique_ptr<IDrawable> drawable;
        if (element == "drawable")
            drawable = std::make_unique<ADrawable>(name);
        else if (element == "line")
            drawable = std::make_unique<DrawableLine>(name);
        else if (element == "drawable-image")
            drawable = std::make_unique<DrawableImage>(name);
        else
            THROW_EXCEPTION("Unknown drawable type : " << element << " for drawable " << name);
        drawable->SetReferenceBounds(reference);
        drawable->InitFromXML(child, style, mShared, "", true);
        drawable->SetRepaintHandler(&mComponent);
        mComponent.mExtraDrawables.push_back(drawable.get());
        mComponent.mOwnedDrawables.push_back(std::move(drawable));
    }
}

void SmartComponentAttributeReader::Read()
{
    ReadParentVariables();
    ReadFlexItem();
    ReadGeometry();
    ReadLayoutMode();
    CheckBounds();
    CheckGeometryRange();

    const auto cut = [](double inValue) { return static_cast<int32_t>(inValue); };
    const juce::Rectangle<int> bounds(cut(mX), cut(mY), cut(mW), cut(mH));
    mComponent.mDeclaredBounds = bounds;
    mComponent.setBounds(bounds);
    SetVariable("THIS_W", bounds.getWidth());
    SetVariable("THIS_H", bounds.getHeight());

    mComponent.SetReferenceBounds({0.0f, 0.0f, static_cast<float>(bounds.getWidth()),
                                   static_cast<float>(bounds.getHeight())});
    mComponent.ADrawable::InitFromXML(mNode, mStyle, mShared, "", false);
    if (XMLUtils::HasAttributeWithPrefix("hover-", mNode, mStyle))
    {
        mComponent.mHoverDrawable.InitFromXML(mNode, mStyle, mShared, "hover-", false);
        mComponent.SetRepaintsOnMouseActivity(true);
    }
    if (XMLUtils::HasAttributeWithPrefix("disable-", mNode, mStyle))
        mComponent.mDisabledDrawable.InitFromXML(mNode, mStyle, mShared, "disable-", false);

    ReadRegions();
    ReadImagesAndColours();
    ReadBehaviour();

    ReadLookAndFeel();
    if (std::unique_ptr<ComponentFXStack> effects =
            ComponentFXStack::CreateFromXML(mComponent, mNode, mStyle, mShared))
        mComponent.mEffects = std::move(effects);
    mComponent.InitFromXML(mNode, mStyle, mShared);
    mShared.mDoubleConstants.erase("THIS_W");
    mShared.mDoubleConstants.erase("THIS_H");
    ReadGraphics();
}

void SmartComponent::GetSmartComponentAttribute(const Node* inNode, SmartComponent& ioComponent,
                                                SShared& ioShared)
{
    SmartComponentAttributeReader(inNode, ioComponent, ioShared).Read();
}

} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
