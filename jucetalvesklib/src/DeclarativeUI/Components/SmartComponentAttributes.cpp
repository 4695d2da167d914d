// Reading the attributes every element of the GUI description shares into its component.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ComponentAttributeNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponentRows.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableImage.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
namespace N = ComponentAttributeNames;
using Attribute = rapidxml::xml_attribute<char>;

// Fills one component from its XML element and that element's style. A reader built for the
// element runs a fixed sequence: variables of the parent and previous sibling, geometry, layout
// mode and checks, then the regions, images, behaviour and look that build on the final size.
// Numbers are arithmetic expressions over a constants map in the shared build context; the steps
// write layout variables into that map and erase some again, so their order decides what an
// expression can name. Plain values are described by static row tables, used both to read an
// element and to declare attributes table entries. A refused value throws, possibly leaving the
// component partly filled.
std::string SmartAttributesValueOf(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

std::string Fixed(double inValue)
{
    return FormatFixed6(inValue);
}

// Empty pieces are dropped, so "10,,20," gives "10" and "20", and callers that check the number of
// pieces count the non-empty ones. Spaces are kept as part of a piece.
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

// An "align-self" keyword, "auto-align" when left out; any other word is refused.
std::optional<int32_t> AlignSelfOf(const FlexItemAttributes&, const RowSource& inSource,
                                   const std::string& inName)
{
    // A missing attribute goes through the same lookup as a written one, so this reader either
    // returns a value or throws; it never reports the attribute as absent.
    const std::string value =
        inSource.Text(inName).value_or(std::string(N::kAlignSelfDefaultName));
    const int32_t* alignment = N::kAlignSelfValues.Find(value);
    if (alignment == nullptr)
        THROW_EXCEPTION(value << ": '" << value << "' doesn't exist.");
    return *alignment;
}

// A background image margin counts only when less than the component's size along its axis.
template <int (juce::Component::*Size)() const>
std::optional<float> MarginOf(const SmartComponent& inComponent, const RowSource& inSource,
                              const std::string& inName)
{
    const std::optional<float> margin = inSource.Float(inName);
    // A margin that is too large is reported as absent, so the default set by ResetRows stands.
    // With a width of 100, a margin of 99 is kept and 100 is dropped. The comparison needs the
    // component's final size, so the bounds must be set before these rows are applied.
    if (margin && *margin < static_cast<float>((inComponent.*Size)()))
        return margin;
    return std::nullopt;
}

// "0", "false", "1" or "true" exactly: no constants.
std::optional<bool> StrictBoolOf(const SmartComponent&, const RowSource& inSource,
                                 const std::string& inName)
{
    const Attribute* attribute = inSource.Find(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return xml_tools::GetBoolAttribute(attribute, inSource.NodeName());
}

// Clipping the children: a plain boolean as above, refused beside an excluded region, which the
// clip would paint over.
std::optional<bool> ClipChildrenOf(const SmartComponent& inComponent, const RowSource& inSource,
                                   const std::string& inName)
{
    const std::optional<bool> clip = StrictBoolOf(inComponent, inSource, inName);
    // Only a clip that is switched on conflicts: an explicit "0" beside an excluded region passes.
    if (clip.value_or(false) && inSource.Has(N::kExcludedRegionAttributeName))
        THROW_EXCEPTION(inSource.GetComponent() << ": " << N::kExcludedRegionAttributeName
                                                << " and " << inName << " are incompatible");
    return clip;
}

// A colour held as its ARGB number.
std::optional<juce::uint32> ArgbOf(const SmartComponent&, const RowSource& inSource,
                                   const std::string& inName)
{
    const std::optional<juce::Colour> colour = inSource.Colour(inName);
    return colour ? std::optional<juce::uint32>(colour->getARGB()) : std::nullopt;
}

// A switch held as its negation: read as a plain boolean, and declared in the table by its
// own sense, on by default when the held flag is off.
std::optional<bool> NegatedStrictBoolOf(const SmartComponent& inComponent,
                                        const RowSource& inSource, const std::string& inName)
{
    const std::optional<bool> value = StrictBoolOf(inComponent, inSource, inName);
    // An absent attribute stays absent instead of becoming a negated default, so the flag the
    // component holds is kept.
    return value ? std::optional<bool>(!*value) : std::nullopt;
}

void AddNegatedEntry(AttributesTable& ioTable, const std::string& inName,
                     bool SmartComponent::*inMember, bool inDefault)
{
    // The declared default, the getter and the setter all negate, and must keep doing so together:
    // a held default of false is declared as true, and writing true through the table stores
    // false, which reads back as true.
    ioTable.AddAttribute(
        inName, AttributeType::Bool, !inDefault,
        [inMember](const AttributesHolder& inHolder)
        { return AttributeValue(!(dynamic_cast<const SmartComponent&>(inHolder).*inMember)); },
        [inMember](AttributesHolder& ioHolder, const AttributeValue& inValue)
        { dynamic_cast<SmartComponent&>(ioHolder).*inMember = !inValue.AsBool(); });
}

// The table asks for the saving of the bounds through the getter, which a widget may override.
void AddSaveBoundsEntry(AttributesTable& ioTable, const std::string& inName,
                        bool SmartComponent::*, bool inDefault)
{
    // The member pointer parameter is unnamed because it serves only to match the signature that
    // EntryBy takes; the value travels through the accessor pair.
    ioTable.AddAccessorAttribute(inName, &SmartComponent::GetShouldSaveBounds,
                                 &SmartComponent::SetShouldSaveBounds, inDefault);
}

// A plain decimal: the first number of the text, the rest ignored, no constants.
std::optional<float> LeadingDecimalOf(const SmartComponent&, const RowSource& inSource,
                                      const std::string& inName)
{
    const std::optional<std::string> text = inSource.Raw(inName);
    if (!text)
        return std::nullopt;
    // from_chars leaves its target untouched when it finds no number, so "abc" yields 0 as a
    // present value and does not count as left out. "0.5px" yields 0.5. Leading spaces and a plus
    // sign are not skipped, so " 0.5" also yields 0.
    float value = 0.0f;
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}
} // namespace

// The readers of one element, over its style and the build context.
class SmartComponentAttributeReader
{
public:
    // Members are initialised in the order they are declared, not the order written here. mRead
    // comes before mName, which is why it takes the name from the component and not from mName,
    // not yet built at that point.
    SmartComponentAttributeReader(const SmartComponent::Node* inNode, SmartComponent& ioComponent,
                                  SShared& ioShared)
        : mNode(inNode), mComponent(ioComponent), mShared(ioShared),
          mStyle(ioShared.GetStyleNode(inNode)),
          mRead(mNode, ioShared, ioComponent.getName().toStdString()),
          mName(ioComponent.getName().toStdString())
    {
    }

    void Read();

    // The attributes that are plain values, one list per reading step.
    // A flex item's layout, read under a flex container only; each left out takes its default.
    static const AttributeRows<FlexItemAttributes>& FlexItemRows();
    // The bounds check and the saving of the bounds, each kept when left out.
    static const AttributeRows<SmartComponent>& LayoutRows();
    // The background image's corners and margins; each left out takes its default.
    static const AttributeRows<SmartComponent>& BackgroundImageRows();
    // The hit test threshold, the reaction when disabled and the tooltip text: each left out
    // keeps what the component holds.
    static const AttributeRows<SmartComponent>& KeptRows();
    // The tooltip's delay and placement; each left out takes its default.
    static const AttributeRows<SmartComponent>& TooltipRows();
    // The link a click opens: in the table only, since the reader sets it through the same
    // setter, which also shows the pointing hand.
    static const AttributeRows<SmartComponent>& UrlRows();
    // Clipping the children to the component's shape, or to the inside of its borders; read
    // from the element only, each left out is off.
    static const AttributeRows<SmartComponent>& ClipRows();
    // Fitting the height or the width to the text, each kept when left out; a table write of
    // one on clears the other.
    static const AttributeRows<SmartComponent>& FitRows();
    // The padding of a fit, read only when the component fits; left out, none.
    static const AttributeRows<SmartComponent>& FitPaddingRows();
    // The fill over a disabled component and the overlay of an OpenGL rendering, read from
    // the element only; each left out keeps what the component holds.
    static const AttributeRows<SmartComponent>& ColourRows();
    // Whether a click on a transparent pixel misses, held as the ignore-alpha flag; kept when
    // left out.
    static const AttributeRows<SmartComponent>& HitTestRows();
    // Repainting on mouse enter and exit: in the table only, since the reader switches it on
    // with the hover look.
    static const AttributeRows<SmartComponent>& MouseActivityRows();
    static void AddRowsTo(AttributesTable& ioTable);

private:
    const Attribute* Find(std::string_view inName) const { return mRead.Find(inName); }
    // Gives the text with constants replaced. Code that needs the words exactly as written, such
    // as the comparison with the scale word, uses SmartAttributesValueOf instead.
    std::string Text(const Attribute* inAttribute) const
    {
        return mShared.ExpandConstants(SmartAttributesValueOf(inAttribute));
    }
    // The expression can name anything currently in mDoubleConstants, including the layout
    // variables the reading steps put there, so the result depends on when the call is made.
    double Number(const Attribute* inAttribute) const
    {
        return ArithmeticExpression::Evaluate(
            std::string_view(inAttribute->value(), inAttribute->value_size()),
            mShared.mDoubleConstants);
    }
    // For pieces of a list that have already been split off and expanded, where there is no
    // attribute to pass.
    double Number(std::string_view inText) const
    {
        return ArithmeticExpression::Evaluate(inText, mShared.mDoubleConstants);
    }
    float Float(std::string_view inName, float inDefault) const
    {
        return mRead.Float(inName).value_or(inDefault);
    }
    bool Bool(const Attribute* inAttribute) const
    {
        return xml_tools::GetBoolAttribute(inAttribute, mNode->name());
    }
    // Also accepts one whole ${NAME} naming a numeric constant.
    bool BoolPlus(std::string_view inName, bool inDefault) const
    {
        return mRead.Bool(inName).value_or(inDefault);
    }
    // Tells whether a switch is on when its text may be built from constants. The four plain
    // spellings are answered first and skip the expansion.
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
    // Both branches throw, which the noreturn mark relies on. Callers use this as a guard and
    // carry on as if the value were present.
    [[noreturn]] void Required(std::string_view inAttribute) const
    {
        if (mName.empty())
            THROW_EXCEPTION("Attribute (" << inAttribute << ") required not defined");
        THROW_EXCEPTION(mName << ": Attribute (" << inAttribute << ") required not defined");
    }
    // Writes into the constants map of the shared build context, so the value is visible to
    // expressions of later steps and of later elements until it is overwritten or erased.
    void SetVariable(LayoutVariable& ioVariable, double inValue)
    {
        ioVariable.Set(mShared.mDoubleConstants, inValue);
    }
    double Variable(LayoutVariable& ioVariable) const
    {
        return ioVariable.Get(mShared.mDoubleConstants);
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
    // Declared after mNode and before mName; the constructor depends on this order.
    const RowSource mRead;
    std::string mName;
    // In these four, -1 means "not given yet": ReadGeometry compares with exactly this value to
    // decide whether an attribute is required. They stay doubles through all checks and are cut to
    // integers in Read.
    double mX = -1.0;
    double mY = -1.0;
    double mW = -1.0;
    double mH = -1.0;
};

const AttributeRows<FlexItemAttributes>& SmartComponentAttributeReader::FlexItemRows()
{
    using F = FlexItemAttributes;
    // Built on the first call and shared from then on by reading and by AddRowsTo. The 0 given for
    // the alignment holds after a reset, but AlignSelfOf supplies a value on each read and so
    // replaces it.
    static const AttributeRows<F> rows = {
        Row(N::kFlexOrderAttributeName, &F::mOrder, 0),
        Row(N::kFlexAttributeName, &F::mFlex, -1),
        Row(N::kMinWidthAttributeName, &F::mMinWidth, 0),
        Row(N::kMaxWidthAttributeName, &F::mMaxWidth, -1),
        Row(N::kMinHeightAttributeName, &F::mMinHeight, 0),
        Row(N::kMaxHeightAttributeName, &F::mMaxHeight, -1),
        Row(N::kFlexMarginLeftAttributeName, &F::mMarginLeft, 0),
        Row(N::kFlexMarginRightAttributeName, &F::mMarginRight, 0),
        Row(N::kFlexMarginTopAttributeName, &F::mMarginTop, 0),
        Row(N::kFlexMarginBottomAttributeName, &F::mMarginBottom, 0),
        Row(N::kForceScaleResizeAttributeName, &F::mForceScaleResize, true),
        Row(N::kAlignSelfAttributeName, &F::mAlignSelf, 0).ReadBy(AlignSelfOf),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::LayoutRows()
{
    using C = SmartComponent;
    // Both rows use the strict reader, so a constant such as ${NAME} is not accepted here, unlike
    // in the switches read through BoolPlus.
    static const AttributeRows<C> rows = {
        Row(N::kCheckBoundsAttributeName, &C::mCheckBounds, true).ReadBy(StrictBoolOf),
        Row(N::kShouldSaveBoundsAttributeName, &C::mShouldSaveBounds, true)
            .ReadBy(StrictBoolOf)
            .EntryBy(AddSaveBoundsEntry),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::BackgroundImageRows()
{
    using C = SmartComponent;
    // Each margin is tied to its own axis through the size getter given to MarginOf: x is compared
    // with the width, y with the height.
    static const AttributeRows<C> rows = {
        Row(N::kBgImageCornersAttributeName, &C::mBackgroundImageCorners, false),
        Row(N::kBgImageMarginXAttributeName, &C::mBackgroundImageMarginX, 0.0f)
            .ReadBy(MarginOf<&juce::Component::getWidth>),
        Row(N::kBgImageMarginYAttributeName, &C::mBackgroundImageMarginY, 0.0f)
            .ReadBy(MarginOf<&juce::Component::getHeight>),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::KeptRows()
{
    using C = SmartComponent;
    // The default threshold is an alpha of 64 out of 255, about 0.251, since the value is held as
    // a fraction. The reader for it takes a plain decimal and no expression.
    static const AttributeRows<C> rows = {
        Row(N::kAlphaHitTestThresholdAttributeName, &C::mAlphaThreshold, 64.0f / 255.0f)
            .ReadBy(LeadingDecimalOf),
        Row(N::kReactToMouseWhenDisabledAttributeName, &C::mReactToMouseWhenDisabled, false),
        Row(N::kTooltipAttributeName, &C::mTooltipText, std::string()),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::TooltipRows()
{
    using C = SmartComponent;
    static const AttributeRows<C> rows = {
        Row(N::kTooltipDelayMsAttributeName, &C::mTooltipDelay, 350),
        BuildRow(N::kTooltipOffsetXAttributeName, &C::mTooltipOffsetX, 1),
        BuildRow(N::kTooltipOffsetXLeftAttributeName, &C::mTooltipOffsetXLeft, 1),
        BuildRow(N::kTooltipOffsetYAttributeName, &C::mTooltipOffsetY, 1),
        BuildRow(N::kTooltipOnLeftAttributeName, &C::mTooltipOnLeft, false),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::UrlRows()
{
    using C = SmartComponent;
    static const AttributeRows<C> rows = {
        TableRow(N::kUrlAttributeName, &C::mUrl, std::string()).SetBy(&C::SetUrl),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::ClipRows()
{
    using C = SmartComponent;
    // The second row's condition reads the member that the first row sets, so clipping the
    // children must stay listed first. When that clip is off, the inside-borders attribute is not
    // applied and keeps its reset value of false.
    static const AttributeRows<C> rows = {
        BuildRow(N::kClipChildrenAttributeName, &C::mClipChildren, false).ReadBy(ClipChildrenOf),
        BuildRow(N::kClipInsideBordersAttributeName, &C::mClipInsideBorders, false)
            .ReadBy(StrictBoolOf)
            .When([](const C& inComponent, const RowSource&) { return inComponent.mClipChildren; }),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::FitRows()
{
    using C = SmartComponent;
    static const AttributeRows<C> rows = {
        Row(N::kFitHeightToTextAttributeName, &C::mFitHeightToText, false)
            .SetBy(&C::SetFitHeightToText),
        Row(N::kFitWidthToTextAttributeName, &C::mFitWidthToText, false)
            .SetBy(&C::SetFitWidthToText),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::FitPaddingRows()
{
    using C = SmartComponent;
    static const AttributeRows<C> rows = {
        Row(N::kPaddingForFitToTextAttributeName, &C::mFitPadding, 0),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::ColourRows()
{
    using C = SmartComponent;
    // Colours are written as ARGB with the alpha in the top byte: 0xD4555555 is a grey of 0x55 per
    // channel with an alpha of 0xD4, that is 212 of 255.
    static const AttributeRows<C> rows = {
        BuildRow(N::kDisableColorAttributeName, &C::mDisabledColour, 0xD4555555u).ReadBy(ArgbOf),
        BuildRow(N::kOpenglOverlayColorAttributeName, &C::mOpenGLOverlayColour, N::kUnsetColour)
            .ReadBy(ArgbOf),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::HitTestRows()
{
    using C = SmartComponent;
    // The attribute and the member have opposite senses: "1" stores false in mIgnoreAlpha and "0"
    // stores true. Reading and table entry each negate once, so replacing one of the two helpers
    // with a plain one would make the table disagree with the XML.
    static const AttributeRows<C> rows = {
        Row(N::kAlphaHitTestAttributeName, &C::mIgnoreAlpha, false)
            .ReadBy(NegatedStrictBoolOf)
            .EntryBy(AddNegatedEntry),
    };
    return rows;
}

const AttributeRows<SmartComponent>& SmartComponentAttributeReader::MouseActivityRows()
{
    using C = SmartComponent;
    static const AttributeRows<C> rows = {
        TableRow(N::kJuceRepaintOnMouseActivityAttributeName, &C::mRepaintsOnMouseActivity, false)
            .SetBy(&C::SetRepaintsOnMouseActivity),
    };
    return rows;
}

// Declares the rows for the attributes table. The flex rows describe a part of the component, so
// they are reached through mFlexItem. ClipRows and ColourRows are absent on purpose of their kind:
// they are read from the element only.
void SmartComponentAttributeReader::AddRowsTo(AttributesTable& ioTable)
{
    AddPartRows<SmartComponent, FlexItemAttributes>(FlexItemRows(), ioTable,
                                                     &SmartComponent::mFlexItem, nullptr);
    AddRows(LayoutRows(), ioTable);
    AddRows(BackgroundImageRows(), ioTable);
    AddRows(KeptRows(), ioTable);
    AddRows(TooltipRows(), ioTable);
    AddRows(UrlRows(), ioTable);
    AddRows(FitRows(), ioTable);
    AddRows(FitPaddingRows(), ioTable);
    AddRows(HitTestRows(), ioTable);
    AddRows(MouseActivityRows(), ioTable);
}

// The reader class is local to this source, so this free function is the way for other code to get
// its rows into a table.
void AddSmartComponentRows(AttributesTable& ioTable)
{
    SmartComponentAttributeReader::AddRowsTo(ioTable);
}

// Publishes the parent's size and the edges of the parent's last child as variables, so that an
// element can be placed relative to the one before it. Without a parent nothing is written; with a
// first child only the two parent sizes are, and the sibling variables are not touched.
void SmartComponentAttributeReader::ReadParentVariables()
{
    juce::Component* parent = mComponent.getParentComponent();
    if (parent == nullptr)
        return;
    LayoutVariables& layout = mShared.mLayout;
    SetVariable(layout.mPW, parent->getWidth());
    SetVariable(layout.mPH, parent->getHeight());
    auto* smartParent = dynamic_cast<SmartComponent*>(parent);
    if (smartParent == nullptr || smartParent->GetChildCount() == 0)
        return;
    SmartComponent* previous = smartParent->GetChild(smartParent->GetLastChildName(), false);
    // The parent reported at least one child, so a last child name that leads to no component is
    // an inconsistency and is refused.
    if (previous == nullptr)
        THROW_EXCEPTION("Error when getting previous component of component " << mName);
    // The centre uses integer division: a sibling at x=10 with a width of 25 gives a start of 10,
    // an end of 35 and a centre of 10 + 12 = 22.
    const juce::Rectangle<int> b = previous->getBounds();
    SetVariable(layout.mPXB, b.getX());
    SetVariable(layout.mPXE, b.getRight());
    SetVariable(layout.mPXC, b.getX() + b.getWidth() / 2);
    SetVariable(layout.mPYB, b.getY());
    SetVariable(layout.mPYE, b.getBottom());
    SetVariable(layout.mPYC, b.getY() + b.getHeight() / 2);
}

void SmartComponentAttributeReader::ReadFlexItem()
{
    // Only a flex container lays its children out by these; it comes with the flex layout.
    const auto* parent = dynamic_cast<SmartComponent*>(mComponent.getParentComponent());
    // A component without a parent ends here too, since dynamic_cast of a null pointer gives null.
    // In both cases the flex data the component holds is left as it is.
    if (parent == nullptr || !parent->IsFlexContainer())
        return;
    // Resetting first keeps values from an earlier read from surviving when the element no longer
    // names them.
    ResetRows(FlexItemRows(), mComponent.mFlexItem);
    ApplyRows(FlexItemRows(), mRead, mComponent.mFlexItem);
}

// Works out mX, mY, mW and mH in doubles. Later sources win over earlier ones: the natural size,
// then the offsets from the previous sibling, then a centre, then explicit x, y, w and h. Width
// and height must end up above zero or the element is refused.
void SmartComponentAttributeReader::ReadGeometry()
{
    // Natural size: the background image's, else the component's current size.
    double w0 = mComponent.getWidth();
    double h0 = mComponent.getHeight();
    if (const Attribute* image = Find(N::kBgImageAttributeName))
    {
        const std::string path = Text(image);
        if (!mComponent.SetImage("bg-image", path, true))
            THROW_EXCEPTION("Can't find background image " << SmartAttributesValueOf(image) << " for component "
                                                           << mName);
        mComponent.SizeToImage(path);
        // The same picture serves as the hover image until ReadImagesAndColours finds one named
        // for hovering and replaces it.
        mComponent.SetImage("bg-image-hover", path, true);
        // Once an image is named, the component's current size no longer counts. If the image
        // reveals no size, these stay at -1 and, unless offsets supply a size, w and h become
        // required.
        w0 = -1.0;
        h0 = -1.0;
        int32_t width = 0;
        int32_t height = 0;
        // The length test protects the subtraction: for a shorter path, size() - 4 would wrap
        // around and compare would throw. The match is case-sensitive, so "a.svg" takes this
        // branch and "a.SVG" the bitmap one.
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
    // w0 and h0 are kept apart from mW and mH because the offsets below may overwrite the size,
    // while the scale word still needs the natural proportions.
    mW = w0;
    mH = h0;

    LayoutVariables& layout = mShared.mLayout;
    const Attribute* offsetX = Find(N::kOffsetXAttributeName);
    const Attribute* offsetY = Find(N::kOffsetYAttributeName);
    if (offsetX != nullptr || offsetY != nullptr)
    {
        // An offset counts from the far edge of the previous sibling; the axis without one lines
        // up with its near edge, and the size is copied from it. With a sibling spanning x 10 to
        // 110 and y 20 to 50, an x offset of 5 alone gives x=115, y=20, w=100 and h=30, unless
        // explicit attributes override them.
        mX = offsetX != nullptr ? Number(offsetX) + Variable(layout.mPXE) : Variable(layout.mPXB);
        mY = offsetY != nullptr ? Number(offsetY) + Variable(layout.mPYE) : Variable(layout.mPYB);
        mW = Variable(layout.mPXE) - Variable(layout.mPXB);
        mH = Variable(layout.mPYE) - Variable(layout.mPYB);
    }
    const Attribute* x = Find("x");
    const Attribute* y = Find("y");
    const Attribute* centreX = Find(N::kCenterXAttributeName);
    const Attribute* centreY = Find(N::kCenterYAttributeName);
    // A centre gives way to an offset or an explicit position on the same axis and is then ignored
    // without an error.
    const bool centredX = centreX != nullptr && offsetX == nullptr && x == nullptr;
    const bool centredY = centreY != nullptr && offsetY == nullptr && y == nullptr;
    // For now this holds the centre and not the left edge. The fill computation below counts on
    // that, and the shift by half the size waits until the size is known.
    if (centredX)
        mX = Number(centreX);
    if (centredY)
        mY = Number(centreY);
    // The check comes before x is read, so that only a position supplied by nothing at all is
    // reported as missing.
    if (mX == -1.0 && x == nullptr)
        Required("x");
    if (x != nullptr)
        mX = Number(x);
    if (mY == -1.0 && y == nullptr)
        Required("y");
    if (y != nullptr)
        mY = Number(y);

    const double parentW = Variable(layout.mPW);
    const double parentH = Variable(layout.mPH);
    // The fill variable must be set before w is evaluated, since w may name it. Uncentred, it is
    // the room to the right: a parent of 300 and x=100 give 200. Centred, it is the widest size
    // that still fits on both sides: a centre at 100 gives 2 * min(100, 200) = 200.
    SetVariable(layout.mFill, centredX ? 2.0 * std::min(mX, parentW - mX) : parentW - mX);
    const Attribute* w = Find("w");
    if (mW == -1.0 && w == nullptr)
        Required("w");
    // The word is compared as written, without expanding constants. A width that follows the
    // height has to wait until the height is settled further down.
    const bool widthFromScale = w != nullptr && SmartAttributesValueOf(w) == N::kScaleName;
    if (w != nullptr && !widthFromScale)
        mW = Number(w);

    // The same variable now gets its vertical meaning, which is why the expression of w has to be
    // evaluated before this point.
    SetVariable(layout.mFill, centredY ? 2.0 * std::min(mY, parentH - mY) : parentH - mY);
    const Attribute* h = Find("h");
    if (mH == -1.0 && h == nullptr)
        Required("h");
    if (h != nullptr && SmartAttributesValueOf(h) == N::kScaleName)
    {
        // Written as a negated comparison so that the -1 of an unknown size is refused along with
        // zero, before the division below.
        if (!(w0 > 0.0 && h0 > 0.0))
            THROW_EXCEPTION(mName << ": '" << N::kScaleName
                                  << "' is available only when using an image to deduce the size.");
        // Each side would wait for the other, so one of the two has to be a real number.
        if (widthFromScale)
            THROW_EXCEPTION(mName << ": can't use '" << N::kScaleName << "' for both w and h.");
        // Keeps the natural proportions: 200 by 100 with w=50 gives h = 100 * 50 / 200 = 25.
        mH = h0 * mW / w0;
    }
    else if (h != nullptr)
        mH = Number(h);

    // The negated form also catches NaN, which a test for "less than or equal to zero" would let
    // through. It runs before the width is derived from the height.
    if (!(mH > 0.0))
        THROW_EXCEPTION("Height is negative or null for component " << mName << " (h=" << Fixed(mH)
                                                                    << ")");
    if (widthFromScale)
    {
        if (!(w0 > 0.0 && h0 > 0.0))
            THROW_EXCEPTION(mName << ": '" << N::kScaleName
                                  << "' is available only when using an image to deduce the size.");
        // The mirror of the height case: 200 by 100 with h=25 gives w = 200 * 25 / 100 = 50.
        mW = w0 * mH / h0;
    }
    if (!(mW > 0.0))
        THROW_EXCEPTION("Width is negative or null for component " << mName << " (w=" << Fixed(mW)
                                                                   << ")");
    // Turns the centre into the left edge, possible only now that mW is final: a centre of 100 and
    // a width of 60 give x = 70.
    if (centredX)
        mX -= mW / 2.0;
    if (centredY)
        mY -= mH / 2.0;
}

// Reads the switches that say how the component follows a resize. It must run before CheckBounds,
// which consults the mCheckBounds flag set here.
void SmartComponentAttributeReader::ReadLayoutMode()
{
    ApplyRows(LayoutRows(), mRead, mComponent);
    const Attribute* resizing = Find(N::kIsResizingAttributeName);
    const Attribute* desktop = Find(N::kUsingDesktopScaleAttributeName);
    const bool usingScale = BoolPlus(N::kUsingScaleAttributeName, false);
    // The mode is replaced as soon as the resizing or desktop attribute is present, even with an
    // "off" value, which then gives kLayoutNone. With neither of them and using-scale off or
    // absent, the mode the component holds is kept.
    if (resizing != nullptr || desktop != nullptr || usingScale)
    {
        const bool usingDesktop = desktop != nullptr && Bool(desktop);
        if (usingDesktop && usingScale)
            THROW_EXCEPTION(mName << ": Can't use both '" << N::kUsingScaleAttributeName
                                  << "' and '" << N::kUsingDesktopScaleAttributeName << "'");
        // Resizing is an expression, on when above zero, and not a boolean word. It loses to
        // either scale switch in the choice below.
        const bool resize = resizing != nullptr && Number(resizing) > 0.0;
        mComponent.mLayoutMode = usingScale     ? kLayoutScaled
                                 : usingDesktop ? kLayoutDesktopScaled
                                 : resize       ? kLayoutProportional
                                                : kLayoutNone;
    }
    if (const Attribute* buffered = Find(N::kSaveBufferToImageAttributeName))
        mComponent.setBufferedToImage(Bool(buffered));
    if (const Attribute* opaque = Find(N::kIsOpaqueAttributeName))
        mComponent.setOpaque(Bool(opaque));
}

// Refuses a component that sticks out of its parent. It is skipped when the build context or the
// component switches the check off, or when there is no parent.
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
    // The sum uses the uncut doubles: x=0.5 and w=100 in a parent 100 wide fail, although the
    // rectangle cut to integers would fit. Touching the edge exactly is accepted.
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
    // The limit is 268435456, so a position plus a size is at most 536870912, well inside a 32-bit
    // int.
    constexpr double kLimit = 1 << 28;
    // The first entry spells out std::pair because the element type of the list is deduced from
    // it; the bare braces of the others could not supply it. The finiteness test catches NaN,
    // which would pass the comparison with the limit.
    for (const auto& [axis, value] : {std::pair{"x", mX}, {"y", mY}, {"w", mW}, {"h", mH}})
        if (!std::isfinite(value) || std::abs(value) > kLimit)
            THROW_EXCEPTION("Geometry out of range for component " << mName << " (" << axis << "="
                                                                   << Fixed(value) << ")");
}

// Stores both regions as fractions of mW and mH, so they keep their proportions when the component
// is resized. The divisions rely on ReadGeometry having refused sizes that are not above zero.
void SmartComponentAttributeReader::ReadRegions()
{
    if (const Attribute* region = Find(N::kExcludedRegionAttributeName))
    {
        // Constants are expanded before the split, so a single constant may hold the whole list.
        const std::vector<std::string> pieces = SplitNonEmpty(Text(region), ',');
        if (pieces.size() != 4)
            THROW_EXCEPTION("Excluded region must explicit x, y, w & h coordinates for component "
                            << mName);
        // The size is read before the position because "c" centres the region with it. In a
        // component of 200 by 100, "c,10,50,20" gives x = (200 - 50) / 2 = 75 and is stored as
        // 0.375, 0.1, 0.25, 0.2.
        const double w = Number(pieces[2]);
        const double h = Number(pieces[3]);
        const double x = pieces[0] == "c" ? (mW - w) / 2.0 : Number(pieces[0]);
        const double y = pieces[1] == "c" ? (mH - h) / 2.0 : Number(pieces[1]);
        mComponent.mExcludedRegion = {static_cast<float>(x / mW), static_cast<float>(y / mH),
                                      static_cast<float>(w / mW), static_cast<float>(h / mH)};
    }
    const std::vector<std::string> extend =
        mShared.GetStringListAttribute(N::kExtendPaintingBoundsByAttributeName, mNode, mStyle, ",");
    if (!extend.empty())
    {
        if (extend.size() != 4)
            THROW_EXCEPTION("Extended painting bounds must explicit l, t, r & b offsets for component "
                            << mName);
        const double l = Number(extend[0]);
        const double t = Number(extend[1]);
        const double r = Number(extend[2]);
        const double b = Number(extend[3]);
        // Left and top move the origin outwards, and the size grows by both sides. For 200 by 100,
        // offsets of 10, 5, 30 and 5 give an origin of -0.05, -0.05 and a size of 1.2 by 1.1.
        mComponent.mExtendedPaintingBounds = {-l / mW, -t / mH, 1.0 + (l + r) / mW,
                                              1.0 + (t + b) / mH};
    }
    ApplyRows(HitTestRows(), mRead, mComponent);
    // Only an explicit "off" changes the component. When interception is on or left out, the
    // attribute about clicks on children is not looked at.
    if (Find(N::kInterceptMouseAttributeName) != nullptr &&
        !BoolPlus(N::kInterceptMouseAttributeName, true))
        mComponent.setInterceptsMouseClicks(false,
                                            BoolPlus(N::kAllowClickOnChildrenAttributeName, false));
}

void SmartComponentAttributeReader::ReadImagesAndColours()
{
    // Two names are accepted for the hover image; when both are present, the one looked up first
    // wins.
    const Attribute* hover = Find(N::kHoverBgImageAttributeName);
    if (hover == nullptr)
        hover = Find(N::kBgImageHoverAttributeName);
    if (hover != nullptr && !mComponent.SetImage("bg-image-hover", Text(hover), true))
        THROW_EXCEPTION("Can't find background image hover " << SmartAttributesValueOf(hover) << " for component "
                                                             << mName);
    // The margins are compared with the component's width and height, so this has to come after
    // setBounds in Read.
    ResetRows(BackgroundImageRows(), mComponent);
    ApplyRows(BackgroundImageRows(), mRead, mComponent);

    if (const auto c = mRead.Colour(N::kHoverColorAttributeName))
        mComponent.SetHoverColour(*c);
    // Read has already initialised the disabled look from the "disable-" attributes, so these
    // separate colours are written last and win.
    if (const auto c = mRead.Colour(N::kBgDisableColorAttributeName))
        mComponent.DisabledLook().SetBackgroundColour(*c);
    if (const auto c = mRead.Colour(N::kTextDisableColorAttributeName))
        mComponent.DisabledLook().SetTextColour(c->getARGB());
    if (const auto c = mRead.Colour(N::kBorderDisableColorAttributeName))
        mComponent.DisabledLook().SetBorderColour(*c);
    ApplyRows(ColourRows(), mRead, mComponent);
}

// Reads the state, link, tooltip, clipping, noise, text fitting and popup settings. Some are kept
// when left out and others are put back to a default, so a second read of the same component does
// not treat all of them alike.
void SmartComponentAttributeReader::ReadBehaviour()
{
    if (const Attribute* disable = Find(N::kDisableAttributeName))
        mComponent.setEnabled(!Condition(disable));
    if (const std::optional<std::string> url = mRead.Text(N::kUrlAttributeName))
        mComponent.SetUrl(*url);
    // Unlike the enabled state and the link above, the rotation is not kept: without the attribute
    // it returns to 0.
    mComponent.SetRotation(Float(N::kRotateAttributeName, 0.0f));
    ApplyRows(KeptRows(), mRead, mComponent);
    ResetRows(TooltipRows(), mComponent);
    ApplyRows(TooltipRows(), mRead, mComponent);
    if (const Attribute* container = Find(N::kTooltipContainerAttributeName))
    {
        const std::string name = Text(container);
        // The container is looked up by name among the components registered so far, so it has to
        // be there before the element that refers to it is read.
        const auto it = mShared.mComponents.find(name);
        if (it == mShared.mComponents.end())
            THROW_EXCEPTION("The tooltip container " << name << " has not been found.");
        mComponent.mTooltipContainer = it->second;
    }
    // An expression above zero hides the component. Zero or a missing attribute does not show one
    // that is already hidden.
    if (const Attribute* hide = Find(N::kHideAttributeName))
        if (Number(hide) > 0.0)
            mComponent.Hide();
    ResetRows(ClipRows(), mComponent);
    ApplyRows(ClipRows(), mRead, mComponent);
    const Attribute* front = Find(N::kBringToFrontOnClickAttributeName);
    mComponent.setBroughtToFrontOnMouseClick(front != nullptr && Bool(front));
    // These run after the general hide and disable switches and can only add to them: a value of
    // "0" neither shows nor enables the component.
    if (mShared.mHosted)
    {
        const Attribute* hideHosted = Find(N::kHideIfHostedAttributeName);
        if (hideHosted != nullptr && Bool(hideHosted))
            mComponent.Hide();
        const Attribute* disableHosted = Find(N::kDisableIfHostedAttributeName);
        if (disableHosted != nullptr && Bool(disableHosted))
            mComponent.setEnabled(false);
    }
    if (BoolPlus(N::kBgNoiseAttributeName, false))
    {
        mComponent.mBackgroundNoise = true;
        // The texture is required only when the noise is on. When it is off or left out, the noise
        // settings the component holds are not touched.
        const std::string texture =
            mShared.GetRequiredAttribute(N::kBgNoiseTextureAttributeName, mNode, mStyle, "");
        mComponent.SetImage("bg-noise-texture", texture, true);
        mComponent.mNoiseOpacity = Float(N::kBgNoiseAlphaAttributeName, 1.0f);
    }
    ApplyRows(FitRows(), mRead, mComponent);
    // The checks look at the members and not at the attributes, because a flag left out keeps its
    // earlier value and can still conflict with the other one.
    const bool fitHeight = mComponent.mFitHeightToText;
    const bool fitWidth = mComponent.mFitWidthToText;
    const TextDrawable& text = std::as_const(mComponent).GetTextDrawable();
    if (fitHeight)
    {
        if (fitWidth)
            THROW_EXCEPTION(mName << ": " << N::kFitHeightToTextAttributeName << " and "
                                  << N::kFitWidthToTextAttributeName << " are incompatible");
        if (text.GetEllipsize())
            THROW_EXCEPTION(mName << ": " << N::kFitHeightToTextAttributeName
                                  << "=\"1\" is not compatible with ellipsize=\"1\"");
        // Height is fitted only in the mode that the width branch reports as "text-multiline". In
        // another mode the flag stays set, but nothing is resized here and the padding is not
        // read.
        if (text.GetFitMode() == 1)
        {
            ResetRows(FitPaddingRows(), mComponent);
            ApplyRows(FitPaddingRows(), mRead, mComponent);
            mComponent.FitHeightToText(mComponent.GetText(), 0);
        }
    }
    else if (fitWidth)
    {
        if (text.GetFitMode() == 1)
            THROW_EXCEPTION(mName << ": " << N::kFitWidthToTextAttributeName << " and "
                                  << "text-multiline"
                                  << " are incompatible");
        // The padding goes into the member before the fitting call, and the reset keeps one from
        // an earlier read out of it.
        ResetRows(FitPaddingRows(), mComponent);
        ApplyRows(FitPaddingRows(), mRead, mComponent);
        mComponent.FitWidthToText(mComponent.GetText());
    }
    if (const Attribute* popup = Find(N::kPopupPositionAttributeName))
    {
        const std::string value = Text(popup);
        // A value that is empty once constants are expanded counts as not given, so the current
        // popup position stays.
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
                // Both parts must hold: no conversion error, which includes a number too large for
                // 32 bits, and no characters left over. "12,-5" is accepted; "12, 5" fails on the
                // space and "1.5,2" on the dot. Expressions are not evaluated here.
                if (result.ec != std::errc() || result.ptr != piece.data() + piece.size())
                    THROW_EXCEPTION("x and y position for popup must be integers for component "
                                    << mName);
            }
            mComponent.mPopupPosition = {coordinates[0], coordinates[1]};
        }
    }
}

// Gives the component a look of its own when the element has a lookandfeel child, or else when its
// style has one. The two are not merged: the element's child replaces the style's.
void SmartComponentAttributeReader::ReadLookAndFeel()
{
    const SmartComponent::Node* node = mNode->first_node("lookandfeel");
    if (node == nullptr && mStyle != nullptr)
        node = mStyle->first_node("lookandfeel");
    if (node == nullptr)
        return;
    // Over the look the component inherits: the nearest ancestor's, else the default.
    auto lookAndFeel = std::make_unique<BaseLookAndFeel>(mName, mComponent.getLookAndFeel());
    // The new look is filled before it is attached, so if this throws, the component still has its
    // former one.
    lookAndFeel->InitFromXML(node, mShared);
    // The former look is held in a local until the function ends, because JUCE needs a look to
    // outlive its use by a component; it may be destroyed only after setLookAndFeel has switched
    // to the new one.
    std::unique_ptr<BaseLookAndFeel> previous = std::move(mComponent.mOwnedLookAndFeel);
    mComponent.mOwnedLookAndFeel = std::move(lookAndFeel);
    mComponent.setLookAndFeel(mComponent.mOwnedLookAndFeel.get());
}

// Builds the extra drawables listed in the element's own graphics child; a style is not searched
// for that child. It changes the layout variables for good, so it has to stay the last step of
// Read.
void SmartComponentAttributeReader::ReadGraphics()
{
    const SmartComponent::Node* graphics = mNode->first_node("graphics");
    if (graphics == nullptr)
        return;
    LayoutVariables& layout = mShared.mLayout;
    // Inside the graphics the component itself plays the parent, so the parent size variables now
    // hold its size.
    SetVariable(layout.mPW, mW);
    SetVariable(layout.mPH, mH);
    // The sibling and fill variables describe the layout around the component. They are erased so
    // that an expression inside the graphics cannot pick up those numbers.
    for (LayoutVariable* variable : {&layout.mPXB, &layout.mPXE, &layout.mPXC, &layout.mPYB,
                                     &layout.mPYE, &layout.mPYC, &layout.mFill})
        variable->Erase(mShared.mDoubleConstants);
    // Uses the component's present size, which fitting to the text may have changed since mW and
    // mH were worked out.
    const juce::Rectangle<float> reference(0.0f, 0.0f, static_cast<float>(mComponent.getWidth()),
                                           static_cast<float>(mComponent.getHeight()));
    for (const SmartComponent::Node* child = graphics->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        // Each drawable can have its own style, independent of the component's, and its title may
        // come from there.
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
        // One list owns the drawable and the other holds a plain pointer to it. The pointer is
        // taken before the move, which empties the local. Whoever removes a drawable has to take
        // it out of both lists, or the plain pointer dangles.
        mComponent.mExtraDrawables.push_back(drawable.get());
        mComponent.mOwnedDrawables.push_back(std::move(drawable));
    }
}

// Runs the steps in the order they depend on each other: variables before geometry, geometry
// before the checks, bounds before whatever measures the component. A new step belongs after the
// one that supplies its inputs.
void SmartComponentAttributeReader::Read()
{
    ReadParentVariables();
    ReadFlexItem();
    ReadGeometry();
    ReadLayoutMode();
    CheckBounds();
    // Has to precede the cut to integers, since converting a double that does not fit an int32_t
    // is undefined. It applies even where the bounds check is switched off.
    CheckGeometryRange();

    // Cuts towards zero, each number by itself: x=10.6 and w=20.6 become 10 and 20, so the right
    // edge is 30 and not 31.
    const auto cut = [](double inValue) { return static_cast<int32_t>(inValue); };
    const juce::Rectangle<int> bounds(cut(mX), cut(mY), cut(mW), cut(mH));
    // Records the bounds as the element asked for them, apart from the live bounds, which fitting
    // to the text can change later.
    mComponent.mDeclaredBounds = bounds;
    mComponent.setBounds(bounds);
    // From here until they are erased near the end, expressions can name the component's own size,
    // in whole pixels. ReadGeometry runs earlier, so w and h cannot be defined through them.
    SetVariable(mShared.mLayout.mThisW, bounds.getWidth());
    SetVariable(mShared.mLayout.mThisH, bounds.getHeight());

    mComponent.SetReferenceBounds({0.0f, 0.0f, static_cast<float>(bounds.getWidth()),
                                   static_cast<float>(bounds.getHeight())});
    mComponent.ADrawable::InitFromXML(mNode, mStyle, mShared, "", false);
    // The hover look is set up only when a "hover-" attribute exists. Repainting on mouse activity
    // is switched on with it, since otherwise entering or leaving the component would not by
    // itself redraw it.
    if (mRead.HasPrefix("hover-"))
    {
        mComponent.HoverLook().InitFromXML(mNode, mStyle, mShared, "hover-", false);
        mComponent.SetRepaintsOnMouseActivity(true);
    }
    if (mRead.HasPrefix("disable-"))
        mComponent.DisabledLook().InitFromXML(mNode, mStyle, mShared, "disable-", false);

    ReadRegions();
    ReadImagesAndColours();
    ReadBehaviour();

    ReadLookAndFeel();
    // A null result means there are no effects to install, and those the component already has are
    // kept.
    if (std::unique_ptr<ComponentFXStack> effects =
            ComponentFXStack::CreateFromXML(mComponent, mNode, mStyle, mShared))
        mComponent.mEffects = std::move(effects);
    // The component's own initialisation comes after the shared attributes, so it finds bounds,
    // looks and behaviour in place and can still use the variables for its own size.
    mComponent.InitFromXML(mNode, mStyle, mShared);
    // Erased so that neither the graphics below nor the next element can see this component's size
    // under these names.
    mShared.mLayout.mThisW.Erase(mShared.mDoubleConstants);
    mShared.mLayout.mThisH.Erase(mShared.mDoubleConstants);
    ReadGraphics();
}

// The reader is a temporary that lives for this one call, so its "not given yet" markers start
// fresh for each element.
void SmartComponent::GetSmartComponentAttribute(const Node* inNode, SmartComponent& ioComponent,
                                                SShared& ioShared)
{
    SmartComponentAttributeReader(inNode, ioComponent, ioShared).Read();
}

} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
