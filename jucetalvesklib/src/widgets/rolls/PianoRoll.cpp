// The piano roll's model side: creation and attributes, the grid operations, and the traffic
// with the parameters. Pointer, keys and painting are in PianoRollInteraction.cpp.
#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/PianoRollVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRollWithFloatParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kLogCategory = "gui";

// A decimal count of the element; absent gives the default.
int32_t DecimalAttribute(const rapidxml::xml_node<char>& inNode, const char* inName, int32_t inDefault)
{
    const auto* attribute = inNode.first_attribute(inName);
    if (attribute == nullptr)
        return inDefault;
    const std::string text(attribute->value(), attribute->value_size());
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno != 0 || value > INT_MAX || value < INT_MIN)
        THROW_EXCEPTION("Piano Roll : attribute " << inName << " is not a number : " << text);
    return static_cast<int32_t>(value);
}
} // namespace

const std::vector<std::string>& PianoRoll::RoleNames()
{
    static const std::vector<std::string> sNames = {
        "IsRunning",           "PositionPointerCurrentStep", "PositionPointerInStep",
        "SequencerState",      "SequencerParam1State",       "SequencerParam2State",
        "TrackLength",         "SequencerPolyrhythm",        "OnOff"};
    return sNames;
}

PianoRoll::PianoRoll(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                     int32_t inRows, int32_t inSteps, bool inEdit)
    : SmartComponent(inName),
      IViewControlledWithParamList(inGenerator, this, kRoleCount, RoleNames(), inIds, inTitles),
      mRows(inRows), mSteps(inSteps)
{
    mSettings.mEdit = inEdit;
    CheckMandatoryParams();
    InitRowsAndSignals();
}

PianoRoll::PianoRoll(const std::string& inName, UI::ParamRoleDescription&& inDescription,
                     int32_t inRows, int32_t inSteps, bool inEdit)
    : SmartComponent(inName),
      IViewControlledWithParamList(inDescription.mGenerator, this, std::move(inDescription)),
      mRows(inRows), mSteps(inSteps)
{
    mSettings.mEdit = inEdit;
    InitRowsAndSignals();
}

PianoRoll::~PianoRoll() = default;

std::unique_ptr<UI::SmartComponent> PianoRoll::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const Node* style = shared.GetStyleNode(&ioRequest.mNode);
    if (const auto* type = XMLUtils::FindAttribute("param-type", &ioRequest.mNode, style);
        type != nullptr && shared.ExpandConstants(type->value()) == "float")
        return PianoRollWithFloatParams::Create(ioRequest);
    const int32_t rows = DecimalAttribute(ioRequest.mNode, "rows-count", 4);
    const int32_t steps = DecimalAttribute(ioRequest.mNode, "steps-count", 32);
    bool edit = false;
    if (const auto* flag = ioRequest.mNode.first_attribute("edit"))
        edit = xml_tools::GetBoolAttribute(flag, ioRequest.mNode.name());
    auto roll = std::make_unique<PianoRoll>(ioRequest.mTitle, params.mGenerator, params.mIds, params.mTitles,
                                            rows, steps, edit);
    roll->ReadAttributes(&ioRequest.mNode, style, shared);
    return roll;
}

void PianoRoll::ReadAttributes(const Node* inNode, const Node* inStyle, UI::SShared& ioShared)
{
    Settings& s = mSettings;
    const DrawableXml::Reader read(inNode, inStyle, ioShared);
    read.Read(PianoRollVocabulary::kBgDarkAttributeName, s.mBgDark);
    read.Read(PianoRollVocabulary::kBgLightAttributeName, s.mBgLight);
    read.Read(PianoRollVocabulary::kColInactiveColorAttributeName, s.mInactive);
    read.Read(PianoRollVocabulary::kLinesColorAttributeName, s.mLines);
    read.Read(PianoRollVocabulary::kStepsColorAttributeName, s.mSteps);
    read.Read(PianoRollVocabulary::kEditedNoteColorAttributeName, s.mEditedNote);
    read.Read(PianoRollVocabulary::kTrackLengthColorAttributeName, s.mTrackLengthColour);
    read.Read(PianoRollVocabulary::kPlaybackLineColorAttributeName, s.mPlaybackLine);
    read.Read(PianoRollVocabulary::kEnableStepEditAttributeName, s.mStepEdit);
    read.Read(PianoRollVocabulary::kShowParamInStepAttributeName, s.mShowParamInStep);
    read.Read(PianoRollVocabulary::kShowSelectedStepAttributeName, s.mShowSelectedStep);
    read.Read(PianoRollVocabulary::kShowParam1AsNoteAttributeName, s.mShowParam1AsNote);
    read.Read(PianoRollVocabulary::kShowParam2AsVelocityAttributeName, s.mShowParam2AsVelocity);
    read.Read(PianoRollVocabulary::kResetParam2AttributeName, s.mResetParam2);
    read.Read(PianoRollVocabulary::kParam1DefaultValAttributeName, s.mParam1Default);
    read.Read(PianoRollVocabulary::kParam2DefaultValAttributeName, s.mParam2Default);
    read.Read(PianoRollVocabulary::kParam1SensitivityAttributeName, s.mParam1Sensitivity);
    read.Read(PianoRollVocabulary::kParam2SensitivityAttributeName, s.mParam2Sensitivity);
    read.Read(PianoRollVocabulary::kColorKeyRowsAttributeName, s.mColorKeyRows);
    read.Read(PianoRollVocabulary::kColorKeyRowsOffsetAttributeName, s.mColorKeyRowsOffset);
    read.Read(PianoRollVocabulary::kMultiSelectAttributeName, s.mMultiSelect);
    read.Read(PianoRollVocabulary::kFreeDrawAttributeName, s.mFreeDraw);
    read.Read(PianoRollVocabulary::kEnableDragTopStepAttributeName, s.mDragTopStep);
    read.Read(PianoRollVocabulary::kLengthInHalfStepsAttributeName, s.mHalfSteps);
    s.mMaxStepsPerColumn =
        read.Int(PianoRollVocabulary::kMaxStepsPerColumnAttributeName).value_or(mRows);
    read.Read(PianoRollVocabulary::kEnableDelKeyAttributeName, s.mDelKey);
    s.mSelectAll = false;
    if (s.mMultiSelect)
        read.Read(PianoRollVocabulary::kEnableSelectAllAttributeName, s.mSelectAll);
    read.Read(PianoRollVocabulary::kEnableNotesResizingAttributeName, s.mNotesResizing);
    const std::string name = getName().toStdString();
    if (s.mFreeDraw && s.mMultiSelect)
        THROW_EXCEPTION(name << " : can't have both free-draw mode and multiselect");
    if (s.mFreeDraw && s.mMaxStepsPerColumn > 1)
        THROW_EXCEPTION(name << " : can't be both polyphonic and free-draw mode");
    setWantsKeyboardFocus(s.mDelKey || s.mSelectAll);
}

// ---- construction ------------------------------------------------------------------------------

void PianoRoll::CheckMandatoryParams()
{
    for (size_t role : {kIsRunning, kCurrentStep, kInStep, kState})
        if (!IsBound(role))
            THROW_EXCEPTION("Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                            "PositionPointerCurrentStep, PositionPointerInStep, SequencerState");
    // Every index walk below needs at least one cell.
    if (mRows < 1 || mSteps < 1)
        THROW_EXCEPTION("Piano Roll : rows-count and steps-count must be at least 1 (" << mRows << " x " << mSteps
                                                                                        << ")");
    InitSequenceGrid(kState, mNotes);
    InitSequenceGrid(kParam1, mParam1);
    InitSequenceGrid(kParam2, mParam2);
    if (!IsBound(kPolyrhythm))
        return;
    if (!IsBound(kTrackLength))
        THROW_EXCEPTION("Piano Roll Polyrhythm : Parameter TrackLength mandatory");
    const auto rowBytes = static_cast<uint32_t>(mRows) * 4u;
    for (size_t role : {kTrackLength, kCurrentStep, kInStep})
        if (RoleController(role)->GetData().second != rowBytes)
            THROW_EXCEPTION("Piano Roll : Parameter " << RoleNames()[role] << " expected size is " << rowBytes);
}

void PianoRoll::InitSequenceGrid(size_t inRole, std::vector<float>& outGrid)
{
    if (!IsBound(inRole))
        return;
    const uint64_t bytes = static_cast<uint64_t>(mRows) * static_cast<uint64_t>(mSteps) * 4u;
    if (RoleController(inRole)->GetData().second != bytes)
        THROW_EXCEPTION("Piano Roll : Parameter " << RoleNames()[inRole] << " expected size is " << bytes);
    outGrid.assign(static_cast<size_t>(mRows) * static_cast<size_t>(mSteps), 0.0f);
}

void PianoRoll::InitRowsAndSignals()
{
    if (mRows < 1 || mSteps < 1)
        THROW_EXCEPTION("Piano Roll : rows-count and steps-count must be at least 1 (" << mRows << " x " << mSteps
                                                                                        << ")");
    mSettings.mMaxStepsPerColumn = 128;
    const auto rows = static_cast<size_t>(mRows);
    mTrackLengths.assign(rows, static_cast<float>(mSteps));
    mCurrentSteps.assign(rows, -1.0f);
    mPositionsInStep.assign(rows, 0.0f);
    RegisterSignal("CurrentEditedNoteOn", &mEditedNoteOn);
    RegisterSignal("CurrentEditedLength", &mEditedLength);
    RegisterSignal("CurrentEditedParam1", &mEditedParam1);
    RegisterSignal("CurrentEditedParam2", &mEditedParam2);
    RegisterSignal("CurrentEditedStepInfo", &mEditedStepInfo);
    RegisterSignal("CurrentStepChanged", &mCurrentStepChanged);
    RegisterSlot<void(int, float)>("CurrentEditedLengthChanged",
                                   [this](int, float inValue) { SetEditedCellValue(kState, inValue); });
    RegisterSlot<void(int, float)>("CurrentEditedParam1Changed",
                                   [this](int, float inValue) { SetEditedCellValue(kParam1, inValue); });
    RegisterSlot<void(int, float)>("CurrentEditedParam2Changed",
                                   [this](int, float inValue) { SetEditedCellValue(kParam2, inValue); });
    RegisterSlot<void(double, int)>("Param1TrackChanged",
                                    [this](double inValue, int inRow) { SetParam1Track(inValue, inRow); });
}

// ---- helpers -----------------------------------------------------------------------------------

bool PianoRoll::IsBound(size_t inRole) const
{
    return inRole < ParamList::mIds.size() && ParamList::mIds[inRole] != -1;
}

UI::IParameterController* PianoRoll::RoleController(size_t inRole) const
{
    if (!IsBound(inRole) || inRole >= GetParamSlots().size())
        return nullptr;
    return GetParamSlots()[inRole].mController.get();
}

int32_t PianoRoll::RoleOf(int32_t inParamId) const
{
    if (inParamId == -1)
        return -1;
    const auto& ids = ParamList::mIds;
    const auto found = std::find(ids.begin(), ids.end(), inParamId);
    return found == ids.end() ? -1 : static_cast<int32_t>(found - ids.begin());
}

float PianoRoll::FitLength(int32_t inStep, float inLength) const
{
    if (!(inLength > 0.0f))
        return 0.0f;
    return std::min(inLength, static_cast<float>(mSteps - inStep));
}

float PianoRoll::FitPlaybackStep(float inStep) const
{
    // The playback line is drawn at a whole pixel: -1 (stopped) up to the last step.
    if (std::isnan(inStep))
        return -1.0f;
    return std::clamp(inStep, -1.0f, static_cast<float>(mSteps - 1));
}

float PianoRoll::FitPositionInStep(float inPosition)
{
    return std::isnan(inPosition) ? 0.0f : std::clamp(inPosition, 0.0f, 1.0f);
}

bool PianoRoll::CopyBlock(UI::ParamDataBlock inBlock, std::vector<float>& ioGrid)
{
    if (inBlock.first == nullptr || ioGrid.empty())
        return false;
    const size_t bytes = std::min<size_t>(inBlock.second, ioGrid.size() * sizeof(float));
    if (bytes < inBlock.second || bytes < ioGrid.size() * sizeof(float))
        TLOG(kLogCategory, eLogWarning,
             "Piano Roll : data block of " << inBlock.second << " bytes for a grid of " << ioGrid.size() * sizeof(float));
    std::memcpy(ioGrid.data(), inBlock.first, bytes);
    return true;
}

void PianoRoll::SendGrid(size_t inRole, const std::vector<float>& inGrid)
{
    UI::IParameterController* controller = RoleController(inRole);
    if (controller == nullptr || inGrid.empty())
        return;
    controller->SetDataFromGui(reinterpret_cast<const uint8_t*>(inGrid.data()),
                               static_cast<uint32_t>(inGrid.size() * sizeof(float)), true);
}

void PianoRoll::ClearEditing()
{
    mEdited = {};
    mColumnDelta = 0;
    mRowDelta = 0;
    mEndDelta = 0;
    mInitialLength = 0.0f;
    mCurrentLength = 0.0f;
}

void PianoRoll::ClearCell(int32_t inRow, int32_t inStep)
{
    const size_t i = Index(inRow, inStep);
    mNotes[i] = 0.0f;
    if (!mParam1.empty())
        mParam1[i] = mSettings.mParam1Default;
    if (!mParam2.empty())
        mParam2[i] = mSettings.mParam2Default;
}

bool PianoRoll::LimitReached(int32_t inCount) const
{
    return mSettings.mMaxStepsPerColumn < mRows && inCount >= mSettings.mMaxStepsPerColumn;
}

int32_t PianoRoll::PolyphonyCount(int32_t inStep) const
{
    if (inStep < 0 || inStep >= mSteps)
        return 0;
    int32_t count = 0;
    for (int32_t r = 0; r < mRows; ++r)
        if (mNotes[Index(r, inStep)] > 0.0f)
            ++count;
    return count;
}

void PianoRoll::FollowMovedNote(int32_t inRow, int32_t inNewStart)
{
    if (mSelectedStep == mHovered)
        mSelectedStep = {inRow, inNewStart};
    mHovered = {inRow, inNewStart};
}

// ---- grid operations ---------------------------------------------------------------------------

int32_t PianoRoll::FindNoteStart(int32_t inRow, int32_t inStep) const
{
    if (!Inside(inRow, inStep))
        return -1;
    for (int32_t s = inStep; s >= 0; --s)
    {
        const float length = mNotes[Index(inRow, s)];
        if (length != 0.0f && length > static_cast<float>(inStep - s))
            return s;
    }
    return -1;
}

float PianoRoll::FindNoteStartInHalfSteps(int32_t inRow, float inStep) const
{
    if (inRow < 0 || inStep < 0.0f || inRow >= mRows)
        return -1.0f;
    const int32_t whole = std::min(static_cast<int32_t>(inStep), mSteps - 1);
    for (int32_t s = whole; s >= 0; --s)
    {
        const float length = mNotes[Index(inRow, s)];
        if (length != 0.0f && length > inStep - static_cast<float>(s))
            return static_cast<float>(s);
    }
    return -1.0f;
}

bool PianoRoll::AddNote(int32_t inRow, int32_t inStep)
{
    if (!Inside(inRow, inStep))
        return false;
    if (FindNoteStart(inRow, inStep) >= 0)
        return true;
    float kept = mSettings.mParam2Default;
    if (!mSettings.mFreeDraw)
    {
        // A refusal on the polyphony limit is no handled edit.
        if (LimitReached(PolyphonyCount(inStep)))
            return false;
    }
    else
        for (int32_t r = 0; r < mRows; ++r)
        {
            const size_t i = Index(r, inStep);
            if (mNotes[i] > 0.0f && !mParam2.empty())
                kept = mParam2[i];
            mNotes[i] = 0.0f;
        }
    const size_t i = Index(inRow, inStep);
    mNotes[i] = 1.0f;
    if (!mParam1.empty())
    {
        const int32_t range = GetNoteRange();
        mParam1[i] = !mSettings.mFreeDraw ? mSettings.mParam1Default
                                          : (range == 0 ? 0.0f : static_cast<float>(inRow) / static_cast<float>(range));
    }
    if (!mParam2.empty() && mSettings.mResetParam2)
        mParam2[i] = kept;
    mInitialLength = 1.0f;
    mCurrentLength = 1.0f;
    return true;
}

bool PianoRoll::RemoveNote(int32_t inRow, int32_t inStep, bool inForget)
{
    if (!Inside(inRow, inStep))
        return false;
    const int32_t s0 = FindNoteStart(inRow, inStep);
    if (s0 >= 0)
    {
        const size_t i = Index(inRow, s0);
        if (mSettings.mStepEdit)
            mNotes[i] = 0.0f;
        if (!mParam1.empty())
            mParam1[i] = mSettings.mParam1Default;
        if (!mParam2.empty() && mSettings.mResetParam2)
        {
            if (mSettings.mFreeDraw)
                for (int32_t r = 0; r < mRows; ++r)
                    mParam2[Index(r, s0)] = mSettings.mParam2Default;
            else
                mParam2[i] = mSettings.mParam2Default;
        }
    }
    if (inForget)
    {
        if (mSettings.mMultiSelect && !mSelection.empty())
            std::erase(mSelection, Cell{inRow, s0});
        else
            ClearEditing();
    }
    return true;
}

bool PianoRoll::MoveNoteStart(int32_t inRow, int32_t inStep, int32_t inNewStart)
{
    if (!Inside(inRow, inStep) || !Inside(inRow, inNewStart) || inNewStart == inStep ||
        FindNoteStart(inRow, inStep) < 0)
        return false;
    if (LimitReached(PolyphonyCount(inNewStart)))
    {
        mCurrentLength = mInitialLength;
        mColumnDelta = 0;
        mEndDelta = 0;
        return true;
    }
    const size_t old = Index(inRow, inStep);
    const float length = mNotes[old];
    const float p1 = mParam1.empty() ? 0.0f : mParam1[old];
    const float p2 = mParam2.empty() ? 0.0f : mParam2[old];
    const auto place = [&](float inLength)
    {
        const size_t i = Index(inRow, inNewStart);
        mNotes[i] = FitLength(inNewStart, inLength);
        if (!mParam1.empty())
            mParam1[i] = p1;
        if (!mParam2.empty())
            mParam2[i] = p2;
    };
    if (inNewStart > inStep)
    {
        const float l = length - static_cast<float>(inNewStart - inStep);
        if (l <= 0.0f)
            return true;
        place(l);
        for (int32_t s = inStep; s < inNewStart; ++s)
            ClearCell(inRow, s);
    }
    else
    {
        const int32_t cover = FindNoteStart(inRow, inNewStart);
        if (cover >= 0 && cover < inNewStart)
            mNotes[Index(inRow, cover)] = static_cast<float>(inNewStart - cover);
        const float l = static_cast<float>(inStep - inNewStart) + length;
        if (l <= 0.0f)
            return true;
        place(l);
        for (int32_t s = inNewStart + 1; s <= inStep; ++s)
            ClearCell(inRow, s);
    }
    FollowMovedNote(inRow, inNewStart);
    return true;
}

bool PianoRoll::SetNoteEnd(int32_t inRow, int32_t inStart, int32_t inLast)
{
    if (!Inside(inRow, inStart) || !Inside(inRow, inLast) || inLast < inStart || FindNoteStart(inRow, inStart) < 0)
        return false;
    for (int32_t s = inStart + 1; s <= inLast; ++s)
        ClearCell(inRow, s);
    mNotes[Index(inRow, inStart)] = static_cast<float>(inLast - inStart + 1);
    return true;
}

bool PianoRoll::SetNoteEndInHalfSteps(int32_t inRow, int32_t inStart, float inEnd)
{
    if (!Inside(inRow, inStart) || !(inEnd >= 0.0f) || inEnd >= static_cast<float>(mSteps) ||
        inEnd < static_cast<float>(inStart) - 0.5f || FindNoteStart(inRow, inStart) < 0)
        return false;
    const int32_t last = std::min(static_cast<int32_t>(std::ceil(inEnd)), mSteps - 1);
    for (int32_t s = inStart + 1; s <= last; ++s)
        ClearCell(inRow, s);
    mNotes[Index(inRow, inStart)] = FitLength(inStart, std::max(inEnd - static_cast<float>(inStart) + 1.0f, 0.5f));
    return true;
}

bool PianoRoll::MoveNote(int32_t inRow, int32_t inStep, int32_t inNewRow, int32_t inNewStep, bool inKeep,
                         float inLength)
{
    if (!Inside(inRow, inStep) || !Inside(inNewRow, inNewStep) || (inRow == inNewRow && inStep == inNewStep))
        return false;
    const int32_t count = PolyphonyCount(inNewStep) - (inNewStep == inStep ? 1 : 0);
    if (LimitReached(count))
    {
        mColumnDelta = 0;
        mEndDelta = 0;
        return true;
    }
    if (FindNoteStart(inRow, inStep) < 0)
        return true;
    const size_t old = Index(inRow, inStep);
    const float length = inLength > 0.0f ? inLength : mNotes[old];
    // A note that would pass the last step (or a length that is no number) stays.
    if (!(length <= static_cast<float>(mSteps - inNewStep)))
        return true;
    const auto cells = static_cast<int32_t>(std::ceil(length));
    const int32_t cover = FindNoteStart(inNewRow, inNewStep);
    if (cover >= 0 && !(inNewRow == inRow && cover == inStep))
        mNotes[Index(inNewRow, cover)] = static_cast<float>(inNewStep - cover);
    const float p1 = mParam1.empty() ? 0.0f : mParam1[old];
    const float p2 = mParam2.empty() ? 0.0f : mParam2[old];
    if (!inKeep)
        mNotes[old] = 0.0f;
    mNotes[Index(inNewRow, inNewStep)] = length;
    for (int32_t k = 0; k < cells; ++k)
    {
        const size_t i = Index(inNewRow, inNewStep + k);
        if (!mParam1.empty())
            mParam1[i] = p1;
        if (!mParam2.empty())
            mParam2[i] = p2;
        if (k > 0)
            mNotes[i] = 0.0f;
    }
    FollowMovedNote(inNewRow, inNewStep);
    return true;
}

bool PianoRoll::SetTrackLength(int32_t inRow, int32_t inLength)
{
    if (inRow < 0 || inRow >= mRows || inLength > mSteps || inLength < 0)
        return false;
    if (mPolyrhythm)
        mTrackLengths[static_cast<size_t>(inRow)] = static_cast<float>(inLength);
    else
        std::fill(mTrackLengths.begin(), mTrackLengths.end(), static_cast<float>(inLength));
    TLOG(kLogCategory, eLogDebug, "[PianoRoll Row " << inRow << "]: Moving Track Length to " << inLength);
    return true;
}

bool PianoRoll::AdjustParam(std::vector<float>& ioGrid, float& ioBase, int32_t inRow, int32_t inStep, float inDelta)
{
    if (!Inside(inRow, inStep))
        return false;
    if (!ioGrid.empty())
    {
        const size_t i = Index(inRow, inStep);
        if (ioBase == -1.0f)
            ioBase = ioGrid[i];
        const float v = std::clamp(ioBase + inDelta, 0.0f, 1.0f);
        // The stored length may come from the model: the note's cells end with the row.
        const auto n = static_cast<int32_t>(FitLength(inStep, mNotes[i]));
        for (int32_t k = 0; k < n; ++k)
            ioGrid[Index(inRow, inStep + k)] = v;
    }
    repaint();
    return true;
}

bool PianoRoll::AdjustParam1(int32_t inRow, int32_t inStep, float inDelta)
{
    return AdjustParam(mParam1, mParam1Base, inRow, inStep, inDelta);
}

bool PianoRoll::AdjustParam2(int32_t inRow, int32_t inStep, float inDelta)
{
    return AdjustParam(mParam2, mParam2Base, inRow, inStep, inDelta);
}

void PianoRoll::SelectRect(int32_t inFirstStep, int32_t inFirstRow, int32_t inWidth, int32_t inHeight)
{
    mInitialLength = mCurrentLength;
    mSelection.clear();
    for (int32_t s = inFirstStep; s < inFirstStep + inWidth; ++s)
        for (int32_t r = inFirstRow; r < inFirstRow + inHeight; ++r)
        {
            const int32_t start = FindNoteStart(r, s);
            if (start >= 0 && std::find(mSelection.begin(), mSelection.end(), Cell{r, start}) == mSelection.end())
                mSelection.push_back({r, start});
        }
    repaint();
}

juce::Colour PianoRoll::GetNoteColour(float inValue) const
{
    const int alpha = inValue <= 0.0f ? 0 : (inValue >= 1.0f ? 255 : juce::roundToInt(inValue * 255.0f));
    return mSettings.mSteps.withAlpha(static_cast<juce::uint8>(alpha));
}

// ---- model traffic -----------------------------------------------------------------------------

std::optional<uint32_t> PianoRoll::TakeBaseChange(int32_t inParamId)
{
    const auto& ids = ParamList::mIds;
    const auto found = std::find(ids.begin(), ids.end(), inParamId);
    if (inParamId == -1 || found == ids.end())
        return std::nullopt;
    const auto position = static_cast<uint32_t>(found - ids.begin());
    if (position <= 2)
    {
        PianoRoll::UpdateViewFromModel(inParamId);
        return std::nullopt;
    }
    return position;
}

void PianoRoll::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t role = RoleOf(inParamId);
    UI::IParameterController* controller = role < 0 ? nullptr : RoleController(static_cast<size_t>(role));
    if (controller == nullptr)
        return;
    const auto fill = [](std::vector<float>& ioRows, float inValue)
    {
        if (std::all_of(ioRows.begin(), ioRows.end(), [inValue](float v) { return v == inValue; }))
            return false;
        std::fill(ioRows.begin(), ioRows.end(), inValue);
        return true;
    };
    const auto sameBlock = [](UI::ParamDataBlock inBlock, const std::vector<float>& inRows)
    {
        return inBlock.second == inRows.size() * sizeof(float) &&
               std::memcmp(inBlock.first, inRows.data(), inBlock.second) == 0;
    };
    switch (role)
    {
    case kOnOff:
        mOn = controller->GetValue() >= 0.5f;
        break;
    case kIsRunning:
        mRunning = controller->GetValue() >= 0.5f;
        break;
    case kCurrentStep:
        if (controller->HoldsData() || controller->GetData().first != nullptr)
        {
            const UI::ParamDataBlock block = controller->GetData();
            if (block.first == nullptr || sameBlock(block, mCurrentSteps))
                return;
            CopyBlock(block, mCurrentSteps);
            for (float& current : mCurrentSteps)
                current = FitPlaybackStep(current);
            mCurrentStepChanged(static_cast<int>(mCurrentSteps.front()));
        }
        else
        {
            const float v = FitPlaybackStep(controller->GetValue() * static_cast<float>(mSteps - 1));
            if (!fill(mCurrentSteps, v))
                return;
            mCurrentStepChanged(static_cast<int>(v));
        }
        break;
    case kInStep:
        if (controller->HoldsData() || controller->GetData().first != nullptr)
        {
            const UI::ParamDataBlock block = controller->GetData();
            if (block.first == nullptr || sameBlock(block, mPositionsInStep))
                return;
            CopyBlock(block, mPositionsInStep);
            for (float& position : mPositionsInStep)
                position = FitPositionInStep(position);
        }
        else if (!fill(mPositionsInStep, FitPositionInStep(controller->GetValue())))
            return;
        break;
    case kState:
        CopyBlock(controller->GetData(), mNotes);
        for (int32_t r = 0; r < mRows; ++r)
            for (int32_t s = 0; s < mSteps; ++s)
                mNotes[Index(r, s)] = FitLength(s, mNotes[Index(r, s)]);
        ClearEditing();
        break;
    case kParam1:
        CopyBlock(controller->GetData(), mParam1);
        break;
    case kParam2:
        CopyBlock(controller->GetData(), mParam2);
        break;
    case kTrackLength:
        if (controller->HoldsData() || controller->GetData().first != nullptr)
        {
            CopyBlock(controller->GetData(), mTrackLengths);
            for (float& length : mTrackLengths)
                length = std::clamp(std::isnan(length) ? 0.0f : length, 0.0f, static_cast<float>(mSteps));
        }
        else if (!fill(mTrackLengths, static_cast<float>(controller->GetCurrentItemIndex() + 1)))
            return;
        break;
    case kPolyrhythm:
        mPolyrhythm = controller->GetValue() >= 0.5f;
        if (!mPolyrhythm)
            std::fill(mTrackLengths.begin(), mTrackLengths.end(),
                      *std::max_element(mTrackLengths.begin(), mTrackLengths.end()));
        WriteToModel();
        break;
    default:
        return;
    }
    repaint();
}

void PianoRoll::WriteToModel()
{
    if (mNotes.empty())
        return;
    SendGrid(kState, mNotes);
    SendGrid(kParam1, mParam1);
    SendGrid(kParam2, mParam2);
    UI::IParameterController* track = RoleController(kTrackLength);
    if (track == nullptr)
        return;
    if (track->HoldsData() || track->GetData().first != nullptr)
        track->SetDataFromGui(reinterpret_cast<const uint8_t*>(mTrackLengths.data()),
                              static_cast<uint32_t>(mTrackLengths.size() * sizeof(float)), true);
    else
        track->SetValueFromGui(mSteps <= 1 ? 0.0f
                                           : (mTrackLengths.front() - 1.0f) / static_cast<float>(mSteps - 1),
                               true);
}

void PianoRoll::EmitEditedStepInfo()
{
    if (mNotes.empty())
    {
        mEditedNoteOn(0);
        return;
    }
    const int32_t r = std::clamp(mEdited.mRow + mRowDelta, 0, mRows - 1);
    const int32_t s = std::clamp(mEdited.mStep + mColumnDelta, 0, mSteps - 1);
    mEditedStepInfo("[" + std::to_string(r) + "," + std::to_string(s) + "]");
    const size_t i = Index(r, s);
    if (mNotes[i] > 0.0f)
    {
        mEditedNoteOn(1);
        mEditedLength(static_cast<double>(mNotes[i] / static_cast<float>(mSteps)));
        if (!mParam1.empty())
            mEditedParam1(static_cast<double>(mParam1[i]));
        if (!mParam2.empty())
            mEditedParam2(static_cast<double>(mParam2[i]));
    }
    else
        mEditedNoteOn(0);
}

void PianoRoll::SetEditedCellValue(size_t inKind, float inValue)
{
    if (!AcceptsGridSlots())
        return;
    const Cell cell = mSelectedStep.mRow >= 0 && mSelectedStep.mStep >= 0 ? mSelectedStep : mHovered;
    if (!Inside(cell.mRow, cell.mStep))
        return;
    const size_t i = Index(cell.mRow, cell.mStep);
    if (inKind == kState)
    {
        // The slot's value is a fraction of the row: the note may not reach past it.
        const float length = FitLength(cell.mStep, inValue * static_cast<float>(mSteps));
        mNotes[i] = length;
        mInitialLength = length;
        mCurrentLength = length;
        SendGrid(kState, mNotes);
    }
    else
    {
        std::vector<float>& grid = inKind == kParam1 ? mParam1 : mParam2;
        if (!grid.empty())
        {
            grid[i] = inValue;
            SendGrid(inKind, grid);
        }
    }
    repaint();
}

void PianoRoll::SetParam1Track(double inValue, int32_t inRow)
{
    if (!AcceptsGridSlots() || mParam1.empty())
        return;
    if (inRow < 0 || inRow >= mRows)
    {
        TLOG(kLogCategory, eLogWarning, "Piano Roll : Param1TrackChanged row " << inRow << " outside 0.." << mRows - 1);
        return;
    }
    for (int32_t s = 0; s < mSteps; ++s)
        mParam1[Index(inRow, s)] = static_cast<float>(inValue);
    SendGrid(kParam1, mParam1);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
