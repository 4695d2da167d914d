/*
 * Shows a popup of modulation knobs for its current owner: an amount knob per route and, where the
 * route has one, a side-chain knob under it. SourceEditorBase gets the owner's routes from
 * GetRoutes, caches them with their colours in mDisplayed, has SourceEditorLayout::Compute size
 * the popup, and binds knob i to route i. The hover and timer handlers index that cache, so it has
 * to be refreshed before knobs are placed. Two concrete classes map routes to parameters: one uses
 * a cell per source and destination, the other a limited number of slots per destination holding a
 * source choice and an amount. In both, a route exists only while its normalised amount differs
 * from 0.5.
 */
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"
#include "jucetalvesklib/src/widgets/modulation/SidechainDropZone.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kAttributesWhere = "Talvesk::JuceTalveskLib::SourceEditorAttributes::SourceEditorAttributes";
// The centre of a normalised bipolar amount. It is compared exactly, so 0.5 itself means "no
// route", while 0.501 still counts as one; removing a route means writing this very value.
constexpr float kSourceEditorNoModulation = 0.5f;
constexpr float kCreatedSidechainAmount = 0.75f;
// 51 of 255, so a dimmed knob keeps 20 % opacity.
constexpr juce::uint8 kDimmedAlpha = 51;
// Shared by the three hover timers below, so a pointer that merely crosses a knob or the popup
// does not trigger the delayed reactions.
constexpr int32_t kHoverMs = 100;

// Truncates toward zero rather than rounding: a margin of 15 at zoom 1.25 is 18.75 and becomes 18.
// Sizes are scaled one by one and the layout then works in whole pixels, which keeps the cells on
// a regular pitch.
int32_t Zoomed(float inZoom, int32_t inValue)
{
    return static_cast<int32_t>(inZoom * static_cast<float>(inValue));
}

// Builds the description the parameter list is constructed from. The ids are positional, so their
// order has to follow that of inRoles.
UI::ParamRoleDescription Titled(UI::ParametersAttributes& ioParams, const std::vector<std::string>& inRoles)
{
    UI::ParamRoleDescription description;
    description.mRoleNames = inRoles;
    description.mIds = ioParams.mIds;
    description.mTitles = ioParams.mTitles;
    // A widget that declares a single id instead of a list gets a one-entry list, titled with the
    // first role. An id of -1 means unbound and leaves the list empty.
    if (description.mIds.empty() && ioParams.mId != -1)
    {
        description.mIds.push_back(ioParams.mId);
        description.mTitles.push_back(inRoles.front());
    }
    // Cuts surplus titles so that there are never more titles than ids; missing titles are not
    // filled in.
    description.mTitles.resize(std::min(description.mTitles.size(), description.mIds.size()));
    description.mGenerator = ioParams.mGenerator;
    return description;
}

// The editor reads its ids by index (kFirstAmount, kCurrentDest, kGetter and so on), so entries
// here cannot be reordered or removed without changing those indices too. The last one is a
// scratch entry that Read and Write rebind to whichever cell they need.
const std::vector<std::string>& MatrixRoles()
{
    static const std::vector<std::string> sRoles = {
        "first-amount",    "first-activated", "first-sidechain", "first-sidechain-amount",
        "first-sidechain-activated", "current-mod-src", "current-mod-dest", "__param_getter__"};
    return sRoles;
}
} // namespace

// ---- layout ----------------------------------------------------------------------------------

SourceEditorLayout SourceEditorLayout::Compute(const Input& inInput)
{
    // Pure arithmetic on inInput, with no component touched. With nothing to show it returns the
    // default layout, whose mCells is empty.
    SourceEditorLayout layout;
    const int32_t n = inInput.mCells;
    // The grid divides by this value, so it is kept at 1 or more even if the caller passes zero.
    const int32_t p = std::max(inInput.mPerRow, 1);
    const int32_t k = inInput.mKnob;
    const int32_t s = inInput.mSpace;
    const int32_t m = inInput.mMargin;
    const int32_t b = inInput.mBgMargin;
    if (n <= 0)
        return layout;
    // A single short row shrinks the popup to its own width: 3 cells with 4 per row give 3
    // columns. The row count is n / p rounded up, so 5 cells with 4 per row give 2 rows.
    layout.mColumns = std::min(p, n);
    layout.mRows = (n - 1) / p + 1;
    // There is a space on both sides of every column, hence one more space than columns. Four
    // knobs of 60 with no space and a margin of 10 give 4 * 60 + 0 + 2 * 10 = 260.
    const int32_t width = layout.mColumns * k + (layout.mColumns + 1) * s + 2 * m;
    int32_t strips = 0;
    std::vector<int32_t> stripsAbove(static_cast<size_t>(layout.mRows), 0);
    for (int32_t r = 0; r < layout.mRows; ++r)
    {
        // Counts the side-chain strips that push row r down. Normally only the rows above it that
        // hold a side-chain count; if rows 0 and 2 have one, rows 0 to 3 get 0, 1, 1 and 2. When a
        // strip is reserved above every row, the count is simply r, so rows keep their place
        // whether or not a side-chain appears.
        stripsAbove[static_cast<size_t>(r)] = inInput.mStripAboveEveryRow ? r : strips;
        if (static_cast<size_t>(r) < inInput.mRowHasSidechain.size() && inInput.mRowHasSidechain[static_cast<size_t>(r)])
            ++strips;
    }
    // Replaces the counted strips in the height only. The last row then has room below it for a
    // drop zone even when none of its routes has a side-chain.
    if (inInput.mStripUnderEveryRow)
        strips = layout.mRows;
    const int32_t height = layout.mRows * k + (layout.mRows + 1) * s + strips * inInput.mSidechainKnob + 2 * m;

    const juce::Rectangle<int>& owner = inInput.mOwner;
    // Centres the background, not just the popup's corner, on the owner. For an owner at x 300
    // that is 40 wide, a width of 260 and a background margin of 15, this is 300 - 110 - 15 = 175,
    // so the background runs from 190 to 450 around the owner's centre at 320.
    int32_t x = owner.getX() - (width - owner.getWidth()) / 2 - b;
    // Pushed back inside the parent: the left edge is tested first, then the right edge limits x
    // by the full popup width, both background margins included.
    x = x < 0 ? 0 : std::min(x, inInput.mParentWidth - (width + 2 * b));
    // Below the owner by default. Taking off the margin and one more pixel makes the background
    // overlap the owner's last pixel row, so the pointer can move from one to the other without
    // crossing a gap.
    int32_t y = owner.getBottom() - b - 1;
    // Not enough room below, so the popup goes above the owner, its bottom edge overlapping the
    // owner's top by one pixel.
    if (owner.getBottom() - b + height + 2 * b > inInput.mParentHeight)
        y = owner.getY() - (height + 2 * b) + 1;
    layout.mPopup = {x, y, width + 2 * b, height + 2 * b};
    // Given in popup coordinates, whereas mPopup is in the parent's.
    layout.mBackground = {b, b, width, height};

    // Cells are measured from the background's corner, which is why the background margin does not
    // appear here.
    const auto cellX = [&](int32_t inColumn) { return m + s + inColumn * (k + s); };
    const auto rowY = [&](int32_t inRow) {
        return m + s + inRow * (k + s) + stripsAbove[static_cast<size_t>(inRow)] * inInput.mSidechainKnob;
    };
    // Cells in an incomplete last row. A lone short row counts as complete, because the column
    // count was already reduced to fit it.
    const int32_t rem = n < p ? 0 : n % p;
    for (int32_t i = 0; i < n - rem; ++i)
        layout.mCells.emplace_back(cellX(i % p), rowY(i / p));
    // A last row that is not full is centred: half a pitch to the left when the gap is odd.
    const int32_t first = (p - rem + 1) / 2;
    // Worked with 4 per row: 6 cells leave 2, which start at column 1 without a shift and fill
    // columns 1 and 2. 5 cells leave 1, which starts at column 2 and moves back half a pitch, to
    // the middle of the row.
    const int32_t shift = (rem + p) % 2 != 0 ? (k + s) / 2 : 0;
    for (int32_t i = 0; i < rem; ++i)
        layout.mCells.emplace_back(cellX(first + i) - shift, rowY((n - rem) / p));
    return layout;
}

// ---- base ------------------------------------------------------------------------------------

SourceEditorAttributes SourceEditorBase::ReadAttributes(const Node& inNode, UI::SShared& ioShared, uint32_t inNbSrc)
{
    // Values come from the node or its style, with the defaults given here when both are silent. A
    // wrong count or index throws, so the per-source lists of colours and bipolar flags can be
    // relied on to have inNbSrc entries.
    const Node* style = ioShared.GetStyleNode(&inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const DrawableXml::Reader read(&inNode, style, ioShared);
    SourceEditorAttributes attributes;
    attributes.mKnobSize = read.Int("knob-size", kMax).value_or(60);
    attributes.mSidechainKnobSize = read.Int("sidechain-knob-size", kMax).value_or(30);
    attributes.mSpaceBetweenKnobs = read.Int("space-between-knobs", kMax).value_or(0);
    attributes.mMaxKnobPerRow = read.Int("max-knob-per-row", 255).value_or(4);
    // The grid divides by the cells per row.
    if (attributes.mMaxKnobPerRow < 1)
        throw CException("[SourceEditorBase] max-knob-per-row must be at least 1", kAttributesWhere, __LINE__);
    attributes.mBgMargin = read.Int("bg-margin", kMax).value_or(15);
    attributes.mMargin = read.Int("margin", kMax).value_or(10);
    attributes.mSrcColors = UI::GetColourListAttribute("src-colors", &inNode, style, ioShared, ",");
    if (attributes.mSrcColors.size() != inNbSrc)
        throw CException("[SourceEditorBase] must define a color for each source through the attribute src-colors",
                         kAttributesWhere, __LINE__);
    attributes.mSrcTooltips = ioShared.GetStringListAttribute("src-tooltips", &inNode, style, ",");
    // Unlike the colours, tooltips may be left out altogether. An empty list later means that no
    // help text is set on the knobs.
    if (!attributes.mSrcTooltips.empty() && attributes.mSrcTooltips.size() != inNbSrc)
        throw CException("[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source",
                         kAttributesWhere, __LINE__);
    const std::vector<std::string> displayed = ioShared.GetStringListAttribute("src-displayed", &inNode, style, ",");
    // Without an explicit list, all sources are shown in index order. A given list also sets the
    // order, since the matrix variant walks mSrcDisplayed to build its routes.
    if (displayed.empty())
        for (uint32_t i = 0; i < inNbSrc; ++i)
            attributes.mSrcDisplayed.push_back(static_cast<uint8_t>(i));
    for (const std::string& item : displayed)
        attributes.mSrcDisplayed.push_back(
            static_cast<uint8_t>(static_cast<int32_t>(ArithmeticExpression::Evaluate(item, variables))));
    // The attribute lists zero-based indices, not flags: with 4 sources, "0,2" gives true, false,
    // true, false. Items are expressions and may use the shared constants.
    attributes.mSrcBipolar.assign(inNbSrc, false);
    for (const std::string& item : ioShared.GetStringListAttribute("src-bipolar", &inNode, style, ","))
    {
        const auto index = static_cast<int64_t>(ArithmeticExpression::Evaluate(item, variables));
        if (index < 0 || index >= static_cast<int64_t>(inNbSrc))
            throw CException("[SourceEditorBase] source index " + std::to_string(index) + " out of range",
                             kAttributesWhere, __LINE__);
        attributes.mSrcBipolar[static_cast<size_t>(index)] = true;
    }
    if (const auto* zone = read.Find("sidechain-zone-bg-color"))
        attributes.mSidechainZoneColour = AColour::GetColourFromAttribute(zone, ioShared);
    return attributes;
}

// Exposes the signals and slots by name, so those strings are part of the interface to whatever
// connects to them. The slots ignore a source index outside their list instead of throwing,
// because they are called at run time.
SourceEditorBase::SourceEditorBase(const ModulationEditorAttributes& inCounts, SourceEditorAttributes inAttributes,
                                   const std::string& inName, IClock& inClock)
    : IModulationEditor(inCounts, inName, inClock), SourceEditorAttributes(std::move(inAttributes)),
      ISmartComponentListener(inName + "_Listener")
{
    RegisterSignal<void(int, int)>("SrcIsEdited", &mSrcIsEdited);
    RegisterSignal<void(int, int)>("SrcAssignedToCurrentDst", &mSrcAssigned);
    RegisterSignal<void(int)>("OneAmountIsHovered", &mOneAmountIsHovered);
    RegisterSignal<void(int, int)>("EditedModAmountId", &mEditedModAmountId);
    RegisterSignal<void(int, int)>("EditedModAmountDestId", &mEditedModAmountDestId);
    RegisterSignal<void(int)>("EditedModAmountSrc", &mEditedModAmountSrc);
    // Changes the stored flag only. Destinations pick it up the next time a route is shown on
    // them.
    RegisterSlot<void(int, int)>("SetSrcIsBipolar", [this](int inSource, int inOn) {
        if (inSource >= 0 && static_cast<size_t>(inSource) < mSrcBipolar.size())
            mSrcBipolar[static_cast<size_t>(inSource)] = inOn != 0;
    });
    // A new colour reaches the knobs at the next RefreshRoutes, since mDisplayed holds copies of
    // the colours.
    RegisterSlot<void(const std::string&, int)>("SetSrcColor", [this](const std::string& inText, int inSource) {
        if (inSource >= 0 && static_cast<size_t>(inSource) < mSrcColors.size())
        {
            // At run time the build's constants are gone: literals and the colour table only.
            static const BasicShared sNoConstants;
            mSrcColors[static_cast<size_t>(inSource)] = AColour::EvaluateColour(inText, sNoConstants);
        }
    });
    // Has no effect if src-tooltips was not declared, because the list is then empty and every
    // index falls outside it.
    RegisterSlot<void(const std::string&, int)>("SetSrcTooltip", [this](const std::string& inText, int inSource) {
        if (inSource >= 0 && static_cast<size_t>(inSource) < mSrcTooltips.size())
            mSrcTooltips[static_cast<size_t>(inSource)] = inText;
    });
}

SourceEditorBase::~SourceEditorBase() = default;

// Collects the children by name once they exist. The lists are only appended to, so this is meant
// to run once per editor.
void SourceEditorBase::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // Without a background child, the margin around it is dropped and the popup is exactly as
    // large as the grid.
    mBackground = GetChild(name + " Background", true);
    if (mBackground == nullptr)
        mBgMargin = 0;
    else
    {
        const float thickness = mBackground->GetBorderOn() ? std::as_const(*mBackground).GetBorder().GetThickness() : 0.0f;
        // Thin but present borders are raised to 0.1. Border and corner are remembered at zoom 1,
        // because ShowForOwner multiplies them by the zoom on each layout; reading them back from
        // the component would compound the factor.
        mBackgroundBorder = thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
        mBackgroundCorner = mBackground->GetCornerSize();
    }
    // Child names count from 1, while the lists built here count from 0: "Amount 1" lands at index
    // 0 if it qualifies.
    for (uint32_t j = 1; j <= mSrcLimit; ++j)
    {
        UI::SmartComponent* knob = GetChild(name + " Amount " + std::to_string(j), true);
        // A child that is not IViewControlled is skipped, since PlaceCell casts the knobs by
        // reference and would throw on it.
        if (knob != nullptr && dynamic_cast<UI::IViewControlled*>(knob) != nullptr)
        {
            mAmountKnobs.push_back(knob);
            knob->AddListener(this);
        }
        UI::SmartComponent* sidechain = GetChild(name + " Sidechain " + std::to_string(j), true);
        if (sidechain != nullptr && dynamic_cast<UI::IViewControlled*>(sidechain) != nullptr)
        {
            mSidechainKnobs.push_back(sidechain);
            sidechain->AddListener(this);
            // One zone is made per side-chain knob, so mDropZones and mSidechainKnobs have the
            // same length and order.
            auto* zone = new SidechainDropZone(*this, j);
            zone->SetRenderContext(GetRenderContext());
            const float zoom = GetZoom();
            zone->setSize(Zoomed(zoom, mKnobSize), Zoomed(zoom, mKnobSize + mSidechainKnobSize));
            // The zones share the background's coordinate system if there is one, which is the
            // system the layout's cells are given in.
            UI::SmartComponent& holder = mBackground != nullptr ? *mBackground : *this;
            // Hidden until a layout places it: a zone left where it was made would cover a cell.
            holder.addChildComponent(zone);
            holder.AddChild(zone);
            mDropZones.push_back(zone);
        }
        if (UI::SmartComponent* placeholder = GetChild(name + " Fixed Modulation Placeholder " + std::to_string(j), true))
            mPlaceholders.push_back(placeholder);
    }
}

// Answers from the cached routes, not from the parameters, so it is only as recent as the last
// RefreshRoutes.
bool SourceEditorBase::IsSourceUnused(uint8_t inSource) const
{
    return std::none_of(mDisplayed.begin(), mDisplayed.end(),
                        [&](const DisplayedRoute& inRoute) { return inRoute.mRoute.mSource == inSource; });
}

// Rebuilds the cache from the parameters for the current owner. References and indices into
// mDisplayed do not survive this call.
void SourceEditorBase::RefreshRoutes()
{
    mDisplayed.clear();
    for (const SourceRoute& route : GetRoutes(static_cast<uint32_t>(GetOwnerIndex())))
    {
        // Opaque blue is the fallback for a source that has no entry in mSrcColors.
        DisplayedRoute shown{route, juce::Colour(0xff0000ffu), juce::Colour(0xff0000ffu)};
        if (route.mSource < mSrcColors.size())
            shown.mColour = mSrcColors[route.mSource];
        if (route.mSidechain && route.mSidechain->mSource < mSrcColors.size())
            shown.mSidechainColour = mSrcColors[route.mSidechain->mSource];
        mDisplayed.push_back(shown);
    }
}

// Several widgets may register under the same destination index and are then updated together.
// Only the pointers are kept, so a registered widget has to outlive the calls that show or clear
// routes.
void SourceEditorBase::RegisterDestination(uint32_t inDest, ModulationDragDest& ioDest)
{
    mDestinations[inDest].push_back(&ioDest);
}

void SourceEditorBase::ShowRouteOnDestinations(uint32_t inDest, uint8_t inSource, int32_t inAmountId)
{
    const auto found = mDestinations.find(inDest);
    if (found == mDestinations.end())
        return;
    const juce::Colour colour = inSource < mSrcColors.size() ? mSrcColors[inSource] : juce::Colour(0xff0000ffu);
    const bool bipolar = inSource < mSrcBipolar.size() && mSrcBipolar[inSource];
    for (ModulationDragDest* dest : found->second)
        dest->ShowModulation(inAmountId, inAmountId, colour, bipolar);
}

void SourceEditorBase::ClearRouteOnDestinations(uint32_t inDest)
{
    if (const auto found = mDestinations.find(inDest); found != mDestinations.end())
        for (ModulationDragDest* dest : found->second)
            dest->ClearModulation();
}

// Dimming replaces the alpha instead of scaling it, so a colour that is already translucent also
// ends at 51.
void SourceEditorBase::ColourKnob(bool inFull, juce::Colour inColour, UI::SmartComponent& ioKnob)
{
    const juce::Colour colour = inFull ? inColour : inColour.withAlpha(kDimmedAlpha);
    ioKnob.GetForeground().SetColour(colour);
    ioKnob.SetBorderColour(colour);
    ioKnob.repaint();
}

void SourceEditorBase::PlaceDropZone(const DisplayedRoute& inRoute, SidechainDropZone& ioZone, juce::Point<int> inAt,
                                     const Metrics& inMetrics)
{
    // Sized first: becoming visible places the inner circle by the zone's size.
    ioZone.setBounds(inAt.x, inAt.y, inMetrics.mKnob, inMetrics.mKnob + inMetrics.mSidechainKnob);
    // A zone appears only during a drag, and only on a route that has no side-chain yet; otherwise
    // this call hides it.
    const bool shown = mDragInProgress && !inRoute.mRoute.mSidechain;
    ioZone.setVisible(shown);
    ioZone.GetInnerZone().setVisible(shown);
    // The route's own source, which tells the zone whose side-chain to create. The border below
    // uses the colour of mZoneColourSource instead.
    ioZone.SetSource(inRoute.mRoute.mSource);
    if (!mSrcColors.empty() && mZoneColourSource < mSrcColors.size())
        ioZone.GetInnerZone().SetBorderColour(mSrcColors[mZoneColourSource]);
    ioZone.repaint();
}

// Binds and places the knob, side-chain knob and drop zone of one route. The same index is used
// for mDisplayed and mAmountKnobs, so it must be below both sizes; callers ensure this by taking
// the smaller one.
void SourceEditorBase::PlaceCell(size_t inIndex, juce::Point<int> inAt, const Metrics& inMetrics)
{
    UI::SmartComponent& knob = *mAmountKnobs[inIndex];
    const DisplayedRoute& route = mDisplayed[inIndex];
    const bool edited = mEditedAmountId && *mEditedAmountId == route.mRoute.mAmountId;
    // The amount being edited gets no zone. While a drag is inside the popup, ShowStableLayout
    // places the zones itself, as their index may then differ from the knob's.
    if (IsSidechainSetComplete() && !mDragInsidePopup && !edited)
        PlaceDropZone(route, *mDropZones[inIndex], inAt, inMetrics);
    knob.setBounds(inAt.x, inAt.y, inMetrics.mKnob, inMetrics.mKnob);
    auto& binding = dynamic_cast<UI::IViewControlled&>(knob);
    // The id must be set before the update, or the knob would show its previous parameter.
    // ShowStableLayout also compares this id with the routes to find out which one has gone.
    binding.SetParamIdAtIdx(0, route.mRoute.mAmountId);
    binding.UpdateViewFromModel(route.mRoute.mAmountId);
    knob.setVisible(true);
    if (!mSrcTooltips.empty())
        knob.setHelpText(GetSourceTooltip(route.mRoute.mSource) + ": @");
    const uint32_t dest = static_cast<uint32_t>(GetOwnerIndex());
    // While one amount is edited, the others are dimmed: with amount 12 edited, a route on amount
    // 15 is drawn at 20 %. A deactivated route is dimmed in any case.
    const bool full = IsRouteActivated(route.mRoute.mSource, dest) && (!mEditedAmountId || edited);
    ColourKnob(full, route.mColour, knob);

    if (inIndex >= mSidechainKnobs.size())
        return;
    UI::SmartComponent& sidechain = *mSidechainKnobs[inIndex];
    if (!route.mRoute.mSidechain)
    {
        // Knobs are reused for different routes, so one left visible by the previous route has to
        // be hidden here.
        sidechain.setVisible(false);
        return;
    }
    // Centred under the amount knob.
    sidechain.setBounds(inAt.x + (inMetrics.mKnob - inMetrics.mSidechainKnob) / 2, inAt.y + inMetrics.mKnob,
                        inMetrics.mSidechainKnob, inMetrics.mSidechainKnob);
    auto& sidechainBinding = dynamic_cast<UI::IViewControlled&>(sidechain);
    sidechainBinding.SetParamIdAtIdx(0, route.mRoute.mSidechain->mAmountId);
    sidechainBinding.UpdateViewFromModel(route.mRoute.mSidechain->mAmountId);
    sidechain.setVisible(true);
    // Dimmed whenever its route is, and also when only the side-chain is deactivated.
    ColourKnob(full && IsSidechainActivated(route.mRoute.mSource, dest), route.mSidechainColour, sidechain);
    if (!mSrcTooltips.empty())
        sidechain.setHelpText(GetSourceTooltip(route.mRoute.mSidechain->mSource) + " SC: @");
}

// Updates the knobs without moving the popup, so that nothing slides away under the pointer during
// a drag. Say knobs 0 to 3 show amounts 10, 11, 12 and 13, and 11 is removed: the gap is 1, knob 1
// takes amount 12 at cell 2, knob 2 takes 13 at cell 3, and knob 3 is hidden. On the next call all
// ids match, so the knobs stay where they are.
void SourceEditorBase::ShowStableLayout(size_t inRoutes, const Metrics& inMetrics)
{
    // The first knob bound elsewhere stands where the removed route was: its cell stays empty.
    size_t gap = inRoutes;
    for (size_t j = 0; j < inRoutes; ++j)
        if (dynamic_cast<UI::IViewControlled&>(*mAmountKnobs[j]).GetParamIdFromIdx(static_cast<size_t>(0)) !=
            mDisplayed[j].mRoute.mAmountId)
        {
            gap = j;
            break;
        }
    if (gap < inRoutes)
    {
        mAmountKnobs[gap]->setVisible(false);
        mDropZones[gap]->setVisible(false);
    }
    // One knob too many remains after a removal; it is the one just past the routes in use.
    if (inRoutes < mDropZones.size())
    {
        mAmountKnobs[inRoutes]->setVisible(false);
        mDropZones[inRoutes]->setVisible(false);
    }
    // Taken before the loop below, which moves the knobs: each one may need the position its
    // successor had.
    std::vector<juce::Point<int>> positions;
    for (const UI::SmartComponent* knob : mAmountKnobs)
        positions.push_back(knob->getPosition());
    for (size_t j = 0; j < inRoutes; ++j)
    {
        // Routes before the gap keep their cell, later ones use the next. k is the cell and also
        // the zone's index, while j is the route and the knob.
        const size_t k = j < gap ? j : j + 1;
        const juce::Point<int> at = k < positions.size() ? positions[k] : positions.back();
        PlaceCell(j, at, inMetrics);
        const DisplayedRoute& route = mDisplayed[j];
        const bool hasSidechain = route.mRoute.mSidechain.has_value();
        // These colours override those PlaceCell has just set. During the drag, full colour marks
        // the routes that can still take a side-chain, and the others are dimmed.
        bool full = !hasSidechain;
        if (mCreatedSidechainId && hasSidechain && route.mRoute.mSidechain->mAmountId == *mCreatedSidechainId)
        {
            full = false;
            if (k < mDropZones.size())
                PlaceDropZone(route, *mDropZones[k], at, inMetrics);
        }
        else if (!hasSidechain && k < mDropZones.size())
            PlaceDropZone(route, *mDropZones[k], at, inMetrics);
        ColourKnob(full, route.mColour, *mAmountKnobs[j]);
        if (j < mSidechainKnobs.size())
            ColourKnob(full, route.mSidechainColour, *mSidechainKnobs[j]);
    }
}

// The main refresh: rereads the routes, chooses between the stable and the full layout, places
// everything and shows the popup. With nothing to show it hides the popup instead, and while
// mSuppressed is set it does nothing.
void SourceEditorBase::ShowForOwner()
{
    std::vector<UI::SmartComponent*> placeholders;
    for (UI::SmartComponent* placeholder : mPlaceholders)
        if (placeholder->GetRequestedVisible())
            placeholders.push_back(placeholder);
    if ((mAmountKnobs.empty() && placeholders.empty()) || mSuppressed)
        return;
    RefreshRoutes();
    if (mDisplayed.empty() && placeholders.empty())
    {
        if (isVisible())
            Hide();
        return;
    }
    // Routes beyond the number of amount knobs are not displayed.
    const size_t routes = std::min(mDisplayed.size(), mAmountKnobs.size());
    const float zoom = GetZoom();
    const Metrics metrics{Zoomed(zoom, mKnobSize), Zoomed(zoom, mSidechainKnobSize)};
    const bool complete = IsSidechainSetComplete();
    // True when the only route is the one being edited, or when there are neither routes nor an
    // edited amount. No other knob has a position worth keeping then, so the full layout is used
    // even during a drag.
    const bool singleEdit = (routes == 1 && mEditedAmountId) || (routes == 0 && !mEditedAmountId);
    if (mDragInsidePopup && complete && !singleEdit)
    {
        ShowStableLayout(routes, metrics);
        Show();
        return;
    }

    SourceEditorLayout::Input input;
    // Placeholders take the cells after the routes: 3 routes and 2 placeholders make 5 cells, with
    // the placeholders in cells 3 and 4.
    input.mCells = static_cast<int32_t>(routes + placeholders.size());
    input.mPerRow = mMaxKnobPerRow;
    input.mKnob = metrics.mKnob;
    input.mSidechainKnob = metrics.mSidechainKnob;
    input.mSpace = Zoomed(zoom, mSpaceBetweenKnobs);
    input.mMargin = Zoomed(zoom, mMargin);
    input.mBgMargin = Zoomed(zoom, mBgMargin);
    input.mOwner = GetOwnerRect();
    if (const juce::Component* parent = getParentComponent())
    {
        input.mParentWidth = parent->getWidth();
        input.mParentHeight = parent->getHeight();
    }
    // Has to match the column count in Compute, so that j / columns names the same row there as
    // here. The lower bound of 1 protects the divisions below.
    const size_t columns = static_cast<size_t>(std::max(std::min(input.mPerRow, input.mCells), 1));
    if (complete)
    {
        // Rows rounded up: 5 cells in 4 columns give (5 + 3) / 4 = 2. A side-chain on route 4 then
        // marks row 1.
        input.mRowHasSidechain.assign((static_cast<size_t>(input.mCells) + columns - 1) / columns, false);
        for (size_t j = 0; j < routes; ++j)
            if (mDisplayed[j].mRoute.mSidechain)
                input.mRowHasSidechain[j / columns] = true;
    }
    // During a drag, every row gets a strip for its drop zones, so the rows do not jump when
    // hovering a zone creates or removes a side-chain.
    input.mStripAboveEveryRow = mDragInProgress && complete;
    input.mStripUnderEveryRow = mDragInProgress && complete && !singleEdit;
    mLayout = SourceEditorLayout::Compute(input);
    setBounds(mLayout.mPopup);
    if (mBackground != nullptr)
    {
        mBackground->setBounds(mLayout.mBackground);
        mBackground->GetBorder().SetThickness(mBackgroundBorder * zoom);
        mBackground->SetCornerSize(mBackgroundCorner * zoom);
    }
    for (size_t i = 0; i < mLayout.mCells.size(); ++i)
    {
        if (i < routes)
            PlaceCell(i, mLayout.mCells[i], metrics);
        else
            placeholders[i - routes]->setBounds(mLayout.mCells[i].x, mLayout.mCells[i].y, metrics.mKnob,
                                                metrics.mKnob);
    }
    // Knobs without a route are hidden, as they may still be visible from a previous owner with
    // more routes.
    for (size_t i = routes; i < mAmountKnobs.size(); ++i)
    {
        mAmountKnobs[i]->setVisible(false);
        if (complete)
            mDropZones[i]->setVisible(false);
    }
    for (size_t i = routes; i < mSidechainKnobs.size(); ++i)
        mSidechainKnobs[i]->setVisible(false);
    Show();
}

void SourceEditorBase::ResetKnobColours()
{
    // Cleared before the early return, so the next ShowForOwner uses the full layout again even
    // for an editor without side-chain knobs.
    mDragInsidePopup = false;
    if (!IsSidechainSetComplete())
        return;
    for (size_t i = 0; i < mDisplayed.size() && i < mAmountKnobs.size(); ++i)
    {
        mDropZones[i]->setVisible(false);
        ColourKnob(true, mDisplayed[i].mColour, *mAmountKnobs[i]);
        ColourKnob(true, mDisplayed[i].mSidechainColour, *mSidechainKnobs[i]);
    }
}

// Works on the routes as last cached. GetRoutes leaves out a side-chain whose amount is at 0.5, so
// the cache from before the knob reached the centre is what still lists it for removal.
void SourceEditorBase::CleanUpSidechains()
{
    // A copy, because the clean-up writes parameters; should that lead to RefreshRoutes,
    // mDisplayed would be cleared in the middle of the loop.
    const std::vector<DisplayedRoute> routes = mDisplayed;
    for (const DisplayedRoute& route : routes)
        if (route.mRoute.mSidechain)
            CleanUpSidechain(route.mRoute.mSource, static_cast<uint32_t>(GetOwnerIndex()));
}

std::string SourceEditorBase::GetSourceTooltip(uint8_t inSource) const
{
    return inSource < mSrcTooltips.size() ? mSrcTooltips[inSource] : std::string();
}

bool SourceEditorBase::isInterestedInDragSource(const SourceDetails& inDetails)
{
    // The component is held weakly by the drag details and may be gone by now. A null pointer also
    // casts to null, so such a drag is refused.
    return dynamic_cast<IDragSource*>(inDetails.sourceComponent.get()) != nullptr;
}

void SourceEditorBase::itemDragExit(const SourceDetails& inDetails)
{
    auto* source = dynamic_cast<IDragSource*>(inDetails.sourceComponent.get());
    // JUCE also reports an exit when the drag moves onto a child that is itself a target, such as
    // a drop zone. The pointer is still inside the popup then, and nothing must close.
    if (source == nullptr || source->IsDragPositionIn(*this))
        return;
    if (GetOwner() != nullptr && source->IsDragPositionIn(GetOwner()->GetComponent()))
    {
        // Back onto the destination, which creates the route again.
        mDragInsidePopup = false;
        ShowForOwner();
    }
    else
        Hide();
}

void SourceEditorBase::itemDropped(const SourceDetails&)
{
    // Colours and zones are restored at once, without a new layout; the popup keeps its size until
    // the next ShowForOwner.
    ResetKnobColours();
    mDragInProgress = false;
}

void SourceEditorBase::setVisible(bool inVisible)
{
    // Signals go out only on a real change. On showing, sources with a route send 1 and the rest
    // 0; on hiding, all send 0. The routes must therefore be refreshed before the popup becomes
    // visible.
    if (inVisible != isVisible())
        for (uint32_t i = 0; i < mNbSrc; ++i)
            mSrcIsEdited(inVisible && !IsSourceUnused(static_cast<uint8_t>(i)) ? 1 : 0, static_cast<int>(i));
    IModulationEditor::setVisible(inVisible);
}

void SourceEditorBase::Hide()
{
    IModulationEditor::Hide();
    mDragInProgress = false;
    // The owner supplies the destination index for the clean-up, so without one there is nothing
    // to clean.
    if (!mSidechainKnobs.empty() && GetOwner() != nullptr)
        CleanUpSidechains();
}

// Sends 1 for the hovered source and for the source of its side-chain, and 0 for the others, so
// listeners need not remember the previous highlight.
void SourceEditorBase::EmitSourceHighlights()
{
    // The last hovered source stays the highlighted one after its knob is left.
    for (uint32_t i = 0; i < mSrcLimit; ++i)
        mSrcAssigned(i == mHoveredSource || (mHoveredSidechainSource && i == *mHoveredSidechainSource) ? 1 : 0,
                     static_cast<int>(i));
    mOneAmountIsHovered(1);
}

void SourceEditorBase::ShowRouteOnDestination(const DisplayedRoute& inRoute)
{
    // An owner of another type casts to null and is left alone.
    if (auto* dest = dynamic_cast<ModulationDragDest*>(GetOwner()))
        dest->ShowModulation(inRoute.mRoute.mAmountId, inRoute.mRoute.mActivationId, inRoute.mColour,
                             inRoute.mRoute.mSource < mSrcBipolar.size() && mSrcBipolar[inRoute.mRoute.mSource]);
}

void SourceEditorBase::ClearRouteOnDestination()
{
    if (auto* dest = dynamic_cast<ModulationDragDest*>(GetOwner()))
        dest->ClearModulation();
}

// Finds the route by the knob's index, which works because PlaceCell binds knob i to route i in
// both layouts. Amount and side-chain knobs select the same route.
void SourceEditorBase::OnMouseEnter(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (GetOwner() == nullptr)
        return;
    for (size_t i = 0; i < mDisplayed.size() && i < mAmountKnobs.size(); ++i)
        if (mAmountKnobs[i] == &inComponent || (i < mSidechainKnobs.size() && mSidechainKnobs[i] == &inComponent))
        {
            // The signals below go out immediately; only showing the route on the destination
            // waits for this timer.
            StartTimer(kTimer4, kHoverMs);
            mHoveredKnob = i;
            mHoveredSource = mDisplayed[i].mRoute.mSource;
            mHoveredSidechainSource.reset();
            if (!mSidechainKnobs.empty() && mDisplayed[i].mRoute.mSidechain)
                mHoveredSidechainSource = mDisplayed[i].mRoute.mSidechain->mSource;
            EmitSourceHighlights();
            mEditedModAmountId(mDisplayed[i].mRoute.mAmountId, GetOwnerIndex());
            mEditedModAmountDestId(1, GetOwnerIndex());
            mEditedModAmountSrc(mHoveredSource);
            return;
        }
}

void SourceEditorBase::OnMouseExit(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (std::find(mAmountKnobs.begin(), mAmountKnobs.end(), &inComponent) == mAmountKnobs.end() &&
        std::find(mSidechainKnobs.begin(), mSidechainKnobs.end(), &inComponent) == mSidechainKnobs.end())
        return;
    mEditedModAmountDestId(0, GetOwnerIndex());
    ClearRouteOnDestination();
    // Stopping the timer matters when the knob is left within 100 ms; otherwise the route would be
    // shown on the destination after it had been cleared.
    StopTimer(kTimer4);
    mHoveredKnob.reset();
    mHoveredSidechainSource.reset();
}

void SourceEditorBase::OnGroupMouseEnter(const juce::MouseEvent&)
{
    mMouseOverPopup = true;
    Show();
    StartTimer(kTimer2, kHoverMs);
}

void SourceEditorBase::OnGroupMouseExit(const juce::MouseEvent& inEvent)
{
    mMouseOverPopup = false;
    // Moving from the popup back onto its owner must not close it, so the hide delay starts only
    // when the pointer is on neither.
    if (!IsOnOwner(inEvent.getEventRelativeTo(this).getPosition()))
    {
        StopTimer(kShowTimer);
        StartTimer(kHideTimer, kDelayMs);
    }
    // Cancels a pending highlight and schedules the "no amount hovered" signal instead.
    StopTimer(kTimer2);
    StartTimer(kTimer3, kHoverMs);
    // Done on leaving rather than while turning, so a side-chain amount can pass through the
    // centre without losing its source.
    CleanUpSidechains();
}

void SourceEditorBase::TimerFired(size_t inTimer)
{
    // The three hover timers are stopped as they fire, which makes them one-shot. Any other timer
    // goes to the base class.
    switch (inTimer)
    {
    case kTimer2:
        StopTimer(inTimer);
        EmitSourceHighlights();
        break;
    case kTimer3:
        StopTimer(inTimer);
        mOneAmountIsHovered(0);
        break;
    case kTimer4:
        StopTimer(inTimer);
        // The routes may have become fewer during the delay, so the remembered index is checked
        // again.
        if (mHoveredKnob && *mHoveredKnob < mDisplayed.size())
            ShowRouteOnDestination(mDisplayed[*mHoveredKnob]);
        break;
    default:
        IModulationEditor::TimerFired(inTimer);
        break;
    }
}

// ---- matrix variant --------------------------------------------------------------------------

std::unique_ptr<SourceEditorWithMatrix> SourceEditorWithMatrix::Create(const Node& inNode, const std::string& inName,
                                                                       UI::SShared& ioShared, IClock& inClock)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    const ModulationEditorAttributes counts = IModulationEditor::ReadAttributes(inNode, ioShared);
    SourceEditorAttributes attributes = SourceEditorBase::ReadAttributes(inNode, ioShared, counts.mNbSrc);
    // A generator named on the node takes precedence over the shared one.
    if (params.mGenerator == nullptr)
        params.mGenerator = ioShared.mControllerGenerator;
    return std::make_unique<SourceEditorWithMatrix>(counts, std::move(attributes), inName,
                                                    Titled(params, MatrixRoles()), inClock);
}

std::unique_ptr<UI::SmartComponent> SourceEditorWithMatrix::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

SourceEditorWithMatrix::SourceEditorWithMatrix(const ModulationEditorAttributes& inCounts,
                                               SourceEditorAttributes inAttributes, const std::string& inName,
                                               UI::ParamRoleDescription&& inParams, IClock& inClock)
    : SourceEditorBase(inCounts, std::move(inAttributes), inName, inClock),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams))
{
    // The first amount is the only required parameter. The others may be -1, and the features that
    // depend on them are then skipped or get a default.
    ThrowIfParamMissing(inName, kFirstAmount);
    // One item of the destination list stands for "none", so 9 items give 8 destinations. An
    // unreadable or empty list ends at 0 instead of wrapping around in the unsigned type.
    if (ParamList::mIds[kCurrentDest] != -1)
        mNbDest = static_cast<uint32_t>(std::max(GetParamControllerAtIdx(kCurrentDest).GetItemCount() - 1, 0));
    // Gives the scratch entry a real parameter to start with; from then on Read and Write rebind
    // it.
    SetParamIdAtIdx(kGetter, ParamList::mIds[kFirstAmount]);
    IViewControlled::UpdateAllParams();
}

// The ids of a group are consecutive, with all sources of destination 0 first, then those of
// destination 1. With first id 100 and 8 sources, source 2 of destination 3 is 100 + 2 + 8 * 3 =
// 126. An unbound group returns -1 quietly, an index out of range returns -1 and is logged, and
// Read and Write accept that -1.
int32_t SourceEditorWithMatrix::CellId(int32_t inFirst, uint32_t inSource, uint32_t inDest) const
{
    if (inFirst == -1)
        return -1;
    if (inSource >= mNbSrc)
    {
        TLOG_AT("param", eLogError, "SourceEditorWithMatrix: out of range src index.");
        return -1;
    }
    if (inDest >= mNbDest)
    {
        TLOG_AT("param", eLogError, "SourceEditorWithMatrix: out of range dest index.");
        return -1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(inFirst) + inSource + mNbSrc * inDest);
}

// Rebinds the shared scratch entry, so only the value may be kept: its controller belongs to
// another cell after the next Read or Write.
std::optional<float> SourceEditorWithMatrix::Read(int32_t inId)
{
    if (inId == -1)
        return std::nullopt;
    SetParamIdAtIdx(kGetter, inId);
    const auto& slots = GetParamSlots();
    if (!slots[kGetter].mController)
        return std::nullopt;
    return slots[kGetter].mController->GetNormalizedValue();
}

int32_t SourceEditorWithMatrix::ReadDiscrete(int32_t inId)
{
    const std::optional<float> value = Read(inId);
    if (!value)
        return 0;
    // Read has just bound the scratch entry to inId, so this is the item count of the same
    // parameter.
    const int32_t count = GetParamSlots()[kGetter].mController->GetItemCount();
    return count < 1 ? 0 : std::clamp(static_cast<int32_t>(static_cast<float>(count) * *value), 0, count - 1);
}

void SourceEditorWithMatrix::Write(int32_t inId, float inValue)
{
    if (inId == -1)
        return;
    SetParamIdAtIdx(kGetter, inId);
    if (const auto& controller = GetParamSlots()[kGetter].mController)
        controller->SetValueFromGui(inValue, false);
}

std::vector<SourceRoute> SourceEditorWithMatrix::GetRoutes(uint32_t inDest)
{
    std::vector<SourceRoute> routes;
    for (uint8_t source : mSrcDisplayed)
    {
        const int32_t amount = CellId(ParamList::mIds[kFirstAmount], source, inDest);
        // A cell outside the matrix has no value to read.
        const std::optional<float> value = Read(amount);
        if (!value || *value == kSourceEditorNoModulation)
            continue;
        SourceRoute route;
        route.mSource = source;
        route.mAmountId = amount;
        route.mActivationId = CellId(ParamList::mIds[kFirstActivated], source, inDest);
        const int32_t sidechain = ReadDiscrete(CellId(ParamList::mIds[kFirstSidechain], source, inDest));
        const int32_t sidechainAmount = CellId(ParamList::mIds[kFirstSidechainAmount], source, inDest);
        const std::optional<float> sidechainValue = Read(sidechainAmount);
        // A side-chain needs both a chosen source and an amount off the centre. Choice 0 is
        // "none", so source s is stored as s + 1.
        if (sidechain != 0 && sidechainValue && *sidechainValue != kSourceEditorNoModulation)
        {
            SourceRoute::Sidechain chain{static_cast<uint8_t>(sidechain - 1), sidechainAmount, std::nullopt};
            // Stays unset if the editor has no side-chain activation parameters.
            if (ParamList::mIds[kFirstSidechainActivated] != -1)
                chain.mActivationId = CellId(ParamList::mIds[kFirstSidechainActivated], source, inDest);
            route.mSidechain = chain;
        }
        routes.push_back(route);
    }
    return routes;
}

bool SourceEditorWithMatrix::IsRouteActivated(uint8_t inSource, uint32_t inDest)
{
    // Routes are always active in an editor that declares no activation parameters, and a cell
    // that cannot be read counts as active too.
    if (ParamList::mIds[kFirstActivated] == -1)
        return true;
    return Read(CellId(ParamList::mIds[kFirstActivated], inSource, inDest)).value_or(1.0f) >= 0.5f;
}

// Each pair has one fixed cell, so this overwrites whatever amount it held. The returned id
// identifies the route for RemoveRoute.
std::optional<int32_t> SourceEditorWithMatrix::CreateRoute(uint8_t inSource, uint32_t inDest)
{
    const int32_t amount = CellId(ParamList::mIds[kFirstAmount], inSource, inDest);
    if (amount == -1)
        return std::nullopt;
    Write(amount, kCreatedAmount);
    return amount;
}

// Only centres the amount. A side-chain left on the route is removed later by CleanUpSidechain.
void SourceEditorWithMatrix::RemoveRoute(int32_t inAmountId)
{
    Write(inAmountId, kSourceEditorNoModulation);
}

bool SourceEditorWithMatrix::IsSidechainActivated(uint8_t inSource, uint32_t inDest)
{
    if (ParamList::mIds[kFirstSidechainActivated] == -1)
        return true;
    return Read(CellId(ParamList::mIds[kFirstSidechainActivated], inSource, inDest)).value_or(1.0f) >= 0.5f;
}

std::optional<int32_t> SourceEditorWithMatrix::CreateSidechain(uint8_t inSource, uint32_t inDest, uint8_t inSidechain)
{
    const int32_t choice = CellId(ParamList::mIds[kFirstSidechain], inSource, inDest);
    if (choice == -1)
        return std::nullopt;
    // The amount comes first, so that the side-chain is complete for GetRoutes as soon as the
    // choice is written.
    Write(CellId(ParamList::mIds[kFirstSidechainAmount], inSource, inDest), kCreatedSidechainAmount);
    const float nbSrc = static_cast<float>(ModulationEditorAttributes::mNbSrc);
    // With 8 sources, side-chain source 2 is written as 3 / 8 = 0.375. On a choice of 9 items,
    // ReadDiscrete gets 3.375, hence item 3, and GetRoutes turns it back into source 2. The last
    // source gives 1.0 and relies on the clamp there.
    Write(choice, nbSrc == 0.0f ? 0.0f : static_cast<float>(inSidechain + 1) / nbSrc);
    if (ParamList::mIds[kFirstSidechainActivated] != -1)
        Write(CellId(ParamList::mIds[kFirstSidechainActivated], inSource, inDest), 1.0f);
    // The id of the choice, not of the amount: this is what RemoveSidechain expects.
    return choice;
}

void SourceEditorWithMatrix::RemoveSidechain(int32_t inId)
{
    Write(inId, 0.0f);
}

void SourceEditorWithMatrix::CleanUpSidechain(uint8_t inSource, uint32_t inDest)
{
    const int32_t choice = CellId(ParamList::mIds[kFirstSidechain], inSource, inDest);
    if (choice == -1)
        return;
    const std::optional<float> sidechainAmount = Read(CellId(ParamList::mIds[kFirstSidechainAmount], inSource, inDest));
    // A side-chain turned to the centre has no effect, so its source is reset to "none".
    if (ReadDiscrete(choice) != 0 && sidechainAmount && *sidechainAmount == kSourceEditorNoModulation)
        RemoveSidechain(choice);
    const std::optional<float> amount = Read(CellId(ParamList::mIds[kFirstAmount], inSource, inDest));
    // Without a route there is nothing for the side-chain to act on, so it goes as well.
    if (amount && *amount == kSourceEditorNoModulation)
        RemoveSidechain(choice);
}

// Reacts only to the current source and destination, and only if both are bound. A value above 0
// in either means something is selected, which hides the popup and blocks ShowForOwner.
// Deselecting lifts the block but does not reopen the popup.
void SourceEditorWithMatrix::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t src = ParamList::mIds[kCurrentSrc];
    const int32_t dest = ParamList::mIds[kCurrentDest];
    if (src == -1 || dest == -1 || (inParamId != src && inParamId != dest))
        return;
    const bool selected = GetParamControllerAtIdx(kCurrentSrc).GetNormalizedValue() > 0.0f ||
                          GetParamControllerAtIdx(kCurrentDest).GetNormalizedValue() > 0.0f;
    mSuppressed = selected;
    if (selected)
        Hide();
}

// ---- slot variant ----------------------------------------------------------------------------

std::unique_ptr<SourceEditorWithSlots> SourceEditorWithSlots::Create(const Node& inNode, const std::string& inName,
                                                                     UI::SShared& ioShared, IClock& inClock)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    const ModulationEditorAttributes counts = IModulationEditor::ReadAttributes(inNode, ioShared);
    SourceEditorAttributes attributes = SourceEditorBase::ReadAttributes(inNode, ioShared, counts.mNbSrc);
    // No roles are set here: the ids are found by slot and destination through SourceChoiceId and
    // AmountId.
    UI::ParamRoleDescription declared;
    declared.mIds = params.mIds;
    declared.mTitles = params.mTitles;
    declared.mGenerator = params.mGenerator != nullptr ? params.mGenerator : ioShared.mControllerGenerator;
    return std::make_unique<SourceEditorWithSlots>(counts, std::move(attributes), inName, std::move(declared), inClock);
}

std::unique_ptr<UI::SmartComponent> SourceEditorWithSlots::CreateWidget(UI::WidgetRequest& ioRequest)
{
    return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

SourceEditorWithSlots::SourceEditorWithSlots(const ModulationEditorAttributes& inCounts,
                                             SourceEditorAttributes inAttributes, const std::string& inName,
                                             UI::ParamRoleDescription&& inParams, IClock& inClock)
    : SourceEditorBase(inCounts, std::move(inAttributes), inName, inClock),
      ModulationSlotsParamController(inParams.mGenerator, this, std::move(inParams), inCounts.mNbDest,
                                     inCounts.mNbSrc, inCounts.mSrcLimit)
{
}

// Looks the controller up by id, so unlike the matrix variant it rebinds nothing.
std::optional<float> SourceEditorWithSlots::Read(int32_t inId)
{
    const UI::IParameterController* controller = inId == -1 ? nullptr : FindParamController(inId);
    return controller == nullptr ? std::nullopt : std::optional<float>(controller->GetNormalizedValue());
}

int32_t SourceEditorWithSlots::ReadDiscrete(int32_t inId)
{
    const UI::IParameterController* controller = inId == -1 ? nullptr : FindParamController(inId);
    if (controller == nullptr)
        return 0;
    const int32_t count = controller->GetItemCount();
    return count < 1 ? 0
                     : std::clamp(static_cast<int32_t>(static_cast<float>(count) * controller->GetNormalizedValue()),
                                  0, count - 1);
}

void SourceEditorWithSlots::Write(int32_t inId, float inValue)
{
    if (UI::IParameterController* controller = inId == -1 ? nullptr : FindParamController(inId))
        controller->SetValueFromGui(inValue, false);
}

// Routes come in slot order. A slot counts only with both a source and an amount off the centre,
// and side-chains are never reported by this variant.
std::vector<SourceRoute> SourceEditorWithSlots::GetRoutes(uint32_t inDest)
{
    std::vector<SourceRoute> routes;
    for (uint32_t slot = 0; slot < mSrcLimit; ++slot)
    {
        const int32_t choice = ReadDiscrete(SourceChoiceId(slot, inDest));
        const int32_t amount = AmountId(slot, inDest);
        const std::optional<float> value = Read(amount);
        if (choice != 0 && value && *value != kSourceEditorNoModulation)
        {
            SourceRoute route;
            route.mSource = static_cast<uint8_t>(choice - 1);
            route.mAmountId = amount;
            routes.push_back(route);
        }
    }
    return routes;
}

// Takes the first free slot of the destination and returns its amount id, or nothing when all
// slots are in use.
std::optional<int32_t> SourceEditorWithSlots::CreateRoute(uint8_t inSource, uint32_t inDest)
{
    for (uint32_t slot = 0; slot < mSrcLimit; ++slot)
    {
        const int32_t amount = AmountId(slot, inDest);
        const int32_t choice = SourceChoiceId(slot, inDest);
        if (amount == -1 || choice == -1)
            continue;
        // A slot whose amount is centred is free even if it still names a source; that old choice
        // is overwritten. An unreadable amount counts as centred.
        if (ReadDiscrete(choice) != 0 && Read(amount).value_or(kSourceEditorNoModulation) != kSourceEditorNoModulation)
            continue;
        // Choice 0 is "none", so sources are shifted by one: source 1 of 4 is written as 2 / 4 =
        // 0.5, which a list of 5 items reads as item 2.
        const float value = ModulationEditorAttributes::mNbSrc == 0 ? 0.0f : static_cast<float>(inSource + 1) / static_cast<float>(ModulationEditorAttributes::mNbSrc);
        Write(choice, value);
        Write(amount, SourceEditorWithMatrix::kCreatedAmount);
        return amount;
    }
    return std::nullopt;
}

// Only the amount id is known, so slots and destinations are searched for its owner. Both
// parameters are reset, which leaves the slot without a source; an id that is not found changes
// nothing.
void SourceEditorWithSlots::RemoveRoute(int32_t inAmountId)
{
    for (uint32_t slot = 0; slot < mSrcLimit; ++slot)
        for (uint32_t dest = 0; dest < ModulationEditorAttributes::mNbDest; ++dest)
            if (AmountId(slot, dest) == inAmountId)
            {
                Write(inAmountId, kSourceEditorNoModulation);
                Write(SourceChoiceId(slot, dest), 0.0f);
                return;
            }
}

// Ties the element names used in layout descriptions to their factories; renaming one here breaks
// the layouts that use it. The result tells whether the batch was accepted.
bool RegisterSourceEditorWidgets()
{
    UI::RegistrationBatch batch;
    batch.Widget({"source-editor-with-matrix", {}, 0, &SourceEditorWithMatrix::CreateWidget});
    batch.Widget({"source-editor-with-slots", {}, 0, &SourceEditorWithSlots::CreateWidget});
    batch.Widget({"modulation_drag_dest", {}, 0, &ModulationDragDestComponent::CreateWidget});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
