/*
 * Draws a piano strip on which the user picks a note zone, fades at its two ends and a root note,
 * or plays single keys when set up as a real keyboard. Create reads and checks the attributes, and
 * LayoutKeys fills a table of 128 rectangles, indexed by absolute note, that hit testing and
 * drawing share. Mouse handlers choose an edit mode and write parameters. The zone, fade, root and
 * pressed-key members that Draw reads are refreshed from those parameters in UpdateViewFromModel.
 * Rectangles are relative to the key area, so layout must come before the root marker, hit tests
 * and drawing.
 */
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/KeyboardSliderVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

namespace
{
const std::vector<std::string>& RoleNames()
{
    static const std::vector<std::string> names = {"FirstNote", "LastNote",   "RootNote",
                                                   "LowFading", "HighFading", "NotePressed"};
    return names;
}

// Rounds outwards, so x 10.5 with width 10.5 becomes 10 to 21. Neighbours computed from fractional
// widths can therefore share a pixel but leave no hole through rounding.
juce::Rectangle<int> Container(float inX, float inY, float inW, float inH)
{
    return juce::Rectangle<float>(inX, inY, inW, inH).getSmallestIntegerContainer();
}

// Inverse of the note / 127 that the writers in this file store. Multiplying by 128 keeps
// truncation from losing a note: 60 / 127 * 128 is 60.47 and gives 60. Note 127 comes out as 128,
// which the clamp brings back to 127.
int32_t NoteOf(float inValue)
{
    return std::clamp(static_cast<int32_t>(inValue * 128.0f), 0, 127);
}

bool IsBlack(int32_t inNote)
{
    return !IsWhiteNote(inNote);
}
} // namespace

// The second modulo folds negative notes into 0 to 11, where % alone would keep the sign: -1
// becomes 11 and counts as white, like any other B.
bool IsWhiteNote(int32_t inNote)
{
    switch (((inNote % 12) + 12) % 12)
    {
    case 0:
    case 2:
    case 4:
    case 5:
    case 7:
    case 9:
    case 11:
        return true;
    default:
        return false;
    }
}

// Counts over the half-open range from inFirst to inFirst + inCount, so a zero or negative count
// gives 0. Twelve notes from 60 give 7.
int32_t WhiteKeyCount(int32_t inFirst, int32_t inCount)
{
    int32_t count = 0;
    for (int32_t n = inFirst; n < inFirst + inCount; ++n)
        count += IsWhiteNote(n) ? 1 : 0;
    return count;
}

// Returns the area to exclude from the clip so that only the selected keys can be painted, those
// inside the zone or those outside it according to inInside. The range is cut to the table, so a
// caller may pass neighbours that run past its ends.
juce::RectangleList<int> KeyClipRegion(const std::vector<juce::Rectangle<int>>& inKeys,
                                       int32_t inFirst, int32_t inLast, int32_t inLow,
                                       int32_t inHigh, bool inInside)
{
    juce::RectangleList<int> region;
    juce::RectangleList<int> keep;
    for (int32_t n = std::max(inFirst, 0); n <= inLast && n < static_cast<int32_t>(inKeys.size());
         ++n)
    {
        const bool inside = inLow <= n && n <= inHigh;
        const bool selected = inInside ? inside : !inside;
        if (!selected)
            region.add(inKeys[static_cast<size_t>(n)]);
        else if (IsBlack(n))
            keep.add(inKeys[static_cast<size_t>(n)]);
    }
    // Black keys lie over their white neighbours. Without this step an unselected white key would
    // also block the part of a selected black key that covers it.
    for (const auto& rect : keep)
        region.subtract(rect);
    return region;
}

// ---- creation -----------------------------------------------------------------------------------

KeyboardSelectorAttributes KeyboardSelector::ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                            const std::string& inName,
                                                            UI::SShared& ioShared)
{
    const UI::SShared::Node* style = ioShared.GetStyleNode(&inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    KeyboardSelectorAttributes a;
    const int32_t nbKeys =
        XMLUtils::GetRequiredIntAttribute("nb-keys", &inNode, style, variables, inName, 128);
    const int32_t firstKey =
        XMLUtils::GetIntAttributeWithVariables("first-key", &inNode, style, 0, variables, 127);
    // A negative count or note would wrap in the 8-bit record.
    if (nbKeys < 0 || firstKey < 0)
        THROW_EXCEPTION(inName << ": keys must be in [0,127]");
    a.mNbKeys = static_cast<uint8_t>(nbKeys);
    a.mFirstKey = static_cast<uint8_t>(firstKey);
    // Raised to 0 before the cast, since a negative value would turn into a huge unsigned inset.
    // DrawBlackKey uses it only when the black keys are not filled.
    a.mBlackInset = static_cast<uint32_t>(std::max(
        XMLUtils::GetIntAttributeWithVariables("black-h-reduc", &inNode, style, 1, variables, 255),
        0));
    a.mBlackHeight = XMLUtils::GetFloatAttributeWithVariables("black-height", &inNode, style, 0.5f,
                                                              variables, 1.0f);
    a.mBlackWidth = XMLUtils::GetFloatAttributeWithVariables("black-width", &inNode, style, 0.7f,
                                                             variables, 1.0f);
    const auto flag = [&](const char* inAttribute, bool inDefault)
    {
        return XMLUtils::GetBoolAttributeWithVariables(inAttribute, &inNode, style, inDefault,
                                                       variables, true);
    };
    a.mFillBlackNotes = flag("fill-black-notes", true);
    a.mBlackActiveContour = flag("black-active-contour", true);
    a.mIsRealKeyboard = flag("is-real-kbd", false);
    a.mHideWhenAllRangeAvailable = flag("dontDisplayIfAllRangeAvailable", false);
    a.mMouseInteraction = flag("selector-mouse-interaction", true);
    a.mConstantSpacedNotes = flag("constant-spaced-notes", false);

    const auto required = [&](const char* inAttribute)
    { return GetRequiredColourAttribute(inAttribute, &inNode, style, ioShared, inName); };
    const DrawableXml::Reader read(&inNode, style, ioShared);
    a.mWhiteInactive = required("white-inactive");
    a.mWhiteActive = required("white-active");
    a.mBlackInactive = required("black-inactive");
    a.mBlackActive = required("black-active");
    a.mCBorder = read.Colour(KeyboardSliderVocabulary::kCBorderColorAttributeName)
                     .value_or(juce::Colour(0u));
    // A missing pressed colour is mixed from the two normal ones: 70% of the way to the active
    // colour inside the zone, 30% outside. A pressed key thus still shows which side of the zone
    // it is on.
    a.mWhitePressedActive = read.Colour(KeyboardSliderVocabulary::kWhitePressedActiveAttributeName)
                                .value_or(a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.7f));
    a.mWhitePressedInactive =
        read.Colour(KeyboardSliderVocabulary::kWhitePressedInactiveAttributeName)
            .value_or(a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.3f));
    a.mBlackPressedActive = read.Colour(KeyboardSliderVocabulary::kBlackPressedActiveAttributeName)
                                .value_or(a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.7f));
    a.mBlackPressedInactive =
        read.Colour(KeyboardSliderVocabulary::kBlackPressedInactiveAttributeName)
            .value_or(a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.3f));
    // The default is fully transparent, and the bar falls back to this colour, so with neither
    // attribute given the fades take part in editing but paint nothing visible.
    a.mFading = read.Colour(KeyboardSliderVocabulary::kFadingColorAttributeName)
                    .value_or(juce::Colour(0x00FFFFFFu));
    a.mFadingBar =
        read.Colour(KeyboardSliderVocabulary::kFadingBarColorAttributeName).value_or(a.mFading);
    // The defaults swap the white key colours: outside the zone the marker takes the active colour
    // and inside it the inactive one, so it stands out from the white key below.
    a.mRootInactive =
        read.Colour(KeyboardSliderVocabulary::kRootInactiveAttributeName).value_or(a.mWhiteActive);
    a.mRootActive =
        read.Colour(KeyboardSliderVocabulary::kRootActiveAttributeName).value_or(a.mWhiteInactive);

    // Both ends must be white because the layout gives the row its width from the white keys and
    // places each black key between two of them. 36 with 49 keys is accepted, as it runs from C to
    // C at 84.
    if (!IsWhiteNote(a.mFirstKey))
        THROW_EXCEPTION(inName << ": first key must be white");
    if (!IsWhiteNote(a.mFirstKey + a.mNbKeys - 1))
        THROW_EXCEPTION(inName << ": last key must be white");
    // The sum is one past the last note, so 128 itself is allowed: first key 100 with 28 keys ends
    // at 127, the last entry of the key table.
    if (a.mFirstKey + a.mNbKeys > 128)
        THROW_EXCEPTION(inName << ": keys must be in [0,127]");
    // Nothing to draw and every division by the key count would fail.
    if (a.mNbKeys == 0)
        THROW_EXCEPTION(inName << ": nb-keys must be at least 1");
    return a;
}

// Falls back to the shared generator when the parameter attributes bring none of their own. The
// pairing of first and last note is checked on the finished object, as IsBound can only be asked
// once the constructor has matched ids to roles.
std::unique_ptr<UI::SmartComponent> KeyboardSelector::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const KeyboardSelectorAttributes attributes =
        ReadAttributes(ioRequest.mNode, ioRequest.mTitle, shared);
    auto selector = std::make_unique<KeyboardSelector>(
        ioRequest.mTitle,
        params.mGenerator != nullptr ? params.mGenerator : shared.mControllerGenerator, params.mIds,
        params.mTitles, attributes);
    if (selector->IsBound(kFirstNote) != selector->IsBound(kLastNote))
        THROW_EXCEPTION(ioRequest.mTitle << ": KeyboardSelector require both FirstNote and "
                                            "LastNote parameters, or none of them.");
    return selector;
}

// mKeys has an entry for each of the 128 notes, not only for the displayed ones, so a note is its
// own index and no code has to subtract the first key. Throws when the bound roles do not fit
// together.
KeyboardSelector::KeyboardSelector(const std::string& inName,
                                   UI::IParameterControllerGenerator* inGenerator,
                                   const std::vector<int32_t>& inIds,
                                   const std::vector<std::string>& inTitles,
                                   const KeyboardSelectorAttributes& inAttributes)
    : SmartComponent(inName),
      IViewControlledWithParamList(inGenerator, this, kRoleCount, RoleNames(), inIds, inTitles),
      mAttributes(inAttributes), mKeys(128)
{
    mWhiteKeyCount = WhiteKeyCount(mAttributes.mFirstKey, mAttributes.mNbKeys);
    RegisterSignal("ActiveZoneDragged", &mActiveZoneDragged);
    RegisterSignal("RootNoteDragged", &mRootNoteDragged);
    // Both zone slots go through SetActiveZone, so they also write the bound parameters. A single
    // active note is a zone whose two ends are equal.
    RegisterSlot<void(int, int)>("SetActiveZone",
                                 [this](int inLow, int inHigh) { SetActiveZone(inLow, inHigh); });
    RegisterSlot<void(int)>("SetActiveNote", [this](int inNote) { SetActiveZone(inNote, inNote); });
    RegisterSlot<void(const std::string&)>(
        "SetBlackActiveColor",
        [this](const std::string& inText) { SetColourFromText(mAttributes.mBlackActive, inText); });
    RegisterSlot<void(const std::string&)>(
        "SetWhiteActiveColor",
        [this](const std::string& inText) { SetColourFromText(mAttributes.mWhiteActive, inText); });
    // One colour replaces all four pressed colours, so after this call a pressed key no longer
    // shows whether it is inside the zone.
    RegisterSlot<void(const std::string&)>("SetAllPressedColor",
                                           [this](const std::string& inText)
                                           {
                                               const juce::Colour colour = ParseHexColour(inText);
                                               mAttributes.mWhitePressedActive =
                                                   mAttributes.mWhitePressedInactive = colour;
                                               mAttributes.mBlackPressedActive =
                                                   mAttributes.mBlackPressedInactive = colour;
                                               repaint();
                                           });

    const std::string name = inName;
    // PressRealKey computes its parameter ids from the NotePressed id, so without that role a
    // click would have nothing valid to write to.
    if (mAttributes.mIsRealKeyboard && !IsBound(kNotePressed))
        THROW_EXCEPTION(name << ": Can't be real kbd if no note linked");
    if (IsBound(kLowFading) != IsBound(kHighFading))
        THROW_EXCEPTION(name << ": You need to provide both 2 fading parameters or none");
    // The keys after the first use the ids that follow the NotePressed id, one per key. Being last
    // in the list keeps that run from starting in the middle of the listed parameters.
    if (IsBound(kNotePressed) && (inIds.empty() || inIds.back() != RoleId(kNotePressed)))
        THROW_EXCEPTION(name << ": NotePressed must be the last parameter.");
    // With fades bound, the top fifth of the height becomes the band for the fade handles and the
    // keys get the rest. The constructor has already made sure that both fades are bound or
    // neither is.
    if (IsBound(kLowFading))
        mFadeBandRatio = 0.2f;
    // The first key is covered by the role's own id, hence the start at 1. With NotePressed at id
    // 40 and 25 keys, this adds 41 to 64, and UpdateViewFromModel turns id 43 back into the first
    // key plus 3.
    if (IsBound(kNotePressed))
    {
        std::vector<int32_t> keys;
        for (int32_t k = 1; k < mAttributes.mNbKeys; ++k)
            keys.push_back(RoleId(kNotePressed) + k);
        Init(keys);
    }
}

KeyboardSelector::~KeyboardSelector() = default;

void KeyboardSelector::SetColourFromText(juce::Colour& outColour, const std::string& inText)
{
    outColour = ParseHexColour(inText);
    repaint();
}

// ---- parameters ---------------------------------------------------------------------------------

float KeyboardSelector::RoleValue(Role inRole) const
{
    // An unbound role and a role whose controller is not found both read as 0, so callers that
    // need another default must ask IsBound first, as RoleNote does.
    const UI::IParameterController* controller =
        IsBound(inRole) ? FindParamController(RoleId(inRole)) : nullptr;
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

// inUnbound lets each caller choose what a missing role means: UpdateViewFromModel passes 0 for
// the first note and 128 for the last, which leaves the range open at both ends.
int32_t KeyboardSelector::RoleNote(Role inRole, int32_t inUnbound) const
{
    return IsBound(inRole) ? NoteOf(RoleValue(inRole)) : inUnbound;
}

void KeyboardSelector::WriteRoleValue(Role inRole, float inValue, bool inNotify)
{
    // A fade cut back against a narrower zone would come out negative.
    if (IsBound(inRole))
        SetParamValue(RoleId(inRole), std::clamp(inValue, 0.0f, 1.0f), inNotify);
}

// Brings the view members in line with one changed parameter and keeps the zone and fades
// consistent, which may mean writing other parameters. Those writes can lead back here, so the id
// being handled is remembered and a nested call for the same id returns at once.
void KeyboardSelector::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == mGuardId || inParamId == -1)
        return;
    const int32_t previousGuard = mGuardId;
    mGuardId = inParamId;
    // Puts the previous id back on every way out, exceptions included. This matters for the nested
    // fade updates below: when they return, the guard must again hold the id of the outer call.
    struct GuardReset
    {
        int32_t& mGuard;
        int32_t mValue;
        ~GuardReset() { mGuard = mValue; }
    } reset{mGuardId, previousGuard};

    const UI::IParameterController* controller = FindParamController(inParamId);
    const float v = controller != nullptr ? controller->GetValue() : 0.0f;
    // Fades are stored as distances from the zone ends and turned into notes here. First note 40
    // with low fade 10 gives f = 50, and last note 80 with high fade 20 gives g = 60. The low fade
    // must not end above g.
    const int32_t d = RoleNote(kFirstNote, 0);
    const int32_t e = RoleNote(kLastNote, 128);
    const int32_t f = IsBound(kLowFading) ? d + RoleNote(kLowFading, 0) : 0;
    const int32_t g = IsBound(kHighFading) ? e - RoleNote(kHighFading, 0) : 128;

    if (inParamId == RoleId(kFirstNote))
    {
        // When the first note passes the last, the last is pushed along with the same raw value,
        // so both convert to the same note. The last-note branch below does the mirror image.
        mZoneLow = d;
        if (d > e)
            WriteRoleValue(kLastNote, v, true);
        // Moving an end moves its fade too, so both are worked out again. The fade at the moved
        // end goes first and is the one to be shortened. The other then reads the shortened value
        // and fits.
        for (Role fade : {kLowFading, kHighFading})
            if (IsBound(fade))
                UpdateViewFromModel(RoleId(fade));
    }
    else if (inParamId == RoleId(kLastNote))
    {
        mZoneHigh = e;
        if (d > e)
            WriteRoleValue(kFirstNote, v, true);
        for (Role fade : {kHighFading, kLowFading})
            if (IsBound(fade))
                UpdateViewFromModel(RoleId(fade));
    }
    else if (inParamId == RoleId(kRootNote))
    {
        mRootNote = NoteOf(v);
        UpdateRootMarker();
    }
    else if (inParamId == RoleId(kLowFading))
    {
        mFadeLow = f;
        // Cuts the low fade where it would cross the high one. If the first note moves to 55 with
        // fade 10, f is 65. Against g = 60 the fade is written back as 60 - 55 = 5. There is no
        // notification, as mFadeLow is already set.
        if (f > g)
        {
            mFadeLow = g;
            WriteRoleValue(kLowFading, static_cast<float>(g - d) / 127.0f, false);
        }
    }
    else if (inParamId == RoleId(kHighFading))
    {
        mFadeHigh = g;
        // Mirror of the low fade: the high fade is shortened until it starts where the low one
        // ends, so its new length is e - f.
        if (g < f)
        {
            mFadeHigh = f;
            WriteRoleValue(kHighFading, static_cast<float>(e - f) / 127.0f, false);
        }
    }
    else if (IsBound(kNotePressed))
    {
        // Ids that match no other role are taken as key parameters and mapped by their distance
        // from the NotePressed id. The range test keeps an id that does not belong to a key from
        // reaching mPressed. Any value above 0 counts as pressed.
        const int32_t note = mAttributes.mFirstKey + (inParamId - RoleId(kNotePressed));
        if (note >= 0 && note < 128)
            mPressed.set(static_cast<size_t>(note), v > 0.0f);
    }
    repaint();
}

void KeyboardSelector::SetActiveZone(int32_t inLow, int32_t inHigh)
{
    // The 8-bit casts wrap: -1 becomes 255. Values from 128 up become 127 for the low end but 0
    // for the high end, so -1 or 255 for both asks for the empty zone 127 to 0, in which no key is
    // inside.
    int32_t low = static_cast<uint8_t>(inLow);
    int32_t high = static_cast<uint8_t>(inHigh);
    if (low >= 128)
        low = 127;
    if (high >= 128)
        high = 0;
    // Set directly as well as through the parameters, because with the two note roles unbound the
    // writes below do nothing and these members are the only record of the zone.
    mZoneLow = low;
    mZoneHigh = high;
    WriteRoleValue(kFirstNote, static_cast<float>(low) / 127.0f, true);
    // Writing the low note may have pushed the last note up to it; a zone that is not empty
    // still ends at the requested high note.
    const int32_t last = high >= low ? high : mZoneHigh;
    // When high is below low, last is whatever mZoneHigh holds after the first write. Writing the
    // smaller note instead would make UpdateViewFromModel pull the first note down to it: first
    // 100 and last 20 would end with both at 20.
    WriteRoleValue(kLastNote, static_cast<float>(last) / 127.0f, true);
    repaint();
}

void KeyboardSelector::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // An empty zone, low above high, is the signal's way to say that no drag is going on; mouseUp
    // sends the same pair. Sending it once the interface is loaded gives connected slots that
    // state from the start.
    mActiveZoneDragged(127, 0);
}

// ---- layout -------------------------------------------------------------------------------------

float KeyboardSelector::KeyAreaHeight() const
{
    return (1.0f - mFadeBandRatio) * static_cast<float>(getHeight());
}

// The order matters, as UpdateRootMarker takes its position from the rectangles that LayoutKeys
// has just written.
void KeyboardSelector::LayoutChildren()
{
    LayoutKeys();
    UpdateRootMarker();
    repaint();
}

void KeyboardSelector::LayoutKeys()
{
    // Notes that are not displayed keep an empty rectangle, and the early return below cannot
    // leave positions from an earlier size behind.
    std::fill(mKeys.begin(), mKeys.end(), juce::Rectangle<int>());
    const auto w = static_cast<float>(getWidth());
    const float o = KeyAreaHeight();
    const int32_t first = mAttributes.mFirstKey;
    const int32_t last = LastKey();
    // In this layout a black key is as wide and as high as a white one, so no keys overlap except
    // by rounding.
    if (mAttributes.mConstantSpacedNotes)
    {
        const float a = w / static_cast<float>(mAttributes.mNbKeys);
        for (int32_t k = 0; k < mAttributes.mNbKeys; ++k)
            mKeys[static_cast<size_t>(first + k)] =
                Container(static_cast<float>(k) * a, 0.0f, a, o);
        return;
    }
    if (mWhiteKeyCount <= 0)
        return;
    const float a = w / static_cast<float>(mWhiteKeyCount);
    juce::Rectangle<int> previous;
    int32_t k = 0;
    for (int32_t n = first; n <= last; ++n)
    {
        if (!IsWhiteNote(n))
            continue;
        juce::Rectangle<int> key = Container(static_cast<float>(k) * a, 0.0f, a - 1.0f, o);
        // Keys are made one pixel narrower than their share, and the gap this leaves is closed by
        // pulling the left edge back to the previous key. With a = 10 the keys run 0 to 9, 9 to 19
        // and 19 to 29.
        if (k > 0 && key.getX() > previous.getRight())
            key.setLeft(previous.getRight());
        mKeys[static_cast<size_t>(n)] = key;
        previous = key;
        ++k;
    }
    const auto bw = static_cast<int32_t>(a * mAttributes.mBlackWidth);
    // p is the centre of the black key about to be placed, measured from the left edge of the
    // first white key. n starts on that white key, and each step lands on a black note, so the
    // white cases of the switch can be taken only on the first turn.
    float p = 0.0f;
    int32_t n = first;
    while (true)
    {
        int32_t step = 1;
        float advance = a;
        // Each advance is a whole number of white widths plus a small shift, as the black keys do
        // not sit exactly on the borders. From C the centres are 0.95a, 2.05a, 3.9a, 5a and 6.1a,
        // and the next C sharp is at 7.95a, exactly 7a after the first. A changed shift must be
        // balanced in the neighbouring cases or the error grows with each octave.
        switch (n % 12)
        {
        case 0:
            step = 1;
            advance = a - 0.05f * a;
            break;
        case 1:
        case 6:
        case 8:
            step = 2;
            advance = a + 0.1f * a;
            break;
        case 2:
            step = 1;
            advance = a + 0.05f * a;
            break;
        case 3:
        case 10:
            step = 3;
            advance = 2.0f * a - 0.15f * a;
            break;
        case 4:
            step = 2;
            advance = 2.0f * a - 0.1f * a;
            break;
        case 5:
            step = 1;
            advance = a - 0.1f * a;
            break;
        case 7:
            step = 1;
            advance = a;
            break;
        case 9:
            step = 1;
            advance = a + 0.1f * a;
            break;
        default:
            step = 2;
            advance = 2.0f * a - 0.05f * a;
            break;
        }
        n += step;
        p += advance;
        // Tested after the step and before the store: the step from the last black key goes past
        // the displayed range, and near note 127 also past the table.
        if (n > last)
            break;
        mKeys[static_cast<size_t>(n)] =
            Container(p - static_cast<float>(bw) / 2.0f, 0.0f, static_cast<float>(bw),
                      o * mAttributes.mBlackHeight);
    }
}

void KeyboardSelector::UpdateRootMarker()
{
    // Cleared first, so an unbound root or one off the keyboard leaves no marker from before.
    mRootMarker = {};
    if (!IsBound(kRootNote) || !IsDisplayed(mRootNote) || mWhiteKeyCount <= 0)
        return;
    const float o = KeyAreaHeight();
    const float w = static_cast<float>(getWidth());
    const float mh = 0.15f * o;
    const float mw = 0.7f * w / static_cast<float>(mWhiteKeyCount);
    const juce::Rectangle<int>& key = mKeys[static_cast<size_t>(mRootNote)];
    int32_t cx = key.getX() + key.getWidth() / 2;
    float y = 0.0f;
    const float bh = mAttributes.mBlackHeight;
    // Tall black keys leave little room below them, so the marker then goes at the height of the
    // black keys. Otherwise it is centred in the strip below: with o = 100 and bh = 0.5, mh is 15
    // and y is 67.5.
    if (bh > 0.5f)
    {
        y = (mFadeBandRatio * o + bh * o - mh) / 2.0f;
        // At this height a white key is partly covered by its black neighbours, so the marker is
        // centred in the visible gap between them and not on the key's full width. At the ends of
        // the row the edge of the widget takes the place of the neighbour.
        if (IsWhiteNote(mRootNote))
        {
            const int32_t left = mRootNote > mAttributes.mFirstKey
                                     ? mKeys[static_cast<size_t>(mRootNote - 1)].getRight()
                                     : 0;
            const int32_t right = mRootNote < LastKey()
                                      ? mKeys[static_cast<size_t>(mRootNote + 1)].getX()
                                      : getWidth();
            cx = (left + right) / 2;
        }
    }
    else
        y = ((1.0f - bh) * o - mh) / 2.0f + bh * o;
    mRootMarker = Container(static_cast<float>(cx) - mw / 2.0f, y, mw, mh);
}

// Finds the note by x alone, so a point below a black key still gives the black note. The result
// is always a displayed note: positions left of the row give the first key and those right of it
// the last.
int32_t KeyboardSelector::NoteAtX(int32_t inX) const
{
    const int32_t first = mAttributes.mFirstKey;
    const int32_t last = LastKey();
    // The right edges grow with the note in both layouts.
    int32_t lo = first;
    int32_t hi = last + 1;
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (mKeys[static_cast<size_t>(mid)].getRight() >= inX)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo > last)
        return last;
    // The search finds the first key that ends at or after x, which is the white key even where
    // the next black one already covers it. With C at 0 to 19 and C sharp at 14 to 24, x = 16
    // finds C and is moved on to C sharp, while x = 22 finds C sharp directly.
    if (lo < last && IsWhiteNote(lo) && mKeys[static_cast<size_t>(lo + 1)].getX() < inX)
        return lo + 1;
    return lo;
}

// ---- mouse --------------------------------------------------------------------------------------

void KeyboardSelector::PressRealKey(int32_t inNote)
{
    // Drag events keep coming while the pointer stays on one key; without this test each would
    // release and press it again.
    if (inNote == mPressedRealKey)
        return;
    // Adding a note to base gives its parameter id. With the first key 36 and NotePressed at id
    // 50, base is 14 and note 40 maps to id 54.
    const int32_t base = RoleId(kNotePressed) - mAttributes.mFirstKey;
    // 255 stands for no key held, as it cannot be a note. The old key is released before the new
    // one is pressed, so a drag across the row holds one key at a time.
    if (mPressedRealKey != 255)
        SetParamValue(base + mPressedRealKey, 0.0f, true);
    mPressedRealKey = inNote;
    SetParamValue(base + inNote, 1.0f, true);
}

// inNote is a note for the zone ends and the root, but a distance in notes for the two fades; both
// are stored divided by 127.
void KeyboardSelector::WriteRole(Role inRole, int32_t inNote, bool inDragging)
{
    if (!IsBound(inRole))
        return;
    const float value = static_cast<float>(inNote) / 127.0f;
    // During a drag an unchanged value ends here, so the signals are sent only when the pointer
    // reaches another note. A plain press goes on and sends the signal even if the value stays the
    // same.
    if (RoleValue(inRole) != value)
        WriteRoleValue(inRole, value, true);
    else if (inDragging)
        return;
    // The signals carry the members and not inNote, so they must come after the write: moving one
    // zone end past the other also changes the other end.
    if (inRole == kFirstNote || inRole == kLastNote)
        mActiveZoneDragged(mZoneLow, mZoneHigh);
    else if (inRole == kRootNote)
        mRootNoteDragged(mRootNote);
}

// Works in two steps: choose what the pointer would grab, then apply it if a button is down.
// Hovering runs the first step only, which keeps the cursor and mMode up to date before a press.
void KeyboardSelector::HandleZoneMouse(const juce::MouseEvent& inEvent, bool inDragging)
{
    if (!mAttributes.mMouseInteraction)
        return;
    const int32_t x = inEvent.x;
    const int32_t y = inEvent.y;
    const int32_t n = NoteAtX(x);
    const int32_t oldMode = mMode;
    const bool editing = mMode == kEditFirst || mMode == kEditLast || mMode == kEditRoot ||
                         mMode == kEditLowFade || mMode == kEditHighFade || mMode == kMoveZone;
    // Once a drag has hold of something, the mode stays fixed. Otherwise the pointer would switch
    // from one end to the other, or from keys to fades, as it crosses them.
    if (!(inDragging && editing))
    {
        const bool inKeyArea =
            static_cast<float>(y) >= static_cast<float>(getHeight()) * mFadeBandRatio ||
            !IsBound(kLowFading) || !IsBound(kHighFading);
        // The marker is tested before the keys because it lies on top of them, and it gets 5
        // pixels of margin as it is small.
        if (!inDragging && IsBound(kRootNote) && mRootMarker.expanded(5).contains(x, y))
            mMode = kEditRoot;
        else if (inKeyArea)
        {
            // Outside the zone a press takes the nearer end, which stretches the zone to the
            // pointer.
            if (n < mZoneLow)
                mMode = kEditFirst;
            else if (n > mZoneHigh)
                mMode = kEditLast;
            else if (!inDragging)
            {
                const int32_t lo = std::max<int32_t>(mAttributes.mFirstKey, mZoneLow);
                const int32_t hi =
                    std::min<int32_t>(mZoneHigh, mAttributes.mFirstKey + mAttributes.mNbKeys);
                // Within six notes of an end the pointer takes that end, and further inside it
                // moves the whole zone. With zone 40 to 80, note 43 takes the first note, 50 moves
                // the zone and 75 takes the last note.
                if (n - lo > 6)
                    mMode = hi - n < 7 ? kEditLast : kMoveZone;
                else
                {
                    // Near both ends at once the zone is too short for that margin, so it is split
                    // into thirds. In 60 to 69 a third is 3 notes: 63 takes the first note, 64 and
                    // 65 move the zone and 66 takes the last note.
                    const int32_t third = (mZoneHigh - mZoneLow) / 3;
                    if (hi - n > 6 || third >= n - mZoneLow)
                        mMode = kEditFirst;
                    else
                        mMode = third < mZoneHigh - n ? kMoveZone : kEditLast;
                }
            }
        }
        else
        {
            const juce::Rectangle<int>& low =
                mKeys[static_cast<size_t>(std::clamp(mFadeLow, 0, 127))];
            const juce::Rectangle<int>& high =
                mKeys[static_cast<size_t>(std::clamp(mFadeHigh, 0, 127))];
            // In the band the handle closer in x wins, and on a tie the high fade does.
            mMode = std::abs(low.getX() - x) < std::abs(high.getRight() - x) ? kEditLowFade
                                                                             : kEditHighFade;
        }
    }
    switch (mMode)
    {
    case kEditFirst:
    case kEditLowFade:
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
        break;
    case kEditLast:
    case kEditHighFade:
        setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor);
        break;
    case kEditRoot:
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        break;
    case kMoveZone:
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        break;
    default:
        setMouseCursor(juce::MouseCursor::NormalCursor);
        break;
    }
    bool handled = true;
    // The fade modes write how far the pointer is from the zone end, never below 0: with the zone
    // starting at 40, pointer note 52 gives a low fade of 12.
    if (inEvent.mods.isAnyMouseButtonDown())
    {
        if (mMode == kMoveZone)
        {
            // mouseDown sets this flag only after its own call here, so the press just records the
            // anchor and the zone starts to move with the first drag.
            if (mZoneMoveActive)
            {
                // The shift is limited before use so that both ends move by the same amount and
                // the zone keeps its width. Moving 100 to 120 up by 12 is cut to 7 and gives 107
                // to 127.
                int32_t delta = n - mZoneMoveAnchor;
                if (delta < 0)
                    delta = std::max(delta, -mZoneLow);
                if (delta == 0)
                    handled = false;
                else
                {
                    if (delta > 0)
                        delta = std::min(delta, 127 - mZoneHigh);
                    // Both targets are computed before the first write, because that write can
                    // change mZoneHigh. Moving 40 to 42 up by 5 writes first 45, which pushes the
                    // last note to 45, and only then is the last note set to 47.
                    const int32_t low = mZoneLow + delta;
                    const int32_t high = mZoneHigh + delta;
                    WriteRole(kFirstNote, low, inDragging);
                    WriteRole(kLastNote, high, inDragging);
                }
            }
            // The anchor follows the pointer at each event, also when the zone is stopped at an
            // end, so turning back moves the zone at once.
            mZoneMoveAnchor = n;
        }
        else if (mMode == kEditFirst)
            WriteRole(kFirstNote, n, inDragging);
        else if (mMode == kEditLast)
            WriteRole(kLastNote, n, inDragging);
        else if (mMode == kEditRoot)
            WriteRole(kRootNote, n, inDragging);
        else if (mMode == kEditLowFade)
            WriteRole(kLowFading, n > mZoneLow ? n - mZoneLow : 0, inDragging);
        else if (mMode == kEditHighFade)
            WriteRole(kHighFading, n < mZoneHigh ? mZoneHigh - n : 0, inDragging);
    }
    const auto isFade = [](int32_t inMode)
    { return inMode == kEditLowFade || inMode == kEditHighFade; };
    // DrawFades paints a brighter bar in the fade modes, so entering or leaving one needs a
    // repaint even when no parameter has changed.
    if (handled && oldMode != mMode && (isFade(oldMode) || isFade(mMode)))
        repaint();
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& inEvent)
{
    if (!mAttributes.mIsRealKeyboard)
        HandleZoneMouse(inEvent, false);
    SmartComponent::mouseMove(inEvent);
}

// Any mode other than the two fade modes would do to take the highlight off the fade bar, which
// the repaint then shows in its plain colour.
void KeyboardSelector::mouseExit(const juce::MouseEvent& inEvent)
{
    mMode = kMoveZone;
    repaint();
    SmartComponent::mouseExit(inEvent);
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& inEvent)
{
    if (mAttributes.mIsRealKeyboard)
        PressRealKey(NoteAtX(inEvent.x));
    else
    {
        // Called with the drag flag off, so the press chooses its mode afresh from the pointer
        // position. The move flag must be set afterwards, or the press would shift the zone by the
        // distance to the anchor left by the last event.
        HandleZoneMouse(inEvent, false);
        if (mMode == kMoveZone)
            mZoneMoveActive = true;
    }
    SmartComponent::mouseDown(inEvent);
}

// On a real keyboard dragging glides from key to key, as PressRealKey releases the old key when it
// presses the next.
void KeyboardSelector::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (mAttributes.mIsRealKeyboard)
        PressRealKey(NoteAtX(inEvent.x));
    else
        HandleZoneMouse(inEvent, true);
    SmartComponent::mouseDrag(inEvent);
}

void KeyboardSelector::mouseUp(const juce::MouseEvent&)
{
    if (mAttributes.mIsRealKeyboard)
    {
        if (mPressedRealKey != 255)
        {
            SetParamValue(RoleId(kNotePressed) - mAttributes.mFirstKey + mPressedRealKey, 0.0f,
                          true);
            mPressedRealKey = 255;
        }
        return;
    }
    // Each drag ends with a value that no real drag sends, 255 for the root and 127 to 0 for the
    // zone, so listeners can tell that it is over. Fade drags send no signal.
    if (mMode == kEditRoot)
        mRootNoteDragged(255);
    else if (mMode == kMoveZone)
    {
        mZoneMoveActive = false;
        mActiveZoneDragged(127, 0);
    }
    else if (mMode == kEditFirst || mMode == kEditLast)
        mActiveZoneDragged(127, 0);
}

// ---- drawing ------------------------------------------------------------------------------------

void KeyboardSelector::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (mAttributes.mHideWhenAllRangeAvailable && mZoneLow <= mAttributes.mFirstKey &&
        mZoneHigh >= mAttributes.mFirstKey + mAttributes.mNbKeys)
        return;
    {
        // The saved state limits the shift and all the clip exclusions to the keys. The fades
        // drawn afterwards use the widget's own coordinates and must be able to paint over the
        // whole area.
        juce::Graphics::ScopedSaveState state(ioGraphics);
        ioGraphics.addTransform(juce::AffineTransform::translation(
            0.0f, static_cast<float>(getHeight()) * mFadeBandRatio));
        // Contours reach one pixel beyond their key, so without this strip they would spill into
        // the fade band above.
        ioGraphics.excludeClipRegion({0, -2, getWidth(), 2});
        // Black keys come first: each takes its own area out of the clip, and the white keys can
        // then be filled at full height without covering them.
        DrawBlackKeys(ioGraphics);
        DrawWhiteKeys(ioGraphics);
    }
    DrawFades(ioGraphics);
    DrawRootMarker(ioGraphics);
}

void KeyboardSelector::DrawBlackKey(juce::Graphics& ioGraphics, int32_t inNote, bool inInside)
{
    const auto& a = mAttributes;
    const juce::Rectangle<int> key = mKeys[static_cast<size_t>(inNote)];
    const bool pressed = IsPressed(inNote);
    const juce::Colour colour = pressed
                                    ? (inInside ? a.mBlackPressedActive : a.mBlackPressedInactive)
                                    : (inInside ? a.mBlackActive : a.mBlackInactive);
    // When not filled, the key is an outline with a white key colour inside, and a press recolours
    // only the inside. The inset applies at top and bottom while the sides keep one pixel, and the
    // sizes stop at 0 for very small keys.
    if (a.mFillBlackNotes)
    {
        ioGraphics.setColour(colour);
        ioGraphics.fillRect(key);
    }
    else
    {
        ioGraphics.setColour(inInside ? a.mBlackActive : a.mBlackInactive);
        ioGraphics.drawRect(key, 1);
        const auto inset = static_cast<int32_t>(a.mBlackInset);
        ioGraphics.setColour(pressed ? colour : (inInside ? a.mWhiteActive : a.mWhiteInactive));
        ioGraphics.fillRect(key.getX() + 1, key.getY() + inset, std::max(key.getWidth() - 2, 0),
                            std::max(key.getHeight() - 2 * inset, 0));
    }
    ioGraphics.excludeClipRegion({key.getX(), key.getY() - 1, std::max(key.getWidth(), 0),
                                  std::max(key.getHeight() + 2, 0)});
}

// Draws a one-pixel line around a black key on the side where the zone border runs, in the white
// key colour of the black key's own side. It separates the key from the white neighbour across the
// border.
void KeyboardSelector::DrawContour(juce::Graphics& ioGraphics, int32_t inNote, bool inInside,
                                   bool inTowardNext)
{
    if (!mAttributes.mBlackActiveContour)
        return;
    const juce::Rectangle<int> key = mKeys[static_cast<size_t>(inNote)];
    juce::RectangleList<int> ring(key.expanded(1));
    ring.subtract(key);
    // The ring is cut away over the neighbour on the same side of the zone. With inTowardNext that
    // is the next key, which leaves the left part; otherwise it is the previous key, which leaves
    // the right part.
    if (inTowardNext && IsDisplayed(inNote + 1))
        ring.subtract(mKeys[static_cast<size_t>(inNote + 1)].translated(1, 0));
    if (!inTowardNext && inNote > mAttributes.mFirstKey)
        ring.subtract(mKeys[static_cast<size_t>(inNote - 1)]);
    ioGraphics.setColour(inInside ? mAttributes.mWhiteActive : mAttributes.mWhiteInactive);
    for (const auto& rect : ring)
    {
        ioGraphics.fillRect(rect);
        // Taken out of the clip so that the white keys, drawn later, do not paint over the line.
        ioGraphics.excludeClipRegion(rect);
    }
}

void KeyboardSelector::DrawBlackKeys(juce::Graphics& ioGraphics)
{
    const int32_t last = LastKey();
    std::vector<int32_t> blacks;
    int32_t n = mAttributes.mFirstKey + 1;
    while (n <= last && IsWhiteNote(n))
        ++n;
    while (n <= last)
    {
        blacks.push_back(n);
        // From D sharp and A sharp the next black key is three notes up, since two white keys
        // follow there; from the others it is two.
        n += (n % 12 == 3 || n % 12 == 10) ? 3 : 2;
    }
    // An empty zone has no border, so no contour is drawn and the tests against its ends are
    // skipped.
    if (mZoneHigh < mZoneLow)
    {
        for (int32_t b : blacks)
            DrawBlackKey(ioGraphics, b, false);
        return;
    }
    for (int32_t b : blacks)
    {
        // A contour is needed only where the zone border touches a black key. For 61 to 70 it goes
        // around both end keys in the active colour; for 62 to 69 the keys 61 and 70, just
        // outside, get it in the inactive colour.
        if (b < mZoneLow)
        {
            DrawBlackKey(ioGraphics, b, false);
            if (mZoneLow == b + 1)
                DrawContour(ioGraphics, b, false, false);
        }
        else if (b <= mZoneHigh)
        {
            DrawBlackKey(ioGraphics, b, true);
            if (b == mZoneLow)
                DrawContour(ioGraphics, b, true, true);
            if (b == mZoneHigh)
                DrawContour(ioGraphics, b, true, false);
        }
        else
        {
            DrawBlackKey(ioGraphics, b, false);
            if (b == mZoneHigh + 1)
                DrawContour(ioGraphics, b, false, true);
        }
    }
}

void KeyboardSelector::DrawWhiteKeys(juce::Graphics& ioGraphics)
{
    const auto& a = mAttributes;
    const int32_t first = a.mFirstKey;
    const int32_t last = LastKey();
    const int32_t w = getWidth();
    const float o = KeyAreaHeight();
    float f = 0.0f;
    int32_t i0 = 0;
    int32_t i1 = 0;
    if (a.mConstantSpacedNotes)
    {
        f = static_cast<float>(w) / static_cast<float>(a.mNbKeys);
        // i0 and i1 are the first and last cell of the active line, counted from the left. A black
        // zone end is moved inwards to the nearest white key. Here cells are notes; in the other
        // layout they are white keys.
        i0 = mZoneLow + (IsBlack(mZoneLow) ? 1 : 0) - first;
        i1 = mZoneHigh - (IsBlack(mZoneHigh) ? 1 : 0) - first;
    }
    else
    {
        f = static_cast<float>(w) / static_cast<float>(std::max(mWhiteKeyCount, 1));
        // The number of white keys up to and including the zone end, less one, is its cell. With
        // first key 36 and zone 48 to 59, i0 is 7 and i1 is 13, so the line covers seven white
        // keys.
        i1 = mZoneHigh >= first
                 ? WhiteKeyCount(first,
                                 (IsBlack(mZoneHigh) ? mZoneHigh - 1 : mZoneHigh) - first + 1) -
                       1
                 : 0;
        i0 = mZoneLow >= first
                 ? WhiteKeyCount(first, (IsBlack(mZoneLow) ? mZoneLow + 1 : mZoneLow) - first + 1) -
                       1
                 : a.mNbKeys;
    }
    if (i1 >= i0)
    {
        ioGraphics.setColour(a.mBlackActive);
        const float width = static_cast<float>(i1 - i0 + 1) * f;
        for (const float y : {0.0f, o - 1.0f})
        {
            const juce::Rectangle<int> line = Container(static_cast<float>(i0) * f, y, width, 1.0f);
            ioGraphics.fillRect(line);
            // The inactive lines at the end of this method run over the full width; removing the
            // active part from the clip keeps them from covering it.
            ioGraphics.excludeClipRegion(line);
        }
    }
    int32_t previousWhite = first;
    int32_t lastWhite = first;
    for (int32_t n = first; n <= last; ++n)
    {
        if (!IsWhiteNote(n))
            continue;
        const juce::Rectangle<int> key = mKeys[static_cast<size_t>(n)];
        const bool inside = Inside(n);
        const bool pressed = IsPressed(n);
        ioGraphics.setColour(pressed ? (inside ? a.mWhitePressedActive : a.mWhitePressedInactive)
                                     : (inside ? a.mWhiteActive : a.mWhiteInactive));
        // The first pixel column is left for the separator drawn next, so each white key paints
        // the border on its left and the last border is added after the loop.
        ioGraphics.fillRect(key.getX() + 1, key.getY(), std::max(key.getWidth() - 1, 0),
                            key.getHeight());
        // A border colour of 0 is the default and means no special line at C. Otherwise the line
        // is active when the key on either side of it is inside the zone, so both zone ends get an
        // active edge.
        if (a.mCBorder.getARGB() != 0 && n % 12 == 0)
            ioGraphics.setColour(a.mCBorder);
        else
            ioGraphics.setColour(inside || Inside(previousWhite) ? a.mBlackActive
                                                                 : a.mBlackInactive);
        ioGraphics.fillRect(key.getX(), key.getY(), 1, key.getHeight());
        previousWhite = n;
        lastWhite = n;
    }
    const auto oi = static_cast<int32_t>(o);
    ioGraphics.setColour(Inside(lastWhite) ? a.mBlackActive : a.mBlackInactive);
    ioGraphics.fillRect(w - 1, 0, 1, oi);
    ioGraphics.setColour(a.mBlackInactive);
    ioGraphics.fillRect(0, 0, w, 1);
    ioGraphics.fillRect(0, oi - 1, w, 1);
}

void KeyboardSelector::DrawFades(juce::Graphics& ioGraphics)
{
    // Testing one fade is enough, as the constructor throws when only one of the two is bound.
    if (!IsBound(kLowFading))
        return;
    const auto key = [this](int32_t inNote) -> const juce::Rectangle<int>&
    { return mKeys[static_cast<size_t>(std::clamp(inNote, 0, 127))]; };
    const int32_t h = getHeight();
    const auto c = static_cast<int32_t>(static_cast<float>(h) * mFadeBandRatio);
    const int32_t zl = mZoneLow;
    const int32_t zh = mZoneHigh;
    // e is the outer x of the low fade, at the start of the zone. Next to a black key it is moved
    // to that key's edge, because the white key's rectangle goes on beneath the black one.
    int32_t e = key(zl).getX();
    if (IsBlack(zl))
        e = key(zl).getX() - 1;
    else if (zl > 0 && IsBlack(zl - 1))
        e = key(zl - 1).getRight() + 1;
    int32_t g = key(mFadeLow).getX();
    if (IsWhiteNote(mFadeLow) && mFadeLow > 0 && IsBlack(mFadeLow - 1))
        g = key(mFadeLow - 1).getRight();
    ioGraphics.setColour(mAttributes.mFading);
    // The wedge has its full height at the zone end and narrows to a point at the fade's end on
    // the top edge of the keys. With a fade of length 0 there is nothing to draw.
    if (mFadeLow != zl)
    {
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(e), static_cast<float>(c), static_cast<float>(g),
                             static_cast<float>(c), static_cast<float>(e), static_cast<float>(h));
        ioGraphics.fillPath(triangle);
    }
    int32_t l = key(mFadeHigh).getRight();
    if (IsWhiteNote(mFadeHigh) && mFadeHigh < 127 && IsBlack(mFadeHigh + 1))
        l = key(mFadeHigh + 1).getX();
    // The high side mirrors the low one: t is the outer edge at the end of the zone and l the
    // inner edge where the fade begins.
    int32_t t = key(zh).getRight() + 1;
    if (IsWhiteNote(zh) && zh < 127 && IsBlack(zh + 1))
        t = key(zh + 1).getX() - 1;
    if (mFadeHigh != zh)
    {
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(l), static_cast<float>(c), static_cast<float>(t),
                             static_cast<float>(c), static_cast<float>(t), static_cast<float>(h));
        ioGraphics.fillPath(triangle);
    }
    juce::Colour bar = mAttributes.mFadingBar;
    // Shows that a press would grab a fade handle; HandleZoneMouse and mouseExit ask for the
    // repaint that turns this on and off.
    if (mMode == kEditLowFade || mMode == kEditHighFade)
        bar = bar.interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.2f);
    ioGraphics.setColour(bar);
    // The bar covers the part of the band between the two fades, where the zone is at full
    // strength, and leaves one row free above the keys.
    ioGraphics.fillRect(g, 0, l - g, c - 1);
}

void KeyboardSelector::DrawRootMarker(juce::Graphics& ioGraphics)
{
    if (!IsBound(kRootNote) || !IsDisplayed(mRootNote))
        return;
    // The marker can reach over the keys on both sides of the root, so these are part of the clip
    // region too.
    const int32_t low = std::max(mRootNote - 1, 0);
    const int32_t high = std::min(mRootNote + 1, LastKey());
    // The key rectangles are in key-area coordinates, used here as they are.
    {
        // The same rectangle is filled twice, first only over keys inside the zone and then only
        // over those outside, so a marker on the zone border changes colour at the key edge. Each
        // pass needs its own saved state, or the first exclusions would also cut the second.
        juce::Graphics::ScopedSaveState state(ioGraphics);
        for (const auto& rect : KeyClipRegion(mKeys, low, high, mZoneLow, mZoneHigh, true))
            ioGraphics.excludeClipRegion(rect);
        ioGraphics.setColour(mAttributes.mRootActive);
        ioGraphics.fillRect(mRootMarker);
    }
    {
        juce::Graphics::ScopedSaveState state(ioGraphics);
        for (const auto& rect : KeyClipRegion(mKeys, low, high, mZoneLow, mZoneHigh, false))
            ioGraphics.excludeClipRegion(rect);
        ioGraphics.setColour(mAttributes.mRootInactive);
        ioGraphics.fillRect(mRootMarker);
    }
}

// Widgets requested by this name are built through Create, so they have passed its attribute and
// role checks before the builder receives them.
bool RegisterKeyboardSelectorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"keyboardselector", {}, 0, &KeyboardSelector::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
