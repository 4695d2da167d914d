#include "jucetalvesklib/src/widgets/rolls/FreeVelocityRoll.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ParamListRoleNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Velocity v (1..127) sits at 0.95 - (v - 1) * this of the height; a drag of one height moves
// it by 127 / 0.95.
constexpr float kVelocityStep = 0.007480315f;
constexpr float kVelocityPerHeight = 133.68422f;
constexpr float kVelocityBand = 0.05f;

const std::vector<std::string>& VelocityRollRoleNames()
{
    static const std::vector<std::string> sNames(ParamListRoleNames::kFreeVelocityRollParamNames.begin(),
                                                 ParamListRoleNames::kFreeVelocityRollParamNames.end());
    return sNames;
}

float VelocityRollFraction(const FreeNote& inNote)
{
    return static_cast<float>(inNote.mVelocity - 1) / 127.0f;
}

float VelocityRollBandTop(const FreeNote& inNote)
{
    return 0.95f - static_cast<float>(inNote.mVelocity - 1) * kVelocityStep;
}
} // namespace

using VelocityRoll = FreeVelocityRoll<1024>;

VelocityRoll::FreeVelocityRoll(const std::string& inName, int32_t inMaxLength, std::string inRollName,
                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                               const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles)
    : SmartComponent(inName),
      IViewControlledWithParamList((FreePianoRoll<1024>::CheckMaxLength(inMaxLength), inGenerator), this, kRoleCount,
                                   VelocityRollRoleNames(), inIds, inTitles),
      mMaxLength(inMaxLength), mRollName(std::move(inRollName)), mTransport(*this, inMaxLength)
{
    RegisterSignal("SelectedVelocityRangeChanged", &mSelectedVelocityRange);
}

VelocityRoll::~FreeVelocityRoll() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> VelocityRoll::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    const int32_t length = XMLUtils::GetIntAttributeWithVariables("track-max-length", node, style, 32,
                                                                  ExpressionVariables(shared.mDoubleConstants), INT_MAX);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    auto strip = std::make_unique<VelocityRoll>(ioRequest.mTitle, length,
                                                EditorAttributes(node, shared).Text("free-piano-roll"),
                                                params.mGenerator, params.mIds, params.mTitles);
    strip->ReadSettings(node, style, shared);
    return strip;
}

void VelocityRoll::ReadSettings(const Node* inNode, const Node* inStyle, DeclarativeUI::SShared& ioShared)
{
    const EditorAttributes attributes(inNode, ioShared);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const auto flag = [&](const char* inName, bool inDefault)
    { return XMLUtils::GetIntAttributeWithVariables(inName, inNode, inStyle, inDefault ? 1 : 0, variables, INT_MAX) != 0; };
    Settings& s = mSettings;
    s.mBgDark = attributes.Colour("bg-dark", s.mBgDark);
    s.mInactive = attributes.Colour("col-inactive-color", s.mInactive);
    s.mLines = attributes.Colour("lines-color", s.mLines);
    s.mNotes = attributes.Colour("notes-color", s.mNotes);
    s.mHoveredNote = attributes.Colour("hovered-note-color", s.mHoveredNote);
    s.mEditedNote = attributes.Colour("edited-note-color", s.mEditedNote);
    s.mTrackLength = attributes.Colour("track-length-color", s.mTrackLength);
    s.mPlaybackLine = attributes.Colour("playback-line-color", s.mPlaybackLine);
    s.mDrawCircle = flag("notes-draw-circle", s.mDrawCircle);
    s.mPrettyAlpha = flag("pretty-alpha", s.mPrettyAlpha);
    s.mPrettyAlphaColour = attributes.Colour("pretty-alpha-color", s.mPrettyAlphaColour);
    s.mSelectedPrettyAlphaColour = attributes.Colour("selected-note-pretty-alpha-color", s.mSelectedPrettyAlphaColour);
    s.mPrettyAlphaAmount = attributes.Float("pretty-alpha-amount", s.mPrettyAlphaAmount);
    s.mNotesHeight = attributes.Float("notes-height", s.mNotesHeight);
}

void VelocityRoll::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    FreePianoRoll<1024>::AttachByName(ioShared, mRollName, this);
}

void VelocityRoll::UpdateViewFromModel(int32_t inParamId)
{
    const auto& slots = GetParamSlots();
    for (size_t role = 0; role < slots.size() && role < kRoleCount; ++role)
    {
        const DeclarativeUI::IParameterController* controller = slots[role].mController.get();
        if (controller == nullptr || slots[role].mParamId != inParamId)
            continue;
        if (role == kIsRunning)
            mTransport.ReadPlaying(*controller, GetZoom());
        else if (role == kCurrentPosition)
            mTransport.ReadPosition(*controller, GetZoom());
        else
            mTransport.ReadTrackLength(*controller, GetZoom());
    }
}

void VelocityRoll::OnNotesChanged(const Notes& inNotes)
{
    mEditing = false;
    mNotes = inNotes;
    EmitSelectedRange(mNotes);
    repaint();
}

void VelocityRoll::OnRangeChanged(FreeRange inRange)
{
    mRange = inRange;
    repaint();
}

void VelocityRoll::EmitSelectedRange(const Notes& inNotes)
{
    int lo = 128;
    int hi = -1;
    for (const FreeNote& note : inNotes)
        if (note.IsSelected())
        {
            lo = std::min<int>(lo, note.mVelocity);
            hi = std::max<int>(hi, note.mVelocity);
        }
    mSelectedVelocityRange(lo, hi);
}

float VelocityRoll::PixelsPerBeat() const
{
    return static_cast<float>(getWidth()) / static_cast<float>(mMaxLength);
}

// ---- pointer -------------------------------------------------------------------------------

int32_t VelocityRoll::HitTestVelocityBar(float inX, float inY) const
{
    const float h = static_cast<float>(getHeight());
    const float px = PixelsPerBeat();
    int32_t selected = -1;
    int32_t unselected = -1;
    for (size_t i = 0; i < mNotes.Size(); ++i)
    {
        const FreeNote& note = mNotes[i];
        const float top = VelocityRollBandTop(note) * h;
        if (inY < top || inY > top + kVelocityBand * h || inX < note.mStart * px || inX >= note.End() * px)
            continue;
        int32_t& best = note.IsSelected() ? selected : unselected;
        if (best < 0 || note.mStart > mNotes[static_cast<size_t>(best)].mStart)
            best = static_cast<int32_t>(i);
    }
    return selected >= 0 ? selected : unselected;
}

void VelocityRoll::mouseMove(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseMove(inEvent);
    for (FreeNote& note : mNotes)
        note.mFlags = static_cast<uint8_t>(note.mFlags & ~(kFreeNoteVelocityHovered | kFreeNoteHovered));
    const int32_t hit = HitTestVelocityBar(inEvent.position.x, inEvent.position.y);
    if (hit >= 0)
    {
        mNotes[static_cast<size_t>(hit)].SetFlag(kFreeNoteVelocityHovered | kFreeNoteHovered, true);
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mCursorChanged = true;
    }
    else if (mCursorChanged)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        mCursorChanged = false;
    }
    mEdit = mNotes;
    if (FreePianoRoll<1024>* roll = GetRoll())
        roll->SetEditedNotesOnRoll(mEdit, this);
    mEditing = true;
    repaint();
}

void VelocityRoll::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    const int32_t hit = HitTestVelocityBar(inEvent.position.x, inEvent.position.y);
    mEditing = true;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    mDownBeats = w > 0.0f ? inEvent.position.x / w * static_cast<float>(mMaxLength) : 0.0f;
    mDownFraction = h > 0.0f ? inEvent.position.y / h : 0.0f;
    mDownY = inEvent.position.y;
    FreePianoRoll<1024>* roll = GetRoll();
    if (hit < 0)
    {
        for (FreeNote& note : mNotes)
            note.mFlags = 0;
        const float beat = std::round(mDownBeats);
        if (roll != nullptr)
            roll->SetRangeOnRoll({beat, beat}, this);
        mLassoOn = true;
    }
    else if (mNotes[static_cast<size_t>(hit)].IsSelected())
    {
        for (FreeNote& note : mNotes)
            note.mFlags = static_cast<uint8_t>(note.mFlags & ~(kFreeNoteVelocityHovered | kFreeNoteHovered));
    }
    else
    {
        for (FreeNote& note : mNotes)
            note.mFlags = 0;
        FreeNote& note = mNotes[static_cast<size_t>(hit)];
        note.SetSelected(true);
        if (roll != nullptr)
            roll->SetRangeOnRoll({std::floor(note.mStart), std::ceil(note.End())}, this);
    }
    mEdit = mNotes;
    if (roll != nullptr)
        roll->SetEditedNotesOnRoll(mEdit, this);
    repaint();
    EmitSelectedRange(mEdit);
}

void VelocityRoll::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mLassoOn)
    {
        const float xb = w > 0.0f ? inEvent.position.x / w * static_cast<float>(mMaxLength) : 0.0f;
        const float yf = h > 0.0f ? inEvent.position.y / h : 0.0f;
        mLasso = {std::min(xb, mDownBeats), std::min(yf, mDownFraction), std::abs(xb - mDownBeats),
                  std::abs(yf - mDownFraction)};
        LassoSelectVelocity(mLasso);
    }
    else
    {
        mEdit = mNotes;
        const float c = std::round(inEvent.position.y - mDownY);
        const int32_t v = h > 0.0f ? static_cast<int32_t>(-c * kVelocityPerHeight / h) : 0;
        for (FreeNote& note : mEdit)
            if (note.IsSelected())
                note.mVelocity = static_cast<uint8_t>(std::clamp<int32_t>(note.mVelocity + v, 1, 127));
        EmitSelectedRange(mEdit);
    }
    if (FreePianoRoll<1024>* roll = GetRoll())
        roll->SetEditedNotesOnRoll(mEdit, this);
    repaint();
}

void VelocityRoll::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    CommitToRoll();
}

void VelocityRoll::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    CommitToRoll();
}

void VelocityRoll::CommitToRoll()
{
    if (mEditing)
        mNotes = mEdit;
    mLassoOn = false;
    mLasso = {};
    // The roll takes the strip's list at every release and exit, edited or not.
    if (FreePianoRoll<1024>* roll = GetRoll())
        roll->CommitNotesFromListener(mNotes, this);
    mEditing = false;
    repaint();
}

void VelocityRoll::LassoSelectVelocity(const Lasso& inLasso)
{
    for (FreeNote& note : mEdit)
    {
        const float top = VelocityRollBandTop(note);
        note.SetSelected(std::min(note.mStart + 0.05f, inLasso.mX + inLasso.mWidth) - std::max(note.mStart, inLasso.mX) >
                             0.0f &&
                         std::min(inLasso.mY + inLasso.mHeight, top + kVelocityBand) - std::max(top, inLasso.mY) > 0.0f);
    }
    if (FreePianoRoll<1024>* roll = GetRoll())
        roll->SetRangeOnRoll({std::round(inLasso.mX), std::round(inLasso.mX + inLasso.mWidth)}, this);
    EmitSelectedRange(mEdit);
    repaint();
}

// ---- drawing -------------------------------------------------------------------------------

juce::Colour VelocityRoll::GetColourForVelocity(float inVelocity) const
{
    return FreePianoRoll<1024>::VelocityColour(mSettings.mNotes, inVelocity, 0.7f);
}

void VelocityRoll::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

void VelocityRoll::DrawVelocityNote(juce::Graphics& ioGraphics, const FreeNote& inNote, bool inHovered) const
{
    const float h = static_cast<float>(getHeight());
    const float px = PixelsPerBeat();
    const float d = GetZoom() * mSettings.mNotesHeight;
    const float thickness = inNote.IsSelected() ? 2.0f : 1.0f;
    const float x0 = inNote.mStart * px;
    const float bar = inNote.mLength * px;
    const float f = VelocityRollFraction(inNote);
    ioGraphics.setColour(inHovered ? mSettings.mHoveredNote : mSettings.mEditedNote);
    if (bar > d)
    {
        const auto y = static_cast<float>(FreeRollTransport::Pixel((h - d) * (1.0f - f) + d * 0.5f));
        // A filled band keeps the line on whole pixel rows.
        const float from = x0 + (mSettings.mDrawCircle ? d : 0.0f);
        ioGraphics.fillRect(FreeRollTransport::Visible({from, y, x0 + bar - from, thickness}, *this));
        if (mSettings.mPrettyAlpha)
        {
            const juce::Colour c = inNote.IsSelected() ? mSettings.mSelectedPrettyAlphaColour : mSettings.mPrettyAlphaColour;
            const float amount = mSettings.mPrettyAlphaAmount;
            const uint8_t alpha =
                amount <= 0.0f ? 0 : (amount >= 1.0f ? 255 : static_cast<uint8_t>(std::lround(amount * 255.0f)));
            ioGraphics.setGradientFill(juce::ColourGradient(c.withAlpha(alpha), 0.0f, 0.0f, c.withAlpha(uint8_t{0}),
                                                            0.0f, 0.9f * h, false));
            ioGraphics.fillRect(FreeRollTransport::Visible({x0, y, bar, h}, *this));
        }
    }
    if (mSettings.mDrawCircle)
    {
        juce::Colour circle = GetColourForVelocity(f);
        if (inHovered)
            circle = circle.withRotatedHue(0.5f);
        ioGraphics.setColour(circle);
        const juce::Rectangle<float> square(x0, (h - d) * (1.0f - f), d, d);
        // A circle of a note far outside the strip, or of an absurd size, is not drawn.
        if (FreeRollTransport::Visible(square, *this) == square)
        {
            if (inNote.IsSelected())
                ioGraphics.fillEllipse(square);
            ioGraphics.drawEllipse(square, thickness);
        }
    }
    ioGraphics.setColour(mSettings.mNotes);
}

void VelocityRoll::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mMaxLength > 3)
    {
        const int32_t bars = mMaxLength / 4;
        const float bw = w / static_cast<float>(bars);
        ioGraphics.setColour(mSettings.mBgDark);
        for (int32_t i = 0; i < bars; ++i)
            ioGraphics.fillRect(static_cast<float>(i) * bw, 0.0f, bw, h);
    }
    mTransport.DrawBeatLines(ioGraphics, mSettings.mLines);
    const Notes& notes = mEditing ? mEdit : mNotes;
    for (const FreeNote& note : notes)
        if ((note.mFlags & (kFreeNoteSelected | kFreeNoteHovered)) == 0)
            DrawVelocityNote(ioGraphics, note, false);
    for (const FreeNote& note : notes)
        if (note.IsSelected() && (note.mFlags & kFreeNoteHovered) == 0)
            DrawVelocityNote(ioGraphics, note, false);
    for (const FreeNote& note : notes)
        if ((note.mFlags & kFreeNoteHovered) != 0)
            DrawVelocityNote(ioGraphics, note, true);
    mTransport.Draw(ioGraphics, GetZoom(), mSettings.mTrackLength, mSettings.mInactive, mSettings.mPlaybackLine);
    if (mLassoOn)
    {
        const float px = PixelsPerBeat();
        ioGraphics.setColour(juce::Colour(0xffffffff));
        ioGraphics.drawRect(juce::Rectangle<float>(px * mLasso.mX, h * mLasso.mY, px * mLasso.mWidth, h * mLasso.mHeight),
                            2.0f);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
