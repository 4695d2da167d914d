/*
 * Binds one GUI widget to one parameter, in both directions. Edits go to the parameter manager
 * under this controller's change source; notifications come back through ParamChangedNotification,
 * which updates the assignment marks, passes on forced defaults and redraws the widget, skipping
 * its own echoes. The reserved parameters that drive the marks (assign modes, targets,
 * assignments) are shared by many controllers, so each has one ReservedRelay per manager that is
 * registered once and forwards to those that joined. A controller joins its relays at construction
 * and leaves them at destruction.
 */
#include "wrapperlib/src/GUI/ZudadGuiParamController.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kSlot = 0;

// The number at the start of a value text; 0 when there is none.
float ReadFloat(const std::string& inText)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand. It
    // ignores the locale and stops at the first character that does not fit: " +1.5 dB" gives 1.5.
    const char* begin = inText.data();
    const char* end = begin + inText.size();
    while (begin != end && (*begin == ' ' || *begin == '+'))
        ++begin;
    float value = 0.f;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0.f;
}

// The digit at inIndex, or inDefault when there is none.
int32_t DigitAt(const std::string& inText, size_t inIndex, int32_t inDefault)
{
    if (inIndex >= inText.size() || inText[inIndex] < '0' || inText[inIndex] > '9')
        return inDefault;
    return inText[inIndex] - '0';
}

int32_t ReadInt(const uint8_t* inBytes, size_t inOffset)
{
    int32_t value = 0;
    // Copied bytewise because the block need not be aligned for an int32_t. The caller has checked
    // the size.
    std::memcpy(&value, inBytes + inOffset, sizeof(value));
    return value;
}

// An identifier carried as a float value (-1 for none).
int32_t ValueAsInt(const ParamValue& inValue)
{
    if (!inValue.IsFloat())
        return -1;
    const float value = inValue.GetFloat();
    // 2147483520 is the largest float below 2^31; casting anything bigger to int32_t would be
    // undefined. NaN and infinities are refused for the same reason.
    if (!std::isfinite(value) || std::fabs(value) > 2147483520.f)
        return -1;
    return static_cast<int32_t>(value);
}

float AsFloat(const ParamValue& inValue)
{
    // A mode parameter without a float value thus reads as off.
    return inValue.IsFloat() ? inValue.GetFloat() : 0.f;
}

// What a widget's marks show.
auto Shown(const JuceTalveskLib::DeclarativeUI::MidiAssignable& inMarks)
{
    // The tuple holds copies, not references, so it is a snapshot that can be compared after the
    // marks have changed. A mark left out of it does not trigger a redraw by its change.
    return std::tuple(inMarks.mIsMapTarget, inMarks.mMacroAssigned, inMarks.mIsTransferTarget,
                      inMarks.mLearnTarget, inMarks.mMidiLearnOn, inMarks.mMapModeOn,
                      inMarks.mMacroMapModeOn, inMarks.mTransferModeOn,
                      inMarks.mAssignedController, inMarks.mAssignedChannel);
}
} // namespace

// An item list takes precedence, and then the value text is not even asked for. Without items, the
// text comes from inValueText, and an absent function gives an empty string. The unit then decides
// whether the text is parsed and rescaled or only followed by the unit.
std::string FormatValue(const ParameterDescriptor& inDescriptor, float inNormalized,
                        const std::function<std::string()>& inValueText)
{
    const std::string& unit = inDescriptor.mUnit;
    const std::vector<std::string>& items = inDescriptor.GetItemList().mNames;
    if (!items.empty())
    {
        std::string text = items[DiscreteIndex(inNormalized, items.size())];
        if (!unit.empty())
            text += " " + unit;
        return text;
    }
    if (!inValueText)
        return {};
    const std::string valueText = inValueText();
    if (unit.size() >= 4 && (unit.compare(0, 4, "s-ms") == 0 || unit.compare(0, 4, "ms-s") == 0))
    {
        int32_t secondsPrecision = 2;
        int32_t millisecondsPrecision = 0;
        // The precisions are single digits at fixed places: "s-ms-prec-3-1" has its digits at 10
        // and 12, so seconds get 3 decimals and milliseconds 1. Plain "s-ms" keeps 2 and 0.
        if (unit.size() > 10 && unit.compare(5, 5, "prec-") == 0)
        {
            secondsPrecision = DigitAt(unit, 10, secondsPrecision);
            if (unit.size() > 12 && unit[11] == '-')
                millisecondsPrecision = DigitAt(unit, 12, millisecondsPrecision);
        }
        const float t = ReadFloat(valueText);
        // The first letter tells which unit the number is in. With "s-ms", 0.25 is shown as 250 ms
        // and 2.5 stays in seconds; with "ms-s", 1500 becomes 1.5 s. The limit itself already
        // counts as seconds, and negative values use milliseconds.
        const bool inSeconds = unit[0] == 's';
        if (inSeconds ? t >= 1.f : t >= 1000.f)
            return FormatParamValue(inSeconds ? t : t * 0.001f, secondsPrecision) + " s";
        return FormatParamValue(inSeconds ? t * 1000.f : t, millisecondsPrecision) + " ms";
    }
    if (unit.size() > 5 && unit.compare(0, 6, "Hz-kHz") == 0)
    {
        int32_t hertzPrecision = 1;
        int32_t kilohertzPrecision = 2;
        // Same scheme, two characters further on: "Hz-kHz-prec-0-3" has its digits at 12 and 14,
        // giving 0 decimals for Hz and 3 for kHz.
        if (unit.size() > 12 && unit.compare(7, 5, "prec-") == 0)
        {
            hertzPrecision = DigitAt(unit, 12, hertzPrecision);
            if (unit.size() > 14 && unit[13] == '-')
                kilohertzPrecision = DigitAt(unit, 14, kilohertzPrecision);
        }
        const float t = ReadFloat(valueText);
        // 999 stays in Hz, while 1000 becomes 1 kHz.
        if (t >= 1000.f)
            return FormatParamValue(t * 0.001f, kilohertzPrecision) + " kHz";
        return FormatParamValue(t, hertzPrecision) + " Hz";
    }
    if (unit.empty())
        return valueText;
    return valueText + " " + unit;
}

// The addresses are compared: when inDescriptor is the manager's own object no copy is made, and
// any other descriptor is copied so that the caller's may go away. mDescriptor is taken from that
// copy, which therefore has to be initialised first.
ZudadGuiParamController::ZudadGuiParamController(IParamManager& inManager, int32_t inParamId,
                                                 void* inOwnerData, IGuiParamView* inView,
                                                 const ParameterDescriptor& inDescriptor,
                                                 IGuiParamContext* inContext)
    : GuiParamController(inManager, inParamId), mOwnerData(inOwnerData), mView(inView),
      mOwnDescriptor(&inDescriptor == &inManager.GetDescriptor(static_cast<uint32_t>(inParamId))
                         ? std::nullopt
                         : std::optional<ParameterDescriptor>(inDescriptor)),
      mDescriptor(mOwnDescriptor ? *mOwnDescriptor : inDescriptor), mContext(inContext)
{
    // Comes last because the choice of parameters to join reads mDescriptor.
    RegisterReserved(true);
}

ZudadGuiParamController::~ZudadGuiParamController()
{
    // The relays hold raw pointers to this controller, which have to go before it does.
    RegisterReserved(false);
}

// Registered once with the manager for its parameter, it calls the controllers that joined it
// in that order. A controller leaving during a pass leaves a hole that the pass skips (so a
// controller removed or destroyed meanwhile is never called); one joining during a pass waits
// for the next. Holes are closed, and an emptied relay unregistered and deleted, only outside a
// pass. Message thread only, as the controllers are.
class ZudadGuiParamController::ReservedRelay final : public IParamListener
{
public:
    ReservedRelay(IParamManager& inManager, uint32_t inParamId)
        : mManager(inManager), mParamId(inParamId)
    {
    }

    // Adds ioController under inKind to the manager's relay of inParamId, made and registered
    // when needed (through the internal table's inIndex when inInternal, as the manager asks).
    // A relay is made only when inExists (if given) says the manager has the parameter: one
    // that listens already proves it.
    static void Join(ZudadGuiParamController& ioController, size_t inKind, uint32_t inParamId,
                     bool inInternal, uint32_t inIndex, bool (*inExists)(IParamManager&, uint32_t))
    {
        // A parameter serving two of the kinds is watched once, as one registration was.
        for (const ReservedRelay* relay : ioController.mRelays)
            if (relay != nullptr && relay->mParamId == inParamId)
                return;
        IParamManager& manager = ioController.GetParamManager();
        Registry& registry = Relays();
        const Key key{&manager, inParamId};
        auto it = registry.find(key);
        // A relay can still be in the registry after the notifier has dropped it, so being found
        // is not enough.
        const bool listening =
            it != registry.end() && it->second->GetRegistration(inParamId) != nullptr;
        if (!listening && inExists != nullptr && !inExists(manager, inIndex))
            return;
        if (it == registry.end())
        {
            // Registered before it enters the registry: if that throws, the relay is freed and no
            // unregistered one stays listed. Moving the unique_ptr leaves the relay's address as
            // it was registered.
            auto relay = std::make_unique<ReservedRelay>(manager, inParamId);
            relay->Register(inInternal, inIndex);
            it = registry.emplace(key, std::move(relay)).first;
        }
        else if (!listening)
        {
            // The notifier dropped the relay (it was shut down): those it forwarded to were
            // dropped with it, as their own registrations would have been.
            it->second->DropAll();
            it->second->Register(inInternal, inIndex);
        }
        ReservedRelay& relay = *it->second;
        ioController.mRelays[inKind] = &relay;
        // The place is the index the entry is about to get; it lets Leave find the entry without a
        // search.
        ioController.mRelayPlaces[inKind] = static_cast<uint32_t>(relay.mEntries.size());
        relay.mEntries.push_back({&ioController, inKind});
    }

    // Does nothing for a kind that was never joined or was dropped, so it can be called for all
    // kinds in turn.
    static void Leave(ZudadGuiParamController& ioController, size_t inKind)
    {
        ReservedRelay* relay = ioController.mRelays[inKind];
        if (relay == nullptr)
            return;
        ioController.mRelays[inKind] = nullptr;
        relay->mEntries[ioController.mRelayPlaces[inKind]].mController = nullptr;
        ++relay->mHoles;
        // Tidy may delete the relay, so nothing may touch it afterwards. During a pass the hole
        // stays until the outermost pass ends.
        if (relay->mDepth == 0)
            relay->Tidy();
    }

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override
    {
        struct Pass
        {
            // A depth rather than a flag, because a controller may set a value that notifies this
            // relay again: the inner pass goes back from 2 to 1 and must not tidy under the outer
            // one. The destructor lowers it even when a controller throws.
            explicit Pass(int& ioDepth) : mDepth(ioDepth) { ++mDepth; }
            ~Pass() { --mDepth; }
            int& mDepth;
        };
        {
            const Pass pass(mDepth);
            // The same for every controller of the pass: looked up once, not by each of them.
            const MarkSource outer = mPassSource;
            mPassSource = FindMarkSource(mManager, inParamId);
            struct Restore
            {
                ~Restore() { mSource = mOuter; }
                MarkSource& mSource;
                MarkSource mOuter;
            } restore{mPassSource, outer};
            // Entries may be appended meanwhile (and the vector moved), or all dropped: indexed,
            // up to the pass's own end.
            const size_t count = mEntries.size();
            for (size_t i = 0; i < count && i < mEntries.size(); ++i)
                if (ZudadGuiParamController* controller = mEntries[i].mController)
                    controller->ParamChangedNotification(inParamId, inValue, inChangeSource);
        }
        // Stands outside the inner block, so the depth has already been lowered here.
        if (mDepth == 0 && mHoles != 0)
            Tidy(); // may delete this
    }

    // During a pass over inParamId, the reserved parameter it is.
    std::optional<MarkSource> PassSource(uint32_t inParamId) const
    {
        // No answer differs from an answer of kNone: outside a pass the caller has to look the
        // source up itself.
        if (mDepth == 0 || inParamId != mParamId)
            return std::nullopt;
        return mPassSource;
    }

private:
    // A null mController marks a hole. mKind names the slot in the controller's mRelays that
    // points back here, so that DropAll and Tidy can correct it.
    struct Entry
    {
        ZudadGuiParamController* mController;
        size_t mKind;
    };
    using Key = std::pair<const IParamManager*, uint32_t>;
    using Registry = std::map<Key, std::unique_ptr<ReservedRelay>>;

    // One relay for each pair of manager and parameter id, shared by the controllers of the
    // process.
    static Registry& Relays()
    {
        static Registry sRelays;
        return sRelays;
    }

    void Register(bool inInternal, uint32_t inIndex)
    {
        if (inInternal)
            mManager.AddReservedInternalParamListener(inIndex, kSlot, *this);
        else
            mManager.RegisterController(mParamId, *this);
    }

    // Clearing the controllers' slots makes their later Leave do nothing; otherwise it would index
    // a list that is empty by then. A pass that is running ends by itself, as its loop also tests
    // the current size.
    void DropAll()
    {
        for (const Entry& entry : mEntries)
            if (entry.mController != nullptr)
                entry.mController->mRelays[entry.mKind] = nullptr;
        mEntries.clear();
        mHoles = 0;
    }

    // Outside a pass: closes the holes, or unregisters and deletes an emptied relay.
    void Tidy()
    {
        // Both callers come with at least one hole, so equality means that every entry is a hole
        // and nobody is left.
        if (mHoles == mEntries.size())
        {
            // A relay the notifier has already dropped has nothing to remove.
            if (GetRegistration(mParamId) != nullptr)
                mManager.RemoveParamListenerById(mParamId, *this);
            Relays().erase(Key{&mManager, mParamId}); // deletes this
            return;
        }
        // Popping from the end moves no other entry, so the recorded places stay right. At least
        // one entry is in use, so the loop ends before the list is empty.
        while (mEntries.back().mController == nullptr)
        {
            mEntries.pop_back();
            --mHoles;
        }
        // Closing them all at once keeps a teardown of thousands linear.
        if (mHoles * 2 <= mEntries.size())
            return;
        // Reached when more than half are holes. Of 10 entries with the last in use, 5 holes stay
        // (10 <= 10), while a sixth makes 12 and packs the remaining 4. The order of joining is
        // kept, and each moved controller gets its new place.
        size_t kept = 0;
        for (const Entry& entry : mEntries)
            if (entry.mController != nullptr)
            {
                entry.mController->mRelayPlaces[entry.mKind] = static_cast<uint32_t>(kept);
                mEntries[kept++] = entry;
            }
        mEntries.resize(kept);
        mHoles = 0;
    }

    IParamManager& mManager;
    const uint32_t mParamId;
    // In order of joining; the controllers' mRelayPlaces are indices into this list, so entries
    // may move only in Tidy.
    std::vector<Entry> mEntries;
    // Number of entries whose controller is null; it has to follow every change of the list.
    size_t mHoles = 0;
    int mDepth = 0;
    // Meaningful only while mDepth is above 0.
    MarkSource mPassSource = MarkSource::kNone;
};

// Each kind of reserved parameter has a fixed slot: 0 for the selection, 1 and 2 for MIDI
// assignment, 3 to 5 for mapping, 6 for transfer. Leaving goes through all slots and relies on
// unused ones being null.
void ZudadGuiParamController::RegisterReserved(bool inRegister)
{
    if (!inRegister)
    {
        for (size_t kind = 0; kind < kReservedKinds; ++kind)
            ReservedRelay::Leave(*this, kind);
        return;
    }
    IParamManager& manager = GetParamManager();
    size_t kind = 0;
    const auto internal = [&](uint32_t inIndex)
    {
        // A parameter the manager gives no id for is passed over, but its slot number is still
        // used up.
        if (const auto id = manager.GetReservedInternalParamId(inIndex, kSlot))
            ReservedRelay::Join(*this, kind, *id, true, inIndex, nullptr);
        ++kind;
    };
    const auto controller = [&](uint32_t inIndex)
    {
        // Captures nothing, so that it converts to the plain function pointer that Join takes.
        const auto exists = [](IParamManager& inManager, uint32_t inPosition)
        { return inManager.GetReservedParam(inPosition, kSlot) != nullptr; };
        if (const std::optional<uint32_t> id = manager.GetReservedParamId(inIndex, kSlot))
            ReservedRelay::Join(*this, kind, *id, false, inIndex, exists);
        else if (exists(manager, inIndex))
            ReservedRelay::Join(*this, kind, 0, false, inIndex, nullptr);
        ++kind;
    };
    const bool midi = IsMidiAssignable();
    const bool mappable = IsMappable() || IsAutomatable();
    try
    {
        if (midi || mappable)
            internal(kSelectedForMidiCCAssignment);
        // Set outright rather than counted, because a skipped group does not advance it: a widget
        // that is only mappable still starts its mapping slots at 3.
        kind = 1;
        if (midi)
        {
            internal(kMidiAssignmentChanged);
            internal(kMidiAssign);
        }
        kind = 3;
        if (mappable)
        {
            controller(kMapAssignModeOn);
            controller(kCurrentMapAssignTarget);
            controller(kMacroAssignedParamIdChanged);
        }
        kind = 6;
        if (IsTransferAssignable())
            controller(kTransferAssignModeOn);
    }
    catch (...)
    {
        // A constructor that throws runs no destructor: leave what was joined.
        RegisterReserved(false);
        throw;
    }
}

ParamInterface& ZudadGuiParamController::Interface() const
{
    return GetParamManager().GetParamInterface(static_cast<uint32_t>(GetParamId()));
}

bool ZudadGuiParamController::IsReservedInternal(uint32_t inParamId, uint32_t inIndex) const
{
    // An optional without a value equals no id, so a reserved parameter the manager does not have
    // never matches.
    return GetParamManager().GetReservedInternalParamId(inIndex, kSlot) == inParamId;
}

// The first match wins, so the order decides when one id serves two roles. It is static because
// the relay calls it once for a whole pass, on behalf of all its controllers.
ZudadGuiParamController::MarkSource
ZudadGuiParamController::FindMarkSource(const IParamManager& inManager, uint32_t inParamId)
{
    const auto internal = [&](uint32_t inIndex)
    { return inManager.GetReservedInternalParamId(inIndex, kSlot) == inParamId; };
    const auto controller = [&](uint32_t inIndex)
    { return inManager.GetReservedParamId(inIndex, kSlot) == inParamId; };
    if (internal(kMidiAssign))
        return MarkSource::kMidiAssign;
    if (internal(kSelectedForMidiCCAssignment))
        return MarkSource::kSelected;
    if (internal(kMidiAssignmentChanged))
        return MarkSource::kAssignmentChanged;
    if (controller(kMacroAssignedParamIdChanged))
        return MarkSource::kMacroAssigned;
    if (controller(kCurrentMapAssignTarget))
        return MarkSource::kMapTarget;
    if (controller(kMapAssignModeOn))
        return MarkSource::kMapMode;
    if (controller(kTransferAssignModeOn))
        return MarkSource::kTransferMode;
    return MarkSource::kNone;
}

bool ZudadGuiParamController::IsMapAssignModeOn() const
{
    // A manager without this parameter counts as mode off.
    const ParamInterface* mode = GetParamManager().GetReservedParam(kMapAssignModeOn, kSlot);
    return mode != nullptr && AsFloat(mode->GetValue()) > 0.f;
}

// Receives changes of its own parameter as well as those forwarded by the relays. The marks come
// first, then the forced default, and last the widget, which is redrawn only for its own
// parameter.
void ZudadGuiParamController::ParamChangedNotification(uint32_t inParamId,
                                                       const ParamValue& inValue,
                                                       uint32_t inChangeSource)
{
    // Without marks or a view, only a change of its own parameter concerns a controller: a
    // reserved one reaches thousands of them.
    if (mMidiAssignable == nullptr && mView == nullptr &&
        inParamId != static_cast<uint32_t>(GetParamId()))
        return;
    bool found = false;
    // Meaningful only while found is true.
    int32_t mappingIndex = -1;
    if (IsMappable() && mContext != nullptr)
        found = mContext->GetMappingIndexOfParam(GetParamId(), mappingIndex);
    // Silent changes leave the marks as they are.
    if (mMidiAssignable != nullptr && inChangeSource != kSilentChangeSource)
        UpdateMarks(inParamId, inValue, found, mappingIndex);

    // When the parameter that the view names as its forced default gets this change source, its
    // value is written to each leading slot's parameter too. Those writes use another source and
    // may notify again before this call returns.
    if (mView != nullptr && inChangeSource == kForcedDefaultSource)
    {
        const std::optional<int32_t> forced = mView->GetForcedDefaultParamId();
        if (forced && static_cast<uint32_t>(*forced) == inParamId)
            for (int32_t i = 0; i < mView->GetParamSlotCount(); ++i)
            {
                // A negative id means no parameter for the slot; cast to unsigned it would become
                // a huge id.
                const int32_t id = mView->GetParamIdFromIdx(i);
                if (mView->IsLeadingParamSlot(i) && id >= 0)
                    GetParamManager().SetParamValue(kOnBehalfSource, static_cast<uint32_t>(id),
                                                    inValue);
            }
    }

    // Our own edits come back with our change source: a notifying edit has already redrawn the
    // widget (SetValueFromGui), a silent one is the widget's to draw.
    if (inParamId != static_cast<uint32_t>(GetParamId()) || inChangeSource == GetChangeSource())
        return;
    // A silent data update has no float to hand over: the widget reads the model instead.
    if (mView != nullptr && inChangeSource == kSilentChangeSource && inValue.IsFloat())
        UpdateViewFromValue(inValue);
    else
        UpdateView();
}

// The caller has checked that mMidiAssignable is not null. inMappingIndex may be used only when
// inFound is true.
void ZudadGuiParamController::UpdateMarks(uint32_t inParamId, const ParamValue& inValue,
                                          bool inFound, int32_t inMappingIndex)
{
    JuceTalveskLib::DeclarativeUI::MidiAssignable& marks = *mMidiAssignable;
    const int32_t ownId = GetParamId();
    // Told what they already show (every reserved parameter at each broadcast), the marks are
    // not drawn again.
    const auto shown = Shown(marks);
    const auto repaint = [&marks, &shown]
    {
        if (Shown(marks) != shown)
            marks.Repaint();
    };
    // Within a relay's pass the source was looked up once for everybody, and kNone counts as an
    // answer too. Only a change that did not come through a relay is looked up here.
    std::optional<MarkSource> passSource;
    for (const ReservedRelay* relay : mRelays)
        if (relay != nullptr && (passSource = relay->PassSource(inParamId)))
            break;
    const MarkSource source = passSource ? *passSource : FindMarkSource(GetParamManager(), inParamId);

    if (source == MarkSource::kMidiAssign)
    {
        if (marks.mLearnable)
        {
            marks.mMidiLearnOn = AsFloat(inValue) > 0.f;
            repaint();
        }
        return;
    }
    if (source == MarkSource::kSelected)
    {
        if (!marks.mLearnable && !marks.mMappable)
            return;
        // The number has two meanings. In map mode it is a mapping index: 12 marks the widget
        // whose parameter sits in mapping 12. Otherwise it is a parameter id, and 12 marks the
        // widget of parameter 12.
        const int32_t selected = ValueAsInt(inValue);
        if (IsMapAssignModeOn())
        {
            // A parameter mapped to an unassignable target cannot be picked, unless it is itself
            // the current map target.
            const bool blocked = mContext != nullptr &&
                                 mContext->IsMappedToUnassignableTarget(ownId) &&
                                 ownId != mContext->GetMapAssignTargetParamId();
            marks.mLearnTarget = inFound && inMappingIndex == selected && !blocked;
        }
        else
            marks.mLearnTarget = selected == ownId;
        repaint();
        return;
    }
    if (source == MarkSource::kAssignmentChanged)
    {
        if (!inValue.IsData() || inValue.GetSize() != kMidiAssignmentChangeSize)
        {
            // A short block must not be read: the mark keeps what it shows.
            TLOG("gui", eLogError,
                 "ParamIdMidiAssignmentChanged data value size is wrong for param :"
                     << inParamId << ", is " << inValue.GetSize()
                     << " should be :" << kMidiAssignmentChangeSize);
            return;
        }
        const uint8_t* bytes = inValue.GetBytes();
        // A record holds three integers: target, controller and channel. For 7, 74, 0 the widget
        // of parameter 7 stores controller 74 and channel 0. The target may also match through the
        // forced default or the mapping index.
        const int32_t target = ReadInt(bytes, 0);
        std::optional<int32_t> forced;
        if (mView != nullptr)
            forced = mView->GetForcedDefaultParamId();
        if (target == -1 || target == ownId || (forced && *forced == target) ||
            (inFound && inMappingIndex == target))
        {
            // The end mark (-1) closes a batch of records: it refreshes every widget and
            // leaves the assignment each record gave.
            if (marks.mLearnable && target != -1)
            {
                marks.mAssignedController = ReadInt(bytes, 4);
                marks.mAssignedChannel = ReadInt(bytes, 8);
            }
            // The end mark redraws even when no mark has changed; an ordinary record only when one
            // has.
            if (marks.mLearnable && target == -1)
                marks.Repaint();
            else if (marks.mLearnable)
                repaint();
            if (mView != nullptr)
                mView->UpdateViewFromValue(ownId, -1.f);
        }
        return;
    }
    if (source == MarkSource::kMacroAssigned)
    {
        if (!inValue.IsData() || inValue.GetSize() != kMacroAssignmentChangeSize)
        {
            TLOG("gui", eLogError,
                 "MacroAssignedParamIdChanged data value size is wrong for param :"
                     << inParamId << ", is " << inValue.GetSize()
                     << " should be :" << kMacroAssignmentChangeSize);
            return;
        }
        if (!marks.mMacroTarget)
            return;
        // Two integers, target and state: 5, 1 marks parameter 5 as assigned. Target -1 clears the
        // mark on every macro target, whatever the state says.
        const int32_t target = ReadInt(inValue.GetBytes(), 0);
        if (target == ownId)
            marks.mMacroAssigned = ReadInt(inValue.GetBytes(), 4) != 0;
        else if (target == -1)
            marks.mMacroAssigned = false;
        else
            return;
        repaint();
        return;
    }
    if (source == MarkSource::kMapTarget)
    {
        if (marks.mMacroTarget)
        {
            marks.mIsMapTarget = ValueAsInt(inValue) == ownId;
            repaint();
        }
        return;
    }
    if (source == MarkSource::kMapMode)
    {
        const bool on = AsFloat(inValue) > 0.f;
        if (marks.mMappable || marks.mMacroTarget)
        {
            // A parameter already mapped to a macro is not offered in map mode, while
            // mMacroMapModeOn follows the mode regardless.
            const bool macro = inFound && mContext != nullptr && mContext->IsMappedToMacro(ownId);
            marks.mMapModeOn = on && !macro;
            if (marks.mMacroTarget)
                marks.mMacroMapModeOn = on;
            repaint();
        }
        return;
    }
    if (source == MarkSource::kTransferMode)
    {
        if (marks.mTransferable)
        {
            marks.mTransferModeOn = AsFloat(inValue) > 0.f;
            // Without a context the target is -1, which equals no id of zero or above.
            marks.mIsTransferTarget =
                (mContext != nullptr ? mContext->GetTransferTargetParamId() : -1) == ownId;
            repaint();
        }
    }
}

void ZudadGuiParamController::UpdateView()
{
    // A binding that is no IGuiParamView (every widget of the declarative UI) is reached through
    // its observer: its own edits redraw it as changes from elsewhere do.
    if (mView != nullptr)
        mView->UpdateViewFromModel(GetParamId());
    else if (mObserver != nullptr)
        mObserver->UpdateViewFromModel(GetParamId());
}

// Unlike UpdateView this does not turn to the observer, so the caller uses it only when there is a
// view.
void ZudadGuiParamController::UpdateViewFromValue(const ParamValue& inValue)
{
    if (mView != nullptr && inValue.IsFloat())
        mView->UpdateViewFromValue(GetParamId(), inValue.GetFloat());
}

float ZudadGuiParamController::GetValue() const
{
    return Interface().GetValue().GetFloat();
}

JuceTalveskLib::DeclarativeUI::ParamDataBlock ZudadGuiParamController::GetData() const
{
    // Both keep these empty values unless GetData fills them.
    const void* data = nullptr;
    uint32_t size = 0;
    Interface().GetValue().GetData(data, size);
    return {static_cast<const uint8_t*>(data), size};
}

std::string ZudadGuiParamController::GetDataAsString() const
{
    const ParamValue& value = Interface().GetValue();
    if (!value.IsData())
        return {};
    const auto* bytes = reinterpret_cast<const char*>(value.GetBytes());
    const size_t size = static_cast<size_t>(value.GetSize());
    // Bounded by the block: data without a zero byte must not be read past its end.
    const void* zero = std::memchr(bytes, 0, size);
    // The bytes a, b, 0, c give "ab"; without a zero byte the whole block is taken.
    return std::string(bytes, zero != nullptr ? static_cast<const char*>(zero) - bytes : size);
}

int32_t ZudadGuiParamController::GetItemCount() const
{
    return static_cast<int32_t>(mDescriptor.GetItemList().GetItemCount());
}

int32_t ZudadGuiParamController::GetCurrentItemIndex() const
{
    return static_cast<int32_t>(
        DiscreteIndex(GetValue(), mDescriptor.GetItemList().GetItemCount()));
}

float ZudadGuiParamController::GetPlainValue() const
{
    // A discrete parameter's plain value is its item index: the third item gives 2.
    if (mDescriptor.mIsDiscrete)
        return static_cast<float>(GetCurrentItemIndex());
    return Presented().mMapping.ToValue(GetValue());
}

// The manager is asked on each call, so a descriptor it holds for this parameter at that moment
// wins over the one given at construction.
const ParameterDescriptor& ZudadGuiParamController::Presented() const
{
    const ParameterDescriptor* own =
        GetParamManager().FindOwnDescriptor(static_cast<uint32_t>(GetParamId()));
    return own ? *own : mDescriptor;
}

float ZudadGuiParamController::GetNormalizedValue() const
{
    return Interface().GetNormalizedValue();
}

const std::string& ZudadGuiParamController::GetSecondName() const
{
    return Interface().GetName();
}

std::string ZudadGuiParamController::GetValueText() const
{
    // Stays empty without a view; FormatValue then gives an item's name or an empty string.
    std::function<std::string()> source;
    if (mView != nullptr)
        source = [this] { return mView->GetValueTextForParam(GetParamId()); };
    return FormatValue(Presented(), GetValue(), source);
}

const std::vector<std::string>& ZudadGuiParamController::GetItemNames() const
{
    return mDescriptor.GetItemList().mNames;
}

bool ZudadGuiParamController::IsMappable() const
{
    return (mDescriptor.mMappingFlags & kMappingMappable) != 0;
}

bool ZudadGuiParamController::IsAutomatable() const
{
    // The host flag alone is not enough: a parameter with two or more mappings is refused.
    return (mDescriptor.mHostFlags & kHostAutomatable) != 0 && mDescriptor.mNbMapping <= 1;
}

bool ZudadGuiParamController::IsStoredValue() const
{
    const uint32_t flags = mDescriptor.mFlags;
    // False only when kParamNotSetModified is set and neither saved flag is. With
    // kParamSavedInPreset set as well, the value counts as stored.
    return !((flags & kParamNotSetModified) != 0 &&
             (flags & (kParamSavedInState | kParamSavedInPreset)) == 0);
}

// The edit is opened with the manager before the context hears of the gesture. EndGesture mirrors
// it with the same change source, so the two have to be called in pairs.
bool ZudadGuiParamController::BeginGesture()
{
    GetParamManager().BeginEdit(GetChangeSource(), static_cast<uint32_t>(GetParamId()));
    if (mContext != nullptr)
        mContext->OnGuiGestureBegin(GetParamId(), mOwnerData);
    return true;
}

bool ZudadGuiParamController::EndGesture()
{
    GetParamManager().EndEdit(GetChangeSource(), static_cast<uint32_t>(GetParamId()));
    if (mContext != nullptr)
        mContext->OnGuiGestureEnd(GetParamId(), mOwnerData);
    return true;
}

bool ZudadGuiParamController::SelectForAssignment(bool inFirst, bool inSecond)
{
    // Read before the selection is passed on, since that call may lead to changes in the reserved
    // parameters.
    const bool mapMode = IsMapAssignModeOn();
    std::optional<int32_t> forced;
    if (mView != nullptr)
        forced = mView->GetForcedDefaultParamId();
    // A widget with a forced default takes no part in map mode: the selection is left untouched.
    if (forced && mapMode)
        return false;
    if (mContext != nullptr)
        mContext->SetLastSelectedParameterId(forced ? *forced : GetParamId(), inFirst, inSecond,
                                             mOwnerData);
    // MIDI assign mode goes before map mode. The widget of the mode's own parameter is the
    // exception and gets false.
    if (mContext != nullptr && mContext->IsMidiAssignModeOn())
        return !IsReservedInternal(static_cast<uint32_t>(GetParamId()), kMidiAssign);
    return mapMode && IsAutomatable();
}

void ZudadGuiParamController::SetValueFromGui(float inValue, bool inNotify)
{
    TLOG("gui", eLogInfo,
         "Gui change to " << inValue << " - update value for parameter " << mDescriptor.mName
                          << " id:" << GetParamId());
    // The notification this causes carries our change source and is dropped by
    // ParamChangedNotification, so the redraw has to be asked for below.
    GetParamManager().SetParamValue(GetChangeSource(), static_cast<uint32_t>(GetParamId()),
                                    ParamValue(inValue));
    if (inNotify)
    {
        if (mContext != nullptr)
            mContext->OnGuiValueChanged(GetParamId(), mOwnerData);
        // After the context was told, so the widget shows whatever value the context's reaction
        // has left.
        UpdateView();
    }
}

// The same path as SetValueFromGui, with a block of bytes in place of a float.
void ZudadGuiParamController::SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify)
{
    ParamValue value;
    value.SetData(inData, inSize);
    GetParamManager().SetParamValue(GetChangeSource(), static_cast<uint32_t>(GetParamId()), value);
    if (inNotify)
    {
        if (mContext != nullptr)
            mContext->OnGuiValueChanged(GetParamId(), mOwnerData);
        UpdateView();
    }
}

bool ZudadGuiParamController::IsSelectedForMidiAssignment() const
{
    if (mContext == nullptr || !mContext->IsMidiAssignModeOn())
        return false;
    const std::optional<uint32_t> id =
        GetParamManager().GetReservedInternalParamId(kSelectedForMidiCCAssignment, kSlot);
    if (!id)
        return false;
    // A value that is no float reads as -1 and selects no parameter with a valid id.
    return ValueAsInt(GetParamManager().GetInternalParamData(*id)) == GetParamId();
}

void ZudadGuiParamController::ForwardNotice()
{
    if (mContext != nullptr)
        mContext->ForwardNotice();
}

bool ZudadGuiParamController::ForwardQuery()
{
    return mContext != nullptr && mContext->ForwardQuery();
}

bool ZudadGuiParamController::ForwardSecondQuery()
{
    return mContext != nullptr && mContext->ForwardSecondQuery();
}

bool ZudadGuiParamController::IsControllerBusy() const
{
    return mContext != nullptr && mContext->IsControllerBusy();
}
} // namespace Talvesk::WrapperLib
