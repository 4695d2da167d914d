/*
 * Paints a look made of a background fill, text, a border stroke and a foreground fill, where a
 * drawable with a parent inherits the parts it has not got itself. The parts are made on demand: a
 * non-const getter makes the part here and in the ADrawable parents above, while a const getter or
 * a paint goes up the parent chain to the nearest one and adds none. Bounds, render context and
 * repaint handler are pushed to the parts that exist and handed to later ones as they are made.
 * Settings arrive through InitFromXML, parts first and then this drawable's rows, or through the
 * attribute table, which is built from the same rows.
 */
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "basictools/exception/CException.h"
#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace Names = DrawableAttributeNames;

// Given to CException as the place of the error when a side or corner text cannot be read.
constexpr const char* kSidesSource = "Talvesk::JuceTalveskLib::ADrawable::GetSidesFromAttribute";
// A border thinner than this but above 0 is drawn at this thickness; 0 still means no border.
constexpr float kThinnestBorder = 0.1f;
// Distance of a curve's control points from the square corner, as a share of the radius. With
// radius 10 they lie 4.5 from the corner and 5.5 from the curve's ends, which comes close to a
// quarter circle.
constexpr float kCurveControl = 0.45f;

// The fields stand in the order in which juce::Path::addRoundedRectangle takes its corner flags.
// CornersOf fills them by position, so reordering them here would round the wrong corners.
struct Corners
{
    bool mTopLeft;
    bool mTopRight;
    bool mBottomLeft;
    bool mBottomRight;
};

// A corner is rounded as soon as one of its two sides is in the mask. Top alone rounds both upper
// corners; top and left together round three, leaving the bottom right square. A mask of 0 rounds
// none.
Corners CornersOf(int32_t inMask)
{
    return {(inMask & (kSideTop | kSideLeft)) != 0, (inMask & (kSideTop | kSideRight)) != 0,
            (inMask & (kSideBottom | kSideLeft)) != 0, (inMask & (kSideBottom | kSideRight)) != 0};
}

// Takes inBy off each edge, with width and height stopping at 0. A 10 by 4 rectangle at 0,0 inset
// by 3 becomes 4 by 0 at 3,3: the origin moves even when nothing is left. A negative inBy enlarges
// the rectangle.
juce::Rectangle<float> Inset(juce::Rectangle<float> inRect, float inBy)
{
    return {inRect.getX() + inBy, inRect.getY() + inBy,
            std::max(inRect.getWidth() - 2.0f * inBy, 0.0f),
            std::max(inRect.getHeight() - 2.0f * inBy, 0.0f)};
}

// The bounds handed in describe the shape even where the path is smaller; the path's own bounds
// step in when those have no width or no height.
ShapeDescription PathShape(const juce::Path& inPath, juce::Rectangle<float> inBounds)
{
    return ShapeDescription::FromPath(inPath, inBounds.isEmpty() ? inPath.getBounds() : inBounds);
}
} // namespace

namespace
{
using DeclarativeUI::AttributesHolder;
using DeclarativeUI::AttributesTable;
using DeclarativeUI::AttributeType;
using DeclarativeUI::AttributeValue;
using DeclarativeUI::DrawableRowBy;
using DeclarativeUI::DrawableRowOf;
using DeclarativeUI::DrawableRowSource;

// A switch the element writes as a number: any but 0 is on.
std::optional<bool> NonZero(const DrawableRowSource& inSource, const std::string& inName)
{
    const std::optional<float> value = inSource.Get<float>(inName);
    // A missing attribute stays distinct from a written 0: the first gives no value, the second
    // gives false.
    if (!value)
        return std::nullopt;
    return *value != 0.0f;
}

// One coordinate of the text's rectangle; sizes do not go below 0.
auto TextBoundsRow(std::string_view inName, int inIndex)
{
    // inIndex picks the coordinate: 0 is x, 1 is y, 2 is width and 3 is height. It must stay
    // within 0 to 3, as the getter uses it as an array index.
    return DrawableRowBy<ADrawable, float>(
        inName, 0.0f,
        [inIndex](const ADrawable& inDrawable)
        {
            const juce::Rectangle<float> b = inDrawable.GetTextDrawable().GetBounds();
            const float values[] = {b.getX(), b.getY(), b.getWidth(), b.getHeight()};
            return values[inIndex];
        },
        [inIndex](ADrawable& ioDrawable, const float& inValue)
        {
            // The non-const getter makes the text part if this drawable has none, so setting one
            // coordinate gives it a text part of its own.
            TextDrawable& textPart = ioDrawable.GetTextDrawable();
            // The rectangle is read first so that the three coordinates not being set keep their
            // values. Widths and heights of less than 0 are raised to 0; x and y may be negative.
            juce::Rectangle<float> b = textPart.GetBounds();
            if (inIndex == 0)
                b.setX(inValue);
            else if (inIndex == 1)
                b.setY(inValue);
            else if (inIndex == 2)
                b.setWidth(std::max(inValue, 0.0f));
            else
                b.setHeight(std::max(inValue, 0.0f));
            textPart.SetBounds(b);
        });
}

// Gate for the two rows that matter to fitted text only, the line limit and the squeeze. It reads
// through the const getter, so asking does not make a text part.
bool IsFitted(const ADrawable& inDrawable)
{
    return inDrawable.GetTextDrawable().GetFitMode() == TextDrawable::kFitted;
}

// Whether the element has an attribute behind inStart other than the drawable's own inOwn
// ones, which share the part's prefix but set no part.
bool HasPartAttribute(const DrawableRowSource& inSource, std::string_view inStart,
                      std::initializer_list<std::string_view> inOwn)
{
    // Cheap way out before the attributes are walked one by one.
    if (!inSource.HasPrefix(inStart))
        return false;
    const std::string start = inSource.Name(inStart);
    // The element and its style count alike: one matching attribute in either is enough. Either
    // node may be null.
    for (const DrawableRowSource::Node* node : {inSource.GetNode(), inSource.GetStyleNode()})
        if (node != nullptr)
            for (const auto* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
            {
                // The name is taken with its length, since the parser's names need not end in a
                // zero byte.
                const std::string_view name(a->name(), a->name_size());
                if (!name.starts_with(start))
                    continue;
                // The source's prefix is cut off because the names in inOwn are written without
                // it. The cut cannot run past the end, as the name was just found to start with
                // the prefixed inStart.
                const std::string_view rest = name.substr(inSource.GetPrefix().size());
                if (std::find(inOwn.begin(), inOwn.end(), rest) == inOwn.end())
                    return true;
            }
    return false;
}
} // namespace

// The rows of a look that may also be read under a prefix, unlike those of TopRows. The order
// counts: the corner size row looks at the corners and the thickness row at the border switch, so
// both follow the row that reads it. The list is built once, on first use, and shared by the
// drawables.
const DeclarativeUI::DrawableRows<ADrawable>& ADrawable::StateRows()
{
    // Sizes from the element are unzoomed: stored as read.
    static const DeclarativeUI::DrawableRows<ADrawable> sRows = {
        DrawableRowOf(Names::kRoundedCornersAttributeName, &ADrawable::GetRoundedCorners,
                      &ADrawable::SetRoundedCorners, int32_t{0})
            .Kept()
            .ByText([](const std::string& inText, const std::string& inName)
                    { return GetSidesFromAttribute(inText, inName, 2); }),
        DrawableRowOf(Names::kRoundedCornersSizeAttributeName, &ADrawable::GetCornerSize,
                      &ADrawable::SetCornerSize, 0.0f)
            .KeptBy(
                [](ADrawable& ioDrawable, const float& inSize)
                {
                    ioDrawable.Store(ioDrawable.mCornerSize, inSize);
                    // A size without corners would have no effect, as GetShapeWithin returns a
                    // plain rectangle for a mask of 0. So a size of 8 with no corners chosen
                    // rounds all four, while corners already chosen, here or by inheritance, are
                    // left as they are.
                    if (inSize > 0.0f && ioDrawable.GetRoundedCorners() == 0)
                        ioDrawable.SetRoundedCorners(kAllSides);
                }),
        DrawableRowOf(Names::kBorderOffsetAttributeName, &ADrawable::GetBorderOffset,
                      &ADrawable::SetBorderOffset, 0.0f)
            .KeptBy([](ADrawable& ioDrawable, const float& inOffset)
                    { ioDrawable.Store(ioDrawable.mBorderOffset, inOffset); }),
        DrawableRowOf(Names::kBorderStyleAttributeName, &ADrawable::GetBorderStyle,
                      &ADrawable::SetBorderStyle, kAllSides)
            .Kept()
            .ReadBy(
                [](const DrawableRowSource& inSource,
                   const std::string& inName) -> std::optional<int32_t>
                {
                    // An empty style counts as not written, whereas GetSidesFromAttribute would
                    // throw for it.
                    const std::optional<std::string> style =
                        DeclarativeUI::NonEmptyText(inSource, inName);
                    if (!style)
                        return std::nullopt;
                    // Up to three letters are taken here, against two for the corners, so three of
                    // the four sides can be named, as in "tlb". The drawable is passed along to be
                    // named in the error.
                    return GetSidesFromAttribute(*style, inSource.GetDrawable(), 3);
                }),
        DrawableRowOf(Names::kBorderAttributeName, &ADrawable::GetBorderOn, &ADrawable::SetBorderOn,
                      false)
            .Kept(),
        // A thickness alone switches the border on, unless "border" said otherwise somewhere.
        DeclarativeUI::DrawableRow<ADrawable>{std::string(Names::kBorderThicknessAttributeName),
                                              [](ADrawable& ioDrawable, const DrawableRowSource&)
                                              {
                                                  // The thickness is read through std::as_const
                                                  // because the plain GetBorder would make a border
                                                  // part just for the question. The part must have
                                                  // been read from the element before this row runs,
                                                  // which InitFromXML sees to.
                                                  if (!ioDrawable.mBorderOn &&
                                                      !ioDrawable.GetBorderOn() &&
                                                      std::as_const(ioDrawable)
                                                              .GetBorder()
                                                              .GetThickness() > 0.0f)
                                                      ioDrawable.SetBorderOn(true);
                                              },
                                              {}},
        DrawableRowOf(Names::kTextDisplayAttributeName, &ADrawable::GetTextDisplay,
                      &ADrawable::SetTextDisplay, true)
            .Kept(),
    };
    return sRows;
}

// The rows that InitFromXML applies under an empty prefix only: gradient, text, font and the
// text's other settings. A row can have a step for the element, an entry for the attribute table,
// or both; the gradient row has only the first and the title row only the second.
const DeclarativeUI::DrawableRows<ADrawable>& ADrawable::TopRows()
{
    static const DeclarativeUI::DrawableRows<ADrawable> sRows = {
        DeclarativeUI::DrawableRow<ADrawable>{
            std::string(Names::kGradientPartName),
            [](ADrawable& ioDrawable, const DrawableRowSource& inSource)
            {
                // Without gradient attributes on the element or its style, the background is left
                // alone and no background part is made.
                if (!Gradient::HasGradientAttributes(inSource.GetNode(), inSource.GetStyleNode(),
                                                     ""))
                    return;
                Gradient gradient;
                gradient.InitFromXML(inSource.GetNode(), inSource.GetStyleNode(),
                                     inSource.GetShared(), ioDrawable.GetName(), "");
                // Compares with this drawable's own gradient, not an inherited one. An equal
                // gradient of its own is not set again, while one that merely equals the parent's
                // is still stored here.
                const FilledDrawable* own = ioDrawable.mBackground.get();
                if (own == nullptr || !own->HasOwnGradient() || own->GetGradient() != gradient)
                    ioDrawable.GetBackground().SetGradient(gradient);
            },
            {}},
        DeclarativeUI::DrawableRow<ADrawable>{
            std::string(Names::kTitleAttributeName),
            {},
            [](AttributesTable& ioTable)
            {
                // The title is the drawable's name under an attribute name. It has no step for the
                // element, so InitFromXML does not set it through this row.
                DeclarativeUI::AttributeDescriptor title;
                title.type = AttributeType::String;
                title.defaultValue = std::string();
                // The cast is to a reference, so a holder that is not an ADrawable makes it throw
                // std::bad_cast rather than give null.
                title.getter = [](const AttributesHolder& inHolder) {
                    return AttributeValue::Reference(
                        dynamic_cast<const ADrawable&>(inHolder).GetName());
                };
                title.setter = [](AttributesHolder& inHolder, const AttributeValue& inValue)
                { dynamic_cast<ADrawable&>(inHolder).SetName(inValue.AsString()); };
                // Marked as not copied because it names this one drawable rather than describing
                // its look.
                title.flags = DeclarativeUI::kAttributeNotCopied;
                ioTable.AddAttribute(std::string(Names::kTitleAttributeName), std::move(title));
            }},
        DrawableRowOf(Names::kTextAttributeName, &ADrawable::GetTextRef,
                      &ADrawable::SetTextFromTable, std::string()),
        TextBoundsRow(Names::kTextXAttributeName, 0),
        TextBoundsRow(Names::kTextYAttributeName, 1),
        TextBoundsRow(Names::kTextWAttributeName, 2),
        TextBoundsRow(Names::kTextHAttributeName, 3),
        DrawableRowBy<ADrawable, juce::Colour>(
            Names::kTextColorAttributeName, juce::Colour(0xFF000000u),
            [](const ADrawable& inDrawable) { return std::as_const(inDrawable).GetTextDrawable().GetTextColour(); },
            [](ADrawable& ioDrawable, const juce::Colour& inColour)
            { ioDrawable.SetTextColour(inColour.getARGB()); }),
        DrawableRowBy<ADrawable, int32_t>(
            Names::kTextJustifyAttributeName, TextDrawable::kDefaultJustification,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetJustification(); },
            [](ADrawable& ioDrawable, const int32_t& inFlags)
            { ioDrawable.GetTextDrawable().SetJustification(inFlags); })
            .EntryBy(
                [](AttributesTable& ioTable, const std::string& inRow, const int32_t& inDefault)
                {
                    // The entry is written out by hand to add the last function, which turns a
                    // justification written as text into its flags. The name passed to it goes on
                    // to the parser along with the text.
                    ioTable.AddAttribute(
                        inRow, AttributeType::Int, inDefault,
                        [](const AttributesHolder& inHolder) {
                            return AttributeValue(
                                dynamic_cast<const ADrawable&>(inHolder).GetTextDrawable().GetJustification());
                        },
                        [](AttributesHolder& inHolder, const AttributeValue& inValue) {
                            dynamic_cast<ADrawable&>(inHolder).GetTextDrawable().SetJustification(
                                inValue.AsInt());
                        },
                        [](const std::string& inText, const std::string& inName) {
                            return AttributeValue(
                                TextDrawable::GetJustificationFromAttribute(inText, inName));
                        });
                }),
        DrawableRowBy<ADrawable, std::string>(
            Names::kFontAttributeName, juce::Font::getDefaultSansSerifFontName().toStdString(),
            [](const ADrawable& inDrawable)
            { return AFont::GetInstance()->GetFontName(inDrawable.GetTextDrawable().GetBaseFont()); },
            [](ADrawable& ioDrawable, const std::string& inFont)
            { ioDrawable.SetFont(AFont::GetInstance()->GetFont(inFont), false); })
            .KeptBy([](ADrawable& ioDrawable, const std::string& inFont)
                    { ioDrawable.GetTextDrawable().SetBaseFont(AFont::GetInstance()->GetFont(inFont)); })
            .ReadBy(DeclarativeUI::NonEmptyText),
        DrawableRowBy<ADrawable, float>(
            Names::kFontsizeAttributeName, TextDrawable::kDefaultFontSize,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetFontSize(); },
            [](ADrawable& ioDrawable, const float& inSize)
            { ioDrawable.GetTextDrawable().SetFontSize(inSize); })
            .Kept(),
        DrawableRowBy<ADrawable, bool>(
            Names::kEllipsizeAttributeName, false,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetEllipsize(); },
            [](ADrawable& ioDrawable, const bool& inOn) { ioDrawable.GetTextDrawable().SetEllipsize(inOn); })
            .Kept(),
        DrawableRowBy<ADrawable, int32_t>(
            Names::kFittedMaxLinesAttributeName, TextDrawable::kDefaultFittedMaxLines,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetFittedMaxLines(); },
            [](ADrawable& ioDrawable, const int32_t& inLines)
            { ioDrawable.GetTextDrawable().SetFittedMaxLines(inLines); })
            .Kept()
            .When(IsFitted),
        DrawableRowBy<ADrawable, float>(
            Names::kFittedHorizontalSqueezeAttributeName, 0.0f,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetFittedMaxAmount(); },
            [](ADrawable& ioDrawable, const float& inAmount)
            { ioDrawable.GetTextDrawable().SetFittedMaxAmount(inAmount); })
            .Kept()
            .When(IsFitted),
        DrawableRowBy<ADrawable, bool>(
            Names::kUnderlineAttributeName, false,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetUnderline(); },
            [](ADrawable& ioDrawable, const bool& inOn) { ioDrawable.GetTextDrawable().SetUnderline(inOn); })
            .Kept()
            .ReadBy(NonZero),
        DrawableRowBy<ADrawable, bool>(
            Names::kUppercaseAttributeName, false,
            [](const ADrawable& inDrawable)
            { return inDrawable.GetTextDrawable().GetCaseMode() == TextDrawable::kCaseUpper; },
            [](ADrawable& ioDrawable, const bool& inOn) {
                // Off is written as a mode of its own instead of being skipped, so setting false
                // replaces upper case.
                ioDrawable.GetTextDrawable().SetCaseMode(inOn ? TextDrawable::kCaseUpper
                                                  : TextDrawable::kCaseAsWritten);
            })
            .Kept()
            .ReadBy(NonZero),
        DrawableRowBy<ADrawable, float>(
            Names::kTextSpacingAttributeName, 0.0f,
            [](const ADrawable& inDrawable) { return inDrawable.GetTextDrawable().GetCharSpacing(); },
            [](ADrawable& ioDrawable, const float& inSpacing)
            { ioDrawable.GetTextDrawable().SetCharSpacing(inSpacing); })
            .Kept()
            .BuildOnly(),
    };
    return sRows;
}

// One table serves the drawables of this class: it is built on the first call and its entries find
// their data through the holder they are given. The parts' entries go in first and this drawable's
// rows last, so that a row can replace a part's entry of the same name.
const DeclarativeUI::AttributesTable& ADrawable::GetAttributes() const
{
    static const AttributesTable sTable = []
    {
        // Plain parts, made just to get at their attribute tables; they belong to no drawable and
        // go away when the table is built.
        const FilledDrawable fill;
        const StrokeDrawable stroke;
        const TextDrawable text;
        AttributesTable table("drawable");
        // Reading a part's entry never makes the part; setting one does.
        const auto addPart = [&table](const std::string& inPrefix, auto inRead, auto inMake,
                                      const AttributesTable& inSource)
        {
            table.AddPrefixedAttributes(
                inPrefix,
                [inRead](const AttributesHolder& inHolder) -> const AttributesHolder&
                { return inRead(dynamic_cast<const ADrawable&>(inHolder)); },
                [inMake](AttributesHolder& inHolder) -> AttributesHolder&
                { return inMake(dynamic_cast<ADrawable&>(inHolder)); },
                inSource);
        };
        addPart(
            std::string(Names::kBackgroundPrefix),
            [](const ADrawable& inD) -> const IDrawable& { return inD.GetBackground(); },
            [](ADrawable& ioD) -> IDrawable& { return ioD.GetBackground(); }, fill.GetAttributes());
        addPart(
            std::string(Names::kForegroundPrefix),
            [](const ADrawable& inD) -> const IDrawable& { return inD.GetForeground(); },
            [](ADrawable& ioD) -> IDrawable& { return ioD.GetForeground(); }, fill.GetAttributes());
        // The text part has no prefix, so its entries share one set of names with the drawable's
        // own rows. The other three parts are kept apart by theirs.
        addPart(
            "", [](const ADrawable& inD) -> const IDrawable& { return inD.GetTextDrawable(); },
            [](ADrawable& ioD) -> IDrawable& { return ioD.GetTextDrawable(); },
            text.GetAttributes());
        addPart(
            std::string(Names::kBorderPrefix),
            [](const ADrawable& inD) -> const IDrawable& { return inD.GetBorder(); },
            [](ADrawable& ioD) -> IDrawable& { return ioD.GetBorder(); }, stroke.GetAttributes());
        // Its own rows after the text's, whose colour and justification they replace.
        DeclarativeUI::AddDrawableRows(StateRows(), table);
        DeclarativeUI::AddDrawableRows(TopRows(), table);
        return table;
    }();
    return sTable;
}

ADrawable::ADrawable() = default;

ADrawable::ADrawable(std::string inName) : IDrawable(std::move(inName)) {}

namespace
{
// Copies what the pointer holds, not the pointer. An empty slot stays empty, so a part the
// original inherits is not turned into one of the copy's own.
template <typename P> std::unique_ptr<P> CopyPart(const std::unique_ptr<P>& inPart)
{
    return inPart != nullptr ? std::make_unique<P>(*inPart) : nullptr;
}

} // namespace

// The parts are cloned, so changing one drawable's part later leaves the other's alone. The list
// is written by hand: a new field has to be added here too, or copies would start with its default
// value.
ADrawable::ADrawable(const ADrawable& inOther)
    : IDrawable(inOther), mBackground(CopyPart(inOther.mBackground)),
      mBorder(CopyPart(inOther.mBorder)), mText(CopyPart(inOther.mText)),
      mForeground(CopyPart(inOther.mForeground)), mPartsReference(inOther.mPartsReference),
      mCornerSize(inOther.mCornerSize), mRoundedCorners(inOther.mRoundedCorners),
      mBorderOn(inOther.mBorderOn), mTextDisplay(inOther.mTextDisplay),
      mBorderOffset(inOther.mBorderOffset), mBorderStyle(inOther.mBorderStyle)
{
}

ADrawable::~ADrawable() = default;

// Gives a part what it needs from this drawable: the matching part above it to inherit from, the
// render context, the repaint handler and the bounds. MakePart uses it for lasting parts and
// UsePart for short-lived ones.
template <typename P> void ADrawable::SetUpPart(P& ioPart, const P* inParentPart) const
{
    // The parent is set through a non-const pointer, while a part found by a const search is
    // const, hence the cast. Null means there is nothing to inherit from.
    ioPart.SetParentDrawable(const_cast<P*>(inParentPart));
    ioPart.SetRenderContext(GetOwnRenderContext());
    ioPart.SetRepaintHandler(GetOwnRepaintHandler());
    // Before the drawable has been given bounds there is nothing to pass on. SetBounds and
    // SetReferenceBounds reach the parts later through ForEachPart.
    if (mPartsReference)
        ioPart.SetReferenceBounds(*mPartsReference);
}

// Returns this drawable's own part, making it if needed. The same part is made up the chain first,
// so the parts' parents mirror the drawables' parents. For a child, parent and grandparent without
// a border, asking the child makes three, the grandparent's first. The climb ends at a parent that
// is null or not an ADrawable.
template <typename P> P& ADrawable::MakePart(PartSlot<P> inSlot)
{
    std::unique_ptr<P>& slot = this->*inSlot;
    if (slot == nullptr)
    {
        auto part = std::make_unique<P>();
        auto* parent = dynamic_cast<ADrawable*>(GetParentDrawable());
        SetUpPart<P>(*part, parent != nullptr ? &parent->MakePart(inSlot) : nullptr);
        // The slot is filled last, so a failure while the part is being set up leaves it empty
        // rather than holding a half-linked part.
        slot = std::move(part);
    }
    return *slot;
}

// Nearest part wins, starting with this drawable and going up through ADrawable parents. It makes
// nothing and returns null when none has the part.
template <typename P> const P* ADrawable::FindPart(PartSlot<P> inSlot) const
{
    for (const ADrawable* look = this; look != nullptr;
         look = dynamic_cast<const ADrawable*>(look->GetParentDrawable()))
        if (const P* part = (look->*inSlot).get())
            return part;
    return nullptr;
}

namespace
{
// The stand-in parts every thread reads through, freed when the module goes.
template <typename P> P* TakeStandIn()
{
    static std::mutex sMutex;
    // One list for each part type. The vector holds pointers, so a part keeps its address when the
    // vector grows and the pointers already handed out stay good.
    static std::vector<std::unique_ptr<P>> sParts;
    auto part = std::make_unique<P>();
    P* const taken = part.get();
    const std::lock_guard<std::mutex> lock(sMutex);
    sParts.push_back(std::move(part));
    return taken;
}
} // namespace

template <typename P> const P& ADrawable::ReadPart(PartSlot<P> inSlot) const
{
    if (const P* part = FindPart(inSlot))
        return *part;
    // No look has the part: one with nothing set, under the bounds and context a made part
    // would have. One per thread, owned by the module, so that a thread's exit neither frees
    // it under a late paint nor loses it.
    thread_local P* const tStandIn = TakeStandIn<P>();
    *tStandIn = P();
    tStandIn->SetRenderContext(GetRenderContext());
    tStandIn->SetRepaintHandler(GetRepaintHandler());
    for (const ADrawable* look = this; look != nullptr;
         look = dynamic_cast<const ADrawable*>(look->GetParentDrawable()))
        if (look->mPartsReference)
        {
            tStandIn->SetReferenceBounds(*look->mPartsReference);
            break;
        }
    return *tStandIn;
}

// Runs inUse on the part to paint with, at most once. An own part is used directly. An inherited
// one is reached through a temporary child part, so that the parent's settings are painted with
// this drawable's bounds and context. With no part in the chain nothing runs.
template <typename P, typename F> void ADrawable::UsePart(PartSlot<P> inSlot, F&& inUse)
{
    if (P* own = (this->*inSlot).get())
    {
        inUse(*own);
        return;
    }
    const P* inherited = FindPart(inSlot);
    if (inherited == nullptr)
        return;
    // Lives until the call returns, so inUse must not keep a reference to it. Using it spares this
    // drawable a lasting part made by painting alone.
    P standIn;
    SetUpPart<P>(standIn, inherited);
    inUse(standIn);
}

// Visits the parts this drawable holds itself; inherited ones belong to a parent and are left out,
// and empty slots are skipped.
template <typename F> void ADrawable::ForEachPart(F&& inDo)
{
    if (mBackground)
        inDo(*mBackground);
    if (mBorder)
        inDo(*mBorder);
    if (mText)
        inDo(*mText);
    if (mForeground)
        inDo(*mForeground);
}

// These four make the part when it is missing. A non-const drawable picks them even where the
// caller just wants to read, so such callers go through std::as_const to reach the const versions
// below.
FilledDrawable& ADrawable::GetBackground() { return MakePart(&ADrawable::mBackground); }
StrokeDrawable& ADrawable::GetBorder() { return MakePart(&ADrawable::mBorder); }
TextDrawable& ADrawable::GetTextDrawable() { return MakePart(&ADrawable::mText); }
FilledDrawable& ADrawable::GetForeground() { return MakePart(&ADrawable::mForeground); }
const FilledDrawable& ADrawable::GetBackground() const { return ReadPart(&ADrawable::mBackground); }
const StrokeDrawable& ADrawable::GetBorder() const { return ReadPart(&ADrawable::mBorder); }
const TextDrawable& ADrawable::GetTextDrawable() const { return ReadPart(&ADrawable::mText); }
const FilledDrawable& ADrawable::GetForeground() const { return ReadPart(&ADrawable::mForeground); }

// Tells whether the part is held here; one that is merely inherited gives false.
bool ADrawable::HasPart(Part inPart) const
{
    switch (inPart)
    {
    case Part::kBackground:
        return mBackground != nullptr;
    case Part::kBorder:
        return mBorder != nullptr;
    case Part::kText:
        return mText != nullptr;
    case Part::kForeground:
        return mForeground != nullptr;
    }
    // Reached for a value that is none of the named parts.
    return false;
}

// Compares addresses, not contents. A reference has a real address, so an empty slot does not
// match.
bool ADrawable::IsOwnPart(const IDrawable& inDrawable) const
{
    return &inDrawable == mBackground.get() || &inDrawable == mBorder.get() ||
           &inDrawable == mText.get() || &inDrawable == mForeground.get();
}

// Parts inherit from parts, so a new parent drawable means a new parent for each part already
// here. Parts made later are linked by MakePart.
void ADrawable::SetParentDrawable(IDrawable* inParent)
{
    IDrawable::SetParentDrawable(inParent);
    auto* parent = dynamic_cast<ADrawable*>(inParent);
    const auto link = [parent]<typename P>(P* ioPart, PartSlot<P> inSlot)
    {
        // The parent's part is made if missing, because the link is a plain pointer to it: without
        // one, a setting given to the parent later would not reach this part. A parent that is
        // null or no ADrawable leaves the part without a parent.
        if (ioPart != nullptr)
            ioPart->SetParentDrawable(parent != nullptr ? &parent->MakePart(inSlot) : nullptr);
    };
    link(mBackground.get(), &ADrawable::mBackground);
    link(mBorder.get(), &ADrawable::mBorder);
    link(mText.get(), &ADrawable::mText);
    link(mForeground.get(), &ADrawable::mForeground);
}

// Passes the context on to the parts that exist; a part made later picks it up in SetUpPart.
// SetRepaintHandler works the same way.
void ADrawable::SetRenderContext(RenderContext* inContext)
{
    IDrawable::SetRenderContext(inContext);
    ForEachPart([inContext](IDrawable& ioPart) { ioPart.SetRenderContext(inContext); });
}

void ADrawable::SetRepaintHandler(RepaintHandler* inHandler)
{
    IDrawable::SetRepaintHandler(inHandler);
    ForEachPart([inHandler](IDrawable& ioPart) { ioPart.SetRepaintHandler(inHandler); });
}

void ADrawable::SetReferenceBounds(juce::Rectangle<float> inBounds)
{
    IDrawable::SetReferenceBounds(inBounds);
    // Asked after the base has taken the new reference, since the parts are to be placed by this
    // drawable's resulting bounds and not by the reference it was given.
    const juce::Rectangle<float> bounds = GetBounds();
    // Kept for the parts that do not exist yet; SetUpPart and ReadPart hand it to them.
    mPartsReference = bounds;
    ForEachPart([bounds](IDrawable& ioPart) { ioPart.SetReferenceBounds(bounds); });
}

// The drawable's bounds become the reference bounds of its parts, so a part is laid out against
// the drawable and not against what surrounds it.
void ADrawable::SetBounds(juce::Rectangle<float> inBounds)
{
    IDrawable::SetBounds(inBounds);
    mPartsReference = inBounds;
    ForEachPart([inBounds](IDrawable& ioPart) { ioPart.SetReferenceBounds(inBounds); });
}

// The part itself is reported, through the handler it holds. Without a handler the change goes
// unreported.
void ADrawable::NotifyPartChanged(IDrawable& inPart)
{
    if (RepaintHandler* handler = inPart.GetRepaintHandler())
        handler->OnDrawableChanged(inPart);
}

// Raises a thickness between 0 and 0.1 to 0.1, so 0.05 gives 0.1 while 2 stays 2. A value of 0 or
// less is returned unchanged and still reads as no border.
float ADrawable::GetEffectiveBorderThickness() const
{
    const float thickness = std::as_const(*this).GetBorder().GetThickness();
    return thickness > 0.0f && thickness < kThinnestBorder ? kThinnestBorder : thickness;
}

// Tells whether stroking would leave a mark, which also decides how GetShapeWithin rounds its
// corners. There has to be a border part here or above, switched on, with at least one side and a
// thickness above 0, and a colour that is not fully transparent.
bool ADrawable::HasVisibleBorder() const
{
    const StrokeDrawable* border = FindPart(&ADrawable::mBorder);
    if (border == nullptr || !GetBorderOn() || GetBorderStyle() == 0 ||
        border->GetThickness() <= 0.0f)
        return false;
    const juce::Colour colour = border->GetColour();
    if (!border->GetGradientOn())
        return colour.getAlpha() != 0;
    // With a gradient, one stop that is not fully transparent is enough. Two transparent stops
    // hide the border even when its plain colour is opaque.
    const Gradient& gradient = border->GetGradient();
    for (const GradientStop& stop : gradient.mStops)
        if (juce::Colour(stop.mColour).getAlpha() != 0)
            return true;
    // A single transparent stop leaves the decision to the plain colour. A gradient without stops
    // counts as not visible.
    return gradient.mStops.size() == 1 && colour.getAlpha() != 0;
}

// Gives the outline to fill for inRect, or for the drawable's bounds without one. The border
// offset moves the outline inwards, whether or not the corners are rounded.
ShapeDescription ADrawable::GetShapeWithin(std::optional<juce::Rectangle<float>> inRect) const
{
    const juce::Rectangle<float> bounds = inRect ? *inRect : GetBounds();
    float radius = GetCornerSize();
    const int32_t mask = GetRoundedCorners();
    const float offset = GetBorderOffset();
    const juce::Rectangle<float> area = Inset(bounds, offset);
    // With no corner chosen or no radius the result is a plain rectangle, which can be filled
    // without a path.
    if (mask == 0 || radius <= 0.0f)
        return ShapeDescription::Rectangle(area);
    // A visible border widens the radius by its thickness less the offset. Corner size 8,
    // thickness 2 and offset 1 give 2 + 8 - 1 = 9; an offset of 12 would give -2 and is stopped at
    // 0. Without a visible border the corner size is used as it is.
    if (HasVisibleBorder())
        radius = std::max(GetEffectiveBorderThickness() + radius - offset, 0.0f);
    const Corners corners = CornersOf(mask);
    juce::Path path;
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius,
                             radius, corners.mTopLeft, corners.mTopRight, corners.mBottomLeft,
                             corners.mBottomRight);
    return PathShape(path, bounds);
}

// Gives the line along the middle of the border, so that a stroke centred on it ends at the
// bounds. All four sides make one closed outline; fewer are joined clockwise from the top, with a
// gap where a side is missing. A thickness passed in is used as given, without the lower limit of
// GetEffectiveBorderThickness.
ShapeDescription ADrawable::GetBorderPath(std::optional<juce::Rectangle<float>> inRect,
                                          std::optional<float> inThickness) const
{
    const juce::Rectangle<float> bounds = inRect ? *inRect : GetBounds();
    const float t = inThickness ? *inThickness : GetEffectiveBorderThickness();
    const float r = GetCornerSize();
    const int32_t m = GetRoundedCorners();
    const int32_t s = GetBorderStyle();

    // Half the thickness comes off each edge. Bounds of 100 by 40 at 0,0 with thickness 4 give
    // left and top 2, width 96, height 36, right 98 and bottom 38. A thickness above the size
    // brings width or height to 0 instead of turning it negative.
    const float half = t * 0.5f;
    const float left = bounds.getX() + half;
    const float top = bounds.getY() + half;
    const float width = std::max(bounds.getWidth() - t, 0.0f);
    const float height = std::max(bounds.getHeight() - t, 0.0f);
    const float right = left + width;
    const float bottom = top + height;

    juce::Path path;
    // The closed figures are used here so that the stroke joins at all four corners, which the
    // open path below does not do where the left side meets the top.
    if (s == kAllSides)
    {
        if (m == 0)
        {
            path.addRectangle(left, top, width, height);
        }
        else
        {
            const Corners c = CornersOf(m);
            path.addRoundedRectangle(left, top, width, height, r, r, c.mTopLeft, c.mTopRight,
                                     c.mBottomLeft, c.mBottomRight);
        }
        return PathShape(path, bounds);
    }

    // The radius is held to half the width and half the height, so two corners on one side cannot
    // overlap: radius 8 on a width of 10 becomes 5 across. The two directions are limited
    // separately and a corner can become elliptical.
    const float rx = std::min(r, width * 0.5f);
    const float ry = std::min(r, height * 0.5f);
    const float kx = rx * kCurveControl;
    const float ky = ry * kCurveControl;
    // A radius of 0 or less counts as square corners, which lets the sides below run right into
    // the corner instead of ending in an empty curve.
    const Corners rounded = m != 0 && r > 0.0f ? CornersOf(m) : Corners{false, false, false, false};
    const bool sideTop = (s & kSideTop) != 0;
    const bool sideRight = (s & kSideRight) != 0;
    const bool sideBottom = (s & kSideBottom) != 0;
    const bool sideLeft = (s & kSideLeft) != 0;
    bool previousDrawn = false;
    // Carries on from the side before when that one was drawn, and otherwise lifts the pen. The
    // sides must therefore be handled in the order top, right, bottom, left, with previousDrawn
    // updated after each.
    const auto start = [&](float inX, float inY) {
        if (!previousDrawn)
            path.startNewSubPath(inX, inY);
        else
            path.lineTo(inX, inY);
    };

    if (sideTop)
    {
        // A rounded corner leaves room for its curve. A square one starts at the middle of the
        // left stroke if that side is drawn, and otherwise half a thickness further out, at the
        // bounds, as no left stroke would cover that end. With thickness 4 at 0,0 that is 2 or 0.
        start(rounded.mTopLeft ? left + rx : (sideLeft ? left : left - half), top);
        if (rounded.mTopRight)
        {
            path.lineTo(right - rx, top);
            // The curve belongs to both sides, so it is drawn only when the right one follows.
            // Without it the top line ends where the curve would have begun.
            if (sideRight)
                path.cubicTo(right - kx, top, right, top + ky, right, top + ry);
        }
        else
        {
            path.lineTo(sideRight ? right : right + half, top);
        }
    }
    previousDrawn = sideTop;
    if (sideRight)
    {
        // After a top side with a rounded corner the pen is already at this point and the line
        // added has no length. After a missing top side this is where a new stretch begins.
        start(right, rounded.mTopRight ? top + ry : (sideTop ? top : top - half));
        path.lineTo(right, rounded.mBottomRight ? bottom - ry : (sideBottom ? bottom : bottom + half));
        if (rounded.mBottomRight && sideBottom)
            path.cubicTo(right, bottom - ky, right - kx, bottom, right - rx, bottom);
    }
    previousDrawn = sideRight;
    if (sideBottom)
    {
        start(rounded.mBottomRight ? right - rx : (sideRight ? right : right + half), bottom);
        path.lineTo(rounded.mBottomLeft ? left + rx : (sideLeft ? left : left - half), bottom);
        if (rounded.mBottomLeft && sideLeft)
            path.cubicTo(left + kx, bottom, left, bottom - ky, left, bottom - ry);
    }
    previousDrawn = sideBottom;
    if (sideLeft)
    {
        start(left, rounded.mBottomLeft ? bottom - ry : (sideBottom ? bottom : bottom + half));
        path.lineTo(left, rounded.mTopLeft ? top + ry : (sideTop ? top : top - half));
        // The top left curve comes last because the top side, drawn first, began beyond it. It
        // ends at the point where the top side started.
        if (rounded.mTopLeft && sideTop)
            path.cubicTo(left, top + ky, left + kx, top, left + rx, top);
    }
    return PathShape(path, bounds);
}

// Shrinks the drawable's shape by the border's thickness on each edge, to give the area the border
// leaves free. With the border off or 0 thick the shape is returned unchanged.
ShapeDescription ADrawable::GetShapeInsideBorder() const
{
    ShapeDescription shape = GetShape();
    if (!GetBorderOn() || std::as_const(*this).GetBorder().GetThickness() == 0.0f)
        return shape;
    const float t = GetEffectiveBorderThickness();
    if (shape.mKind != ShapeDescription::kPath)
    {
        shape.mRectangle = Inset(shape.mRectangle, t);
        return shape;
    }
    const juce::Rectangle<float> box = shape.mPath.getBounds();
    // The path is scaled down by twice the thickness and then moved by it. A box of 100 by 50 at
    // 0,0 with thickness 5 is scaled by 0.9 and 0.8 to 90 by 40 and moved to 5,5. Dividing by at
    // least 1 avoids a division by zero for a flat path.
    shape.mPath.applyTransform(
        juce::AffineTransform::scale(1.0f - 2.0f * t / std::max(box.getWidth(), 1.0f),
                                     1.0f - 2.0f * t / std::max(box.getHeight(), 1.0f))
            .translated(t, t));
    // The rectangle is taken anew from the changed path, so that the two fields describe the same
    // area.
    shape.mRectangle = shape.mPath.getBounds();
    return shape;
}

// The order is the stacking: text lies over the background, the border over the text, and the
// foreground covers them all.
void ADrawable::Draw(juce::Graphics& ioGraphics)
{
    DrawBackground(ioGraphics);
    DrawText(ioGraphics);
    DrawBorder(ioGraphics);
    DrawForeground(ioGraphics);
}

void ADrawable::DrawBackground(juce::Graphics& ioGraphics)
{
    // The fill follows the drawable's shape with its offset and corners, and the part supplies
    // what to fill it with.
    UsePart(&ADrawable::mBackground, [&](const FilledDrawable& inPart)
            { inPart.FillShape(ioGraphics, GetShape()); });
}

void ADrawable::DrawText(juce::Graphics& ioGraphics)
{
    if (!GetTextDisplay())
        return;
    UsePart(&ADrawable::mText,
            [&](TextDrawable& ioPart)
            {
                if (ioPart.IsInvisible())
                    return;
                const juce::Rectangle<float> bounds = GetBounds();
                // The text part draws as if the drawable's top left were 0,0. A drawable that is
                // already there needs no shift, which saves storing and restoring the graphics
                // state.
                if (bounds.getX() == 0.0f && bounds.getY() == 0.0f)
                {
                    ioPart.Draw(ioGraphics);
                    return;
                }
                // Restores the state when the function is left, so the shift does not carry over
                // to the border and foreground drawn next.
                juce::Graphics::ScopedSaveState state(ioGraphics);
                ioGraphics.addTransform(
                    juce::AffineTransform::translation(bounds.getX(), bounds.getY()));
                ioPart.Draw(ioGraphics);
            });
}

// The visibility test comes first, so no path is worked out for a border that would leave no mark.
void ADrawable::DrawBorder(juce::Graphics& ioGraphics)
{
    if (!HasVisibleBorder())
        return;
    UsePart(&ADrawable::mBorder, [&](const StrokeDrawable& inPart)
            { inPart.StrokeShape(ioGraphics, GetBorderPath()); });
}

void ADrawable::DrawForeground(juce::Graphics& ioGraphics)
{
    UsePart(&ADrawable::mForeground, [&](const FilledDrawable& inPart)
            { inPart.FillShape(ioGraphics, GetShape()); });
}

// Fills the drawable's shape with one given colour, without looking at the background part. A
// fully transparent colour draws nothing.
void ADrawable::FillShapeWithColour(juce::Graphics& ioGraphics, juce::Colour inColour) const
{
    if (inColour.getAlpha() == 0)
        return;
    const ShapeDescription shape = GetShape();
    juce::Graphics::ScopedSaveState state(ioGraphics);
    ioGraphics.setColour(inColour);
    // A plain rectangle is filled directly. Other shapes go through a path, and that is skipped
    // when the path is empty or the clip leaves nothing to paint on.
    if (shape.mKind == ShapeDescription::kRectangle)
    {
        ioGraphics.fillRect(shape.mRectangle);
        return;
    }
    const juce::Path path = shape.ToPath();
    if (!ioGraphics.isClipEmpty() && !path.isEmpty())
        ioGraphics.fillPath(path);
}

// Strokes the border's sides and corners with the colour and thickness given. HasVisibleBorder is
// not asked, so this draws even when the drawable's own border is switched off.
void ADrawable::DrawBorderWith(juce::Graphics& ioGraphics, juce::Colour inColour,
                               float inThickness, juce::Rectangle<float> inRect)
{
    // A rectangle without width or height stands for the drawable's own bounds.
    const bool useRect = inRect.getWidth() > 0.0f && inRect.getHeight() > 0.0f;
    const ShapeDescription path =
        GetBorderPath(useRect ? std::optional(inRect) : std::nullopt, inThickness);
    StrokeDrawable stroke;
    // The nearest border part serves as parent, so what is not set here can still come from it. It
    // is null when the chain has no border.
    stroke.SetParentDrawable(const_cast<StrokeDrawable*>(FindPart(&ADrawable::mBorder)));
    stroke.SetColour(inColour);
    stroke.SetThickness(inThickness);
    stroke.StrokeShape(ioGraphics, path);
}

// Returns early when this drawable's own text is already the same, leaving the part untouched. A
// text that equals just the inherited one is still stored here, and the part is made for it.
void ADrawable::SetText(std::string_view inText)
{
    const std::string* own = mText != nullptr ? mText->GetOwnText() : nullptr;
    if (own != nullptr && *own == inText)
        return;
    GetTextDrawable().SetText(inText);
}

const std::string& ADrawable::GetText() const { return GetTextDrawable().GetText(); }

void ADrawable::SetTextColour(juce::uint32 inColour)
{
    GetTextDrawable().SetTextColour(juce::Colour(inColour));
}

// With inApplySize false the font is taken but the text's size stays, which lets the font and the
// font size rows set one thing each. With true the size comes from the font's height in points.
void ADrawable::SetFont(const juce::Font& inFont, bool inApplySize)
{
    TextDrawable& text = GetTextDrawable();
    text.SetBaseFont(inFont);
    if (inApplySize)
        text.SetFontSize(inFont.getHeightInPoints());
}

// Reads a set of sides as a number or as letters. The number 1 means all sides and other numbers
// mean none, so "3" gives 0. Letters are added up in either case, so "TL" gives top and left, and
// a repeated letter changes nothing. Empty text, too many letters or an unknown letter throws
// CException.
int32_t ADrawable::GetSidesFromAttribute(const std::string& inText,
                                         const std::string& inDrawableName, size_t inMaxLetters)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    // Base 0 takes decimal, octal and 0x hexadecimal numbers. Text such as "b" or "a" is not read
    // as hexadecimal without the 0x, so it still reaches the letters below.
    const long value = std::strtol(begin, &end, 0);
    // The number only has to start the text; what follows it is not looked at. inMaxLetters does
    // not apply here.
    if (end != begin)
        return value == 1 ? kAllSides : 0;
    const std::string quoted = ": \"" + inText + "\".";
    if (inText.empty() || inText.size() > inMaxLetters)
        throw CException("Bad corner flag for drawable " + inDrawableName + quoted, kSidesSource,
                         __LINE__);
    int32_t sides = 0;
    for (const char c : inText)
    {
        // The cast is needed because std::tolower is undefined for the negative values a plain
        // char can have.
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'a':
            sides |= kAllSides;
            break;
        case 't':
            sides |= kSideTop;
            break;
        case 'b':
            sides |= kSideBottom;
            break;
        case 'l':
            sides |= kSideLeft;
            break;
        case 'r':
            sides |= kSideRight;
            break;
        default:
            throw CException(std::string("Unknown Corner flag '") + c + "' for drawable " +
                                 inDrawableName + quoted,
                             kSidesSource, __LINE__);
        }
    }
    return sides;
}

// Reads the look from an element and its style under inPrefix, going from the parts to the
// drawable's own rows and bounds. A part is made only where attributes for it are present;
// otherwise it stays unset and goes on being inherited.
void ADrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                            const BasicShared& inShared, const std::string& inPrefix,
                            bool inReadBounds)
{
    const DrawableRowSource source(inNode, inStyleNode, inShared, inPrefix, GetName());
    if (source.HasPrefix(Names::kBackgroundPrefix))
        GetBackground().InitFromXML(inNode, inStyleNode, inShared,
                                source.Name(Names::kBackgroundPrefix), false);
    // Offset and style share the border's prefix but are stored in the drawable itself, so they
    // alone do not make a border part.
    if (HasPartAttribute(source, Names::kBorderPrefix,
                         {Names::kBorderOffsetAttributeName, Names::kBorderStyleAttributeName}))
        GetBorder().InitFromXML(inNode, inStyleNode, inShared, source.Name(Names::kBorderPrefix),
                            false);
    // The text part is given inPrefix unchanged, as its attributes have no part prefix of their
    // own, and unlike the other parts it reads bounds of its own. The text display switch alone
    // does not make it.
    if (HasPartAttribute(source, Names::kTextAttributeName, {Names::kTextDisplayAttributeName}))
        GetTextDrawable().InitFromXML(inNode, inStyleNode, inShared, inPrefix, true);
    if (source.HasPrefix(Names::kForegroundPrefix))
        GetForeground().InitFromXML(inNode, inStyleNode, inShared,
                                source.Name(Names::kForegroundPrefix), false);

    // Runs after the parts, because the thickness row has to see the border's thickness just read
    // before it can switch the border on.
    DeclarativeUI::ApplyDrawableRows(StateRows(), source, *this);
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix);
    // The font and gradient rows hold for the normal look only.
    if (inPrefix.empty())
        DeclarativeUI::ApplyDrawableRows(TopRows(), source, *this);
}
} // namespace Talvesk::JuceTalveskLib
