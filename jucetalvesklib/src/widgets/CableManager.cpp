/*
 * Lets the user connect inputs to outputs by dragging cables between jacks or by picking from a
 * right-click menu. The parameters hold the connections: the value of a slot selects an output
 * item, and cables, stack counts and menu ticks are derived from it through CurrentIndex. Mouse
 * and menus both write through SetIndex, which then refreshes the slot's cable and recounts the
 * stacks. Create builds the manager and its submenus; UpdateAfterChildrenLoading must follow
 * before a jack can be used, as it fills the slot tables. A timer drives the motion of the cables.
 */
#include "jucetalvesklib/src/widgets/CableManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ComponentSignalSlotNames.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/CableJacks.h"
#include "jucetalvesklib/src/widgets/cables/StackableCable.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = TextBoxComboboxVocabulary;

namespace
{
constexpr const char* kCableManagerSource = "jucetalvesklib/src/widgets/CableManager";
constexpr int32_t kRemoveId = 2;
constexpr int32_t kBypassId = 1;
// Menu ids from 10 up carry an index, so 13 means index 3. The base has to stay above the fixed
// ids 1 and 2, or an index could be mistaken for a command.
constexpr int32_t kIndexBase = 10;
// One tick every 25 ms, about 40 a second.
constexpr int kTimerMs = 25;

void SetEnds(Cable& ioCable, juce::Point<float> inStart, juce::Point<float> inEnd)
{
    // The floats are only widened here, so EndOf, which narrows back to float, returns exactly the
    // same point as long as nothing has moved the end.
    ioCable.Reset(static_cast<double>(inStart.x), static_cast<double>(inStart.y), static_cast<double>(inEnd.x),
                  static_cast<double>(inEnd.y));
}

juce::Point<float> EndOf(const Cable& inCable, bool inLast)
{
    // The front point is the start handed to SetEnds and the back point its end. The cable must
    // have at least one point, since front and back are undefined on an empty list.
    const auto& point = inLast ? inCable.GetPoints().back() : inCable.GetPoints().front();
    return point.mPosition.toFloat();
}

int64_t SteadyMs()
{
    // A steady clock doesn't jump when the system time is changed, so the physics can't see time
    // run backwards between two ticks.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A strict decimal integer; nothing for any other text.
std::optional<int32_t> ReadIndex(const std::string& inText)
{
    int32_t value = 0;
    const char* end = inText.data() + inText.size();
    const auto [at, error] = std::from_chars(inText.data(), end, value);
    // Leftover text keeps at short of end, so "4x" is refused, as are an empty text, "+4" and a
    // number too large for int32. "-1" does parse; checking the range is left to the callers.
    if (inText.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// Cuts at every underscore and keeps empty pieces: "2_0_1" gives 2, 0 and 1, while "2_" gives "2"
// and an empty entry. Even an empty text yields one entry, so a gap reaches ReadIndex and is
// refused there instead of vanishing.
std::vector<std::string> SplitOrder(const std::string& inOrder)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true)
    {
        const size_t cut = inOrder.find('_', start);
        out.push_back(inOrder.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos)
            return out;
        start = cut + 1;
    }
}

// The physics settings as the element gives them, with the panel's name for messages.
struct PhysicsReading : CableParameters
{
    std::string mTitle;
};

// A decimal number of the element itself, kept at float precision.
std::optional<double> ReadDecimal(const PhysicsReading& inReading, const DeclarativeUI::RowSource& inSource,
                                  const std::string& inName)
{
    const auto* attribute = inSource.GetNode()->first_attribute(inName.data(), inName.size());
    if (attribute == nullptr)
        return std::nullopt;
    // Copied because strtod needs a terminated string, while the attribute hands out its text as
    // pointer and size.
    const std::string value(attribute->value(), attribute->value_size());
    char* end = nullptr;
    const double read = std::strtod(value.c_str(), &end);
    // The conversion's own exceptions would end the build without naming the element.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(read))
        throw CException(inReading.mTitle + ": " + inName + "=\"" + value + "\" is not a number.",
                         kCableManagerSource, __LINE__);
    // The round trip through float drops the extra digits: 0.1 comes back as about 0.1000000015.
    return static_cast<double>(static_cast<float>(read));
}

std::optional<bool> ReadFlag(const PhysicsReading&, const DeclarativeUI::RowSource& inSource,
                             const std::string& inName)
{
    const auto* attribute = inSource.GetNode()->first_attribute(inName.data(), inName.size());
    if (attribute == nullptr)
        return std::nullopt;
    return xml_tools::GetBoolAttribute(attribute, inSource.GetElement(), inSource.GetShared().mDoubleConstants);
}

// Read from the element itself, never its style; the defaults are the record's own.
const DeclarativeUI::AttributeRows<PhysicsReading>& PhysicsRows()
{
    using P = PhysicsReading;
    static const CableParameters defaults;
    // Ties an attribute name to a member and takes that member's value in a default-built
    // CableParameters as the row's default. Changing a default there therefore needs no change in
    // this table.
    const auto decimal = [](std::string_view inName, double CableParameters::*inMember)
    { return DeclarativeUI::BuildRow<P, double>(inName, inMember, defaults.*inMember).ReadBy(ReadDecimal); };
    static const DeclarativeUI::AttributeRows<P> rows = {
        decimal(V::kGravityAttributeName, &P::mGravity),
        decimal(V::kSpringDampingAttributeName, &P::mSpringDamping),
        decimal(V::kAirDampingAttributeName, &P::mAirDamping),
        decimal(V::kSpringStrengthAttributeName, &P::mSpringStrength),
        decimal(V::kDeltaTimeAttributeName, &P::mDeltaTime),
        decimal(V::kFingerSizeAttributeName, &P::mFingerSize),
        decimal(V::kFingerStrengthAttributeName, &P::mFingerStrength),
        decimal(V::kCableTensionAttributeName, &P::mCableTension),
        decimal(V::kMassAttributeName, &P::mMass),
        DeclarativeUI::BuildRow<P, bool>(V::kFingerActiveAttributeName, &P::mFingerActive, defaults.mFingerActive)
            .ReadBy(ReadFlag),
    };
    return rows;
}
} // namespace

// The order of the parameter ids fixes the slots: slot i of mInputs and mCables belongs to
// inParamIds[i]. Jack numbers and output items are separate countings and must not be mixed up
// with it.
CableManager::CableManager(const std::string& inName,
                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inParamIds, int32_t inInputs, int32_t inOutputs,
                           int32_t inNoneIndex, const CableParameters& inPhysics, Context inContext)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      IViewControlled(inGenerator, inParamIds, this), mInputCount(inInputs), mOutputCount(inOutputs),
      mNoneIndex(inNoneIndex), mDragOutput(inNoneIndex), mPhysics(inPhysics), mParamIds(inParamIds),
      mContext(std::move(inContext))
{
    // With this fallback timerCallback can call mClock without testing it.
    if (!mContext.mClock)
        mContext.mClock = &SteadyMs;
    mCurrentCable = std::make_unique<Cable>("Current Cable", 0.0, 0.0, 0.0, 0.0, &mPhysics);
    // Unlike addAndMakeVisible, addChildComponent doesn't show the component; a drag makes this
    // cable visible later.
    addChildComponent(&mCurrentCable->GetStyle());
    mCurrentCable->SetMouseHeld(true);
    // The max keeps a negative count from turning into a huge size_t. The second test is still
    // needed: a count of -1 with no ids would otherwise compare 0 with 0 and pass.
    if (static_cast<size_t>(std::max(inInputs, 0)) != inParamIds.size() || inInputs < 0)
        throw CException("Cable Manager - The number of cable inputs does not match the number of parameters",
                         kCableManagerSource, __LINE__);
    // Registers a slot that takes an index and a flag, where any non-zero flag enables. For the
    // item slots the index runs on across the submenus; for the submenu slots it counts the
    // submenus themselves.
    const auto slot = [this](std::string_view inSlotName, auto inApply)
    {
        RegisterSlot<void(int, int)>(inSlotName, DeclarativeUI::SlotFunction<void(int, int)>(
                                                 [this, inApply](int inIndex, int inEnabled)
                                                 { inApply(*this, inIndex, inEnabled); }));
    };
    slot(V::kSetInputMenuItemEnabledSlotName, [](CableManager& ioSelf, int inIndex, int inEnabled)
         { SetItemEnabled(ioSelf.mInputSubMenus, inIndex, inEnabled); });
    slot(V::kSetInputSubMenuEnabledSlotName, [](CableManager& ioSelf, int inIndex, int inEnabled)
         { SetSubMenuEnabled(ioSelf.mInputSubMenus, inIndex, inEnabled); });
    slot(V::kSetOutputMenuItemEnabledSlotName, [](CableManager& ioSelf, int inIndex, int inEnabled)
         { SetItemEnabled(ioSelf.mOutputSubMenus, inIndex, inEnabled); });
    slot(V::kSetOutputSubMenuEnabledSlotName, [](CableManager& ioSelf, int inIndex, int inEnabled)
         { SetSubMenuEnabled(ioSelf.mOutputSubMenus, inIndex, inEnabled); });
}

CableManager::~CableManager()
{
    // Stopped first so that no tick steps the cables while the object is being taken down.
    stopTimer();
    // A manager destroyed in the middle of a drag may still hold an open undo transaction; this
    // closes it.
    EndUndoStep();
    // Jacks that went away earlier were set to null by OnDeleted, so only living ones are asked to
    // drop the listener.
    for (auto* jack : mInputs)
        if (jack != nullptr)
            jack->RemoveListener(this);
    for (auto* jack : mOutputs)
        if (jack != nullptr)
            jack->RemoveListener(this);
}

// ---- building --------------------------------------------------------------------------------

std::unique_ptr<DeclarativeUI::SmartComponent> CableManager::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const std::string& title = ioRequest.mTitle;
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, title, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // A single "param" may come in mId alone with the list left empty. It becomes a list of one,
    // so that the count check in the constructor sees it.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    const auto text = [&](std::string_view inName) -> std::optional<std::string>
    {
        const auto* attribute = node.first_attribute(inName.data(), inName.size());
        if (attribute == nullptr)
            return std::nullopt;
        return std::string(attribute->value(), attribute->value_size());
    };
    const auto required = [&](std::string_view inName)
    {
        const std::optional<std::string> value = text(inName);
        if (!value)
            throw CException("Attribute (" + std::string(inName) + ") required not defined", kCableManagerSource,
                             __LINE__);
        // A count that is no number counts as 0.
        return static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10));
    };
    const int32_t inputs = required(V::kNbInputsAttributeName);
    const int32_t outputs = required(V::kNbOutputsAttributeName);
    const int32_t none = required(V::kNoneIndexAttributeName);

    PhysicsReading physics;
    physics.mTitle = title;
    DeclarativeUI::ApplyRows(PhysicsRows(), DeclarativeUI::RowSource(&node, shared), physics);

    DeclarativeUI::UIBuilder* builder = &ioRequest.mBuilder;
    Context context;
    // The undo system is looked up again at each use instead of being kept, and null simply means
    // no undo. The lambda holds a plain pointer, so the builder must outlive the manager.
    context.mUndoSystem = [builder]() -> WrapperLib::IUndoSystem*
    {
        IPresetManager* manager = builder != nullptr ? builder->GetPresetManager() : nullptr;
        return manager != nullptr ? manager->GetUndoSystem() : nullptr;
    };
    // The constructor takes a CableParameters, so only that part of physics is copied and mTitle,
    // needed just for the error messages, stays behind.
    auto manager = std::make_unique<CableManager>(title, &ioRequest.mBuilder, ids, inputs, outputs,
                                                  none, physics, std::move(context));
    DeclarativeUI::InitViewControlledAttributes(&node, shared, params, *manager, false);
    // Only the two submenu elements are handled here, and they need a parameter controller in the
    // first slot. Without one ItemCount is 0, and both Add methods throw for whatever order they
    // are given.
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string element(child->name(), child->name_size());
        const bool input = element == V::kInputSubmenuName;
        if (!input && element != V::kOutputSubmenuName)
            continue;
        const auto* style = shared.GetStyleNode(child);
        const auto* menuTitle = XMLUtils::FindAttribute("title", child, style);
        const auto* order = XMLUtils::FindAttribute(V::kDisplayOrderAttributeName, child, style);
        // A submenu without a title or a display order is skipped silently, whereas a malformed
        // order throws.
        if (menuTitle == nullptr || order == nullptr)
            continue;
        const std::string titleText(menuTitle->value(), menuTitle->value_size());
        const std::string orderText(order->value(), order->value_size());
        if (input)
            manager->AddInputSubMenu(titleText, orderText);
        else
            manager->AddOutputSubMenu(titleText, orderText);
    }
    return manager;
}

bool RegisterCableManagerWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"cablemanager", {}, 0, &CableManager::Create});
    // The jacks are registered along with the manager, because UpdateAfterChildrenLoading throws
    // when a jack it counts on can't be found.
    batch.Family(RegisterCableJackWidgets());
    return batch.Accepted();
}

void CableManager::AddInputSubMenu(const std::string& inTitle, const std::string& inOrder)
{
    const char* function = "Talvesk::JuceTalveskLib::CableManager::AddInputSubMenu";
    const std::string prefix =
        "display-order " + inOrder + " attribute on component " + getName().toStdString();
    const std::vector<std::string> entries = SplitOrder(inOrder);
    if (static_cast<int64_t>(entries.size()) > ItemCount())
        throw CException(prefix + " not well formed (idxVstX_idxVstY_...)", function, __LINE__);
    CableSubMenu menu{inTitle, {}, true};
    for (const std::string& entry : entries)
    {
        const std::optional<int32_t> index = ReadIndex(entry);
        if (!index)
            throw CException(prefix + " not well formed (idxVstX_idxVstY_...)", function, __LINE__);
        // Entries of an input submenu are parameter slots: with 4 inputs, 0 to 3 pass and 4
        // throws.
        if (*index < 0 || *index >= mInputCount)
            throw CException(prefix + " out of order for indexParam " + entry, function, __LINE__);
        menu.mItems.push_back({*index, true});
    }
    // The menu is added only after its last entry has passed, so a throw leaves the earlier
    // submenus as they were.
    mInputSubMenus.push_back(std::move(menu));
}

void CableManager::AddOutputSubMenu(const std::string& inTitle, const std::string& inOrder)
{
    const char* function = "Talvesk::JuceTalveskLib::CableManager::AddOutputSubMenu";
    const std::string prefix =
        "display-order " + inOrder + " attribute on component " + getName().toStdString();
    const std::vector<std::string> entries = SplitOrder(inOrder);
    if (static_cast<int64_t>(entries.size()) > mInputCount)
        throw CException(prefix + " not well formed (idxVstX_idxVstY_...)", function, __LINE__);
    const int32_t items = ItemCount();
    CableSubMenu menu{inTitle, {}, true};
    for (size_t position = 0; position < entries.size(); ++position)
    {
        const std::optional<int32_t> index = ReadIndex(entries[position]);
        if (!index)
            throw CException(prefix + " not well formed (idxVstX_idxVstY_...)", function, __LINE__);
        // Entries of an output submenu are item indices of the parameter, so the item count is the
        // limit here and not the number of inputs.
        if (*index < 0 || *index >= items)
            throw CException(prefix + " out of order for indexParam " + entries[position], function,
                             __LINE__);
        if (static_cast<int64_t>(position) >= items)
            throw CException(prefix + " out of order for indexDisplay " + std::to_string(position),
                             function, __LINE__);
        menu.mItems.push_back({*index, true});
    }
    mOutputSubMenus.push_back(std::move(menu));
}

void CableManager::UpdateAfterChildrenLoading()
{
    startTimer(kTimerMs);
    const std::string name = getName().toStdString();
    // Sized before the loop because the jacks fill the slots in the order of their parameter ids,
    // which needn't be the order of their numbers.
    mInputs.assign(static_cast<size_t>(mInputCount), nullptr);
    mCables.clear();
    mCables.resize(static_cast<size_t>(mInputCount));
    for (int32_t i = 1; i <= mInputCount; ++i)
    {
        // Jack names count from 1: a manager called "Patch" with two inputs needs "Patch In 1" and
        // "Patch In 2".
        const std::string jackName = name + " In " + std::to_string(i);
        auto* jack = dynamic_cast<CableInput*>(GetChild(jackName, true));
        if (jack == nullptr)
            throw CException("Cable Manager - Cable input not found: " + jackName, kCableManagerSource, __LINE__);
        const auto found = std::find(mParamIds.begin(), mParamIds.end(), jack->GetParamId());
        if (found == mParamIds.end())
            throw CException("Cable Manager - Param id for cable input: " + jackName +
                                 " not found in the cable manager param list",
                             kCableManagerSource, __LINE__);
        // The slot comes from the parameter and not from the jack number. With ids 40 and 41, a
        // jack "In 1" bound to 41 lands in slot 1.
        const auto slot = static_cast<size_t>(found - mParamIds.begin());
        mInputs[slot] = jack;
        jack->AddListener(this);
        const juce::Point<float> centre = CentreOf(*jack);
        // Both ends start on the centre of the jack, and the cable stays hidden until UpdateCable
        // finds a connection for the slot.
        auto cable = std::make_unique<Cable>("Cable Input " + std::to_string(i), static_cast<double>(centre.x),
                                             static_cast<double>(centre.y), static_cast<double>(centre.x),
                                             static_cast<double>(centre.y), &mPhysics);
        cable->GetStyle().setVisible(false);
        addChildComponent(&cable->GetStyle());
        mCables[slot] = std::move(cable);
    }
    // A slot no jack named stays without a cable; keep one so that every slot has its own.
    for (size_t slot = 0; slot < mCables.size(); ++slot)
        if (mCables[slot] == nullptr)
        {
            mCables[slot] = std::make_unique<Cable>("Cable Input", 0.0, 0.0, 0.0, 0.0, &mPhysics);
            addChildComponent(&mCables[slot]->GetStyle());
        }
    mCurrentCable->GetStyle().setVisible(false);
    const std::vector<std::string> items = ItemNames();
    // The table is indexed by item value, so it must be at least as long as the item list. With 5
    // items and 3 outputs naming different ones, two entries stay null and their items show no
    // cable.
    mOutputs.assign(std::max(static_cast<size_t>(std::max(mOutputCount, 0)), items.size()), nullptr);
    for (int32_t j = 1; j <= mOutputCount; ++j)
    {
        const std::string jackName = name + " Out " + std::to_string(j);
        auto* jack = dynamic_cast<CableOutput*>(GetChild(jackName, true));
        if (jack == nullptr)
            throw CException("Cable Manager - Cable output not found: " + jackName, kCableManagerSource, __LINE__);
        const auto found = std::find(items.begin(), items.end(), jack->GetTarget());
        if (found == items.end())
            throw CException("Cable Manager - Target : " + jack->GetTarget() + ", for cable ouput: " +
                                 jackName + " not found in the cable manager out target list",
                             kCableManagerSource, __LINE__);
        // Placing the jack at its item's position lets UpdateCable use a parameter's index
        // directly as the index into mOutputs.
        mOutputs[static_cast<size_t>(found - items.begin())] = jack;
        jack->AddListener(this);
    }
    SetJackBorders(false, false);
    // Runs once both jack tables are filled, because it draws the cables from the current
    // parameter values; SyncStacks then counts the same connections into the jacks.
    LayoutChildren();
    SyncStacks();
}

void CableManager::LayoutChildren()
{
    // The base class lays out the children first, since the cable ends below are taken from the
    // jacks' new bounds.
    SmartComponent::LayoutChildren();
    if (!mInputs.empty() && mInputs.front() != nullptr)
    {
        // The input jack of slot 0 sets the width for every cable. Before the jacks are loaded, or
        // once that jack is gone, the widths stay as they are.
        const int width = mInputs.front()->getWidth();
        for (auto& cable : mCables)
            if (cable != nullptr)
                cable->GetStyle().SetWidth(width);
        mCurrentCable->GetStyle().SetWidth(width);
    }
    for (size_t slot = 0; slot < mCables.size(); ++slot)
        UpdateCable(slot);
}

// ---- cables ----------------------------------------------------------------------------------

int32_t CableManager::ItemCount() const
{
    // The first slot speaks for the whole manager: its items are taken as the output list for
    // every input, so the parameters need to share one item list. Without a controller there are
    // no items.
    return GetParamSlots().empty() || GetParamSlots().front().mController == nullptr
               ? 0
               : GetParamSlots().front().mController->GetItemCount();
}

std::vector<std::string> CableManager::ItemNames() const
{
    return GetParamSlots().empty() || GetParamSlots().front().mController == nullptr
               ? std::vector<std::string>()
               : GetParamSlots().front().mController->GetItemNames();
}

// Turns the normalized value of the slot's parameter into an item index. A slot without a
// controller counts as unconnected, so callers needn't test for one.
int32_t CableManager::CurrentIndex(size_t inSlot) const
{
    const DeclarativeUI::IParameterController* controller =
        inSlot < mParamIds.size() ? FindParamController(mParamIds[inSlot]) : nullptr;
    if (controller == nullptr)
        return mNoneIndex;
    const int32_t count = controller->GetItemCount();
    const float value = controller->GetNormalizedValue();
    // NaN has to be caught before the cast to an integer, which is undefined for it.
    if (count <= 0 || std::isnan(value))
        return 0;
    // With 5 items, 0.5 gives 2.5 and so index 2, while 1.0 gives 5 and is clamped to 4. The clamp
    // works on 64 bits so that a value far out of range can't overflow int32 first.
    return static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(std::trunc(static_cast<double>(count) * static_cast<double>(value))), 0,
        count - 1));
}

// Writes an item index to the slot's parameter as one complete gesture. It is the one place in
// this code where a connection is changed, so cable and stacks are brought up to date here as
// well.
void CableManager::SetIndex(size_t inSlot, int32_t inIndex)
{
    if (inSlot >= mParamIds.size())
        return;
    DeclarativeUI::IParameterController* controller = FindParamController(mParamIds[inSlot]);
    if (controller == nullptr)
        return;
    const int32_t last = controller->GetItemCount() - 1;
    const int32_t index = std::clamp(inIndex, 0, std::max(last, 0));
    // Divides by the last index, not by the count, which CurrentIndex undoes: with 5 items, index
    // 3 becomes 0.75, and 5 times 0.75 is 3.75, cut to 3. With one item or none the value is 0,
    // which avoids a division by zero.
    const float value = last <= 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(last);
    controller->BeginGesture();
    controller->SetValueFromGui(value, true);
    controller->EndGesture();
    // Has to come after the value is set, because both calls read the connection back from the
    // parameter.
    UpdateCable(inSlot);
    SyncStacks();
}

juce::Point<float> CableManager::CentreOf(const juce::Component& inJack) const
{
    // getLocalPoint converts through the parents in between, so a jack may sit at any depth below
    // the manager.
    return getLocalPoint(&inJack, inJack.getLocalBounds().toFloat().getCentre());
}

// Brings one cable in line with its parameter: hidden when unconnected, otherwise coloured and
// stretched between its two jacks. It can be called at any time, even for a slot that doesn't
// exist.
void CableManager::UpdateCable(size_t inSlot)
{
    if (inSlot >= mCables.size() || mCables[inSlot] == nullptr)
        return;
    Cable& cable = *mCables[inSlot];
    CableStyle& style = cable.GetStyle();
    const int32_t k = CurrentIndex(inSlot);
    CableInput* input = inSlot < mInputs.size() ? mInputs[inSlot] : nullptr;
    // Index values up to and including the none index mean no connection. With a none index of 0,
    // items 1 and up can show a cable. The test against 0 matters when the none index is -2 or
    // lower, since the cast would turn a negative k into a huge number.
    CableOutput* output =
        k > mNoneIndex && k >= 0 && static_cast<size_t>(k) < mOutputs.size() ? mOutputs[static_cast<size_t>(k)] : nullptr;
    // A cable needs both of its jacks visible; a hidden or deleted one takes the cable away but
    // leaves the parameter alone.
    if (input == nullptr || output == nullptr || !input->isVisible() || !output->isVisible())
    {
        style.setVisible(false);
        return;
    }
    if (style.GetColour() != output->GetCableColour())
        style.SetCableColour(output->GetCableColour());
    const juce::Point<float> start = CentreOf(*input);
    const juce::Point<float> end = CentreOf(*output);
    // Reset is limited to a cable that was hidden or whose jack has moved. Doing it on every
    // refresh would disturb the motion that the timer has built up.
    if (!style.isVisible() || EndOf(cable, false) != start || EndOf(cable, true) != end)
        SetEnds(cable, start, end);
    cable.UpdateIfMoved();
    style.setVisible(true);
}

// Style 1 marks the jacks of a side as places to drop the cable, and 0 takes the mark away.
// Passing false twice ends the marking.
void CableManager::SetJackBorders(bool inInputs, bool inOutputs)
{
    for (auto* jack : mInputs)
        if (jack != nullptr)
        {
            jack->SetBorderStyle(inInputs ? 1 : 0);
            jack->repaint();
        }
    for (auto* jack : mOutputs)
        if (jack != nullptr)
        {
            jack->SetBorderStyle(inOutputs ? 1 : 0);
            jack->repaint();
        }
}

// Gives the slot of an input jack, or -1 for any other component. Entries set to null by OnDeleted
// can't match, as the address of a reference is not null.
int32_t CableManager::InputSlotOf(const DeclarativeUI::SmartComponent& inJack) const
{
    const auto found = std::find(mInputs.begin(), mInputs.end(), &inJack);
    return found == mInputs.end() ? -1 : static_cast<int32_t>(found - mInputs.begin());
}

int32_t CableManager::OutputIndexOf(const DeclarativeUI::SmartComponent& inJack) const
{
    const auto found = std::find(mOutputs.begin(), mOutputs.end(), &inJack);
    return found == mOutputs.end() ? -1 : static_cast<int32_t>(found - mOutputs.begin());
}

void CableManager::BeginUndoStep()
{
    WrapperLib::IUndoSystem* undo = mContext.mUndoSystem ? mContext.mUndoSystem() : nullptr;
    // If someone else already has a transaction open, the changes simply join it. mUndoOpen then
    // stays false, so that EndUndoStep doesn't close a transaction this object didn't open.
    if (undo == nullptr || mUndoOpen || undo->IsTransactionOpen())
        return;
    undo->BeginTransaction("", false);
    mUndoOpen = true;
}

void CableManager::EndUndoStep()
{
    if (!mUndoOpen)
        return;
    // Cleared before the undo system is fetched, so the step counts as closed even if there is no
    // undo system any more.
    mUndoOpen = false;
    if (WrapperLib::IUndoSystem* undo = mContext.mUndoSystem ? mContext.mUndoSystem() : nullptr)
        undo->EndTransaction(false);
}

// ---- mouse -----------------------------------------------------------------------------------

void CableManager::OnMouseDrag(DeclarativeUI::SmartComponent& inJack, const juce::MouseEvent& inEvent)
{
    // The right button is kept for the menus, see onSmartComponentClicked.
    if (inEvent.mods.isRightButtonDown())
        return;
    // The event arrives relative to the jack, while cable points and drop targets are in the
    // manager's coordinates.
    const juce::Point<float> mouse = inEvent.getEventRelativeTo(this).position;
    DeclarativeUI::SignalSlotEntry entry;
    // The stored kind is compared before the cast, because any_cast throws when the signal has a
    // different signature.
    if (GetSignal(std::string(ComponentSignalSlotNames::kComponentDraggedYSignalName), entry) &&
        entry.mType == DeclarativeUI::kKindOf<void(int)>)
        (*boost::any_cast<DeclarativeUI::Signal<void(int)>*>(entry.mValue))(juce::roundToInt(mouse.y));
    Cable& current = *mCurrentCable;
    CableStyle& style = current.GetStyle();
    // From the second drag event on the source is settled, and only the loose end has to move.
    if (mDragMode != kNoDrag)
    {
        // The free end follows the mouse; the inner points follow it in proportion.
        Cable::Points& points = current.GetPoints();
        const size_t n = points.size();
        const juce::Point<double> shift = mouse.toDouble() - points.back().mPosition;
        // Point i takes i/(n-1) of the shift: with 5 points and a shift of 8 pixels, the inner
        // ones move by 2, 4 and 6 and the last by 8. Point 0 stays on its jack.
        for (size_t i = 1; i + 1 < n; ++i)
            points[i].mPosition += shift * (static_cast<double>(i) / static_cast<double>(n - 1));
        points.back().mPosition = mouse.toDouble();
        current.UpdateIfMoved();
        UpdateRings(mouse, true);
        return;
    }
    const int32_t output = OutputIndexOf(inJack);
    const int32_t input = InputSlotOf(inJack);
    // A drag from an output touches no parameter until the drop, so no undo step is opened here.
    if (output >= 0)
    {
        mDragMode = kFromOutput;
        mDragSource = output;
        SetJackBorders(true, false);
        style.SetCableColour(mOutputs[static_cast<size_t>(output)]->GetCableColour());
        SetEnds(current, CentreOf(inJack), mouse);
    }
    else if (input >= 0)
    {
        mDragSource = input;
        // Must be read before SetIndex below frees the input; the drop needs it to know which
        // output the cable still hangs on.
        mDragOutput = CurrentIndex(static_cast<size_t>(input));
        CableOutput* plugged = mDragOutput >= 0 && static_cast<size_t>(mDragOutput) < mOutputs.size()
                                   ? mOutputs[static_cast<size_t>(mDragOutput)]
                                   : nullptr;
        if (plugged != nullptr)
            style.SetCableColour(plugged->GetCableColour());
        // Pulling at a connected input takes that end in hand: the cable stays fixed to the output
        // and looks for another input. An input whose item has no output jack is handled as a free
        // one.
        if (mDragOutput > mNoneIndex && plugged != nullptr)
        {
            mDragMode = kFromConnectedInput;
            SetEnds(current, CentreOf(*plugged), mouse);
            SetJackBorders(true, false);
        }
        else
        {
            mDragMode = kFromFreeInput;
            SetEnds(current, CentreOf(inJack), mouse);
            SetJackBorders(false, true);
        }
        // Opened before the input is freed, so that unplugging here and plugging in again on mouse
        // up are undone as one step. Freeing the input also recounts the stacks, which takes this
        // cable out of the count of the jacks it came from.
        BeginUndoStep();
        current.UpdateIfMoved();
        // The mouse holds the cable now.
        SetIndex(static_cast<size_t>(input), mNoneIndex);
    }
    else
        return;
    current.UpdateIfMoved();
    style.setVisible(true);
    // Raised above the other children, with false so that it doesn't take the keyboard focus.
    style.toFront(false);
    UpdateRings(mouse, true);
}

void CableManager::OnMouseUp(DeclarativeUI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    startTimer(kTimerMs);
    if (mDragMode == kNoDrag)
        return;
    const juce::Point<int> mouse = inEvent.getEventRelativeTo(this).position.roundToInt();
    int32_t input = -1;
    int32_t output = -1;
    // The deepest component under the mouse may be a part inside a jack, so the search climbs its
    // parents until it meets a jack or reaches the manager.
    for (juce::Component* under = getComponentAt(mouse); under != nullptr && under != this;
         under = under->getParentComponent())
    {
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(under))
        {
            input = InputSlotOf(*smart);
            output = OutputIndexOf(*smart);
            if (input >= 0 || output >= 0)
                break;
        }
    }
    // A full stackable jack takes no further cable.
    if (output >= 0 && !Accepts(mOutputs[static_cast<size_t>(output)]))
        output = -1;
    if (input >= 0 && !Accepts(mInputs[static_cast<size_t>(input)]))
        input = -1;
    // With false no jack counts as a candidate, so the rings are cleared whatever the drag mode
    // is.
    UpdateRings({}, false);
    // A drop that fits none of the three cases changes nothing. For a cable pulled out of an input
    // the value is already the none index, so letting go over empty space leaves it unplugged.
    // Dropping on an occupied input replaces its old connection, as a parameter holds one index.
    if (mDragMode == kFromFreeInput && output >= 0)
        SetIndex(static_cast<size_t>(mDragSource), output);
    else if (mDragMode == kFromConnectedInput && input >= 0)
        SetIndex(static_cast<size_t>(input), mDragOutput);
    else if (mDragMode == kFromOutput && input >= 0)
        SetIndex(static_cast<size_t>(input), mDragSource);
    EndUndoStep();
    SetJackBorders(false, false);
    mCurrentCable->GetStyle().setVisible(false);
    // Reset last, since the choice above depends on the mode; the next drag event then picks a new
    // source.
    mDragMode = kNoDrag;
    mDragSource = -1;
}

// ---- menus -----------------------------------------------------------------------------------

MenuModel CableManager::OutputMenu(int32_t inOutput)
{
    MenuModel menu;
    const std::vector<std::string> items = ItemNames();
    menu.AddHeader(inOutput >= 0 && static_cast<size_t>(inOutput) < items.size()
                       ? items[static_cast<size_t>(inOutput)]
                       : std::string());
    for (const CableSubMenu& group : mInputSubMenus)
    {
        MenuModel sub;
        for (const CableSubMenu::Entry& entry : group.mItems)
        {
            const size_t slot = static_cast<size_t>(entry.mIndex);
            // The id carries the input slot, and ApplyOutputChoice takes the base off again: slot
            // 3 is sent as 13 and comes back as 3.
            sub.AddItem(kIndexBase + entry.mIndex,
                        slot < mParamIds.size() ? GetParamName(mParamIds[slot]) : std::string(), false,
                        entry.mEnabled);
        }
        menu.AddSubMenu(group.mTitle, sub, false, group.mEnabled);
    }
    // One output can feed several inputs, so every slot is looked at; a single match is enough to
    // offer the removal.
    bool connected = false;
    for (size_t slot = 0; slot < mParamIds.size(); ++slot)
        connected = connected || CurrentIndex(slot) == inOutput;
    if (connected)
    {
        menu.AddSeparator();
        menu.AddItem(kRemoveId, "Remove Connections");
    }
    // A negative index turns into a huge size_t and fails this test, which leaves the target
    // unset.
    if (static_cast<size_t>(inOutput) < mOutputs.size())
        menu.mTarget = mOutputs[static_cast<size_t>(inOutput)];
    return menu;
}

MenuModel CableManager::InputMenu(size_t inSlot)
{
    MenuModel menu;
    const CableInput* jack = inSlot < mInputs.size() ? mInputs[inSlot] : nullptr;
    const int32_t current = CurrentIndex(inSlot);
    menu.AddHeader(inSlot < mParamIds.size() ? GetParamName(mParamIds[inSlot]) : std::string());
    const std::vector<std::string> items = ItemNames();
    for (const CableSubMenu& group : mOutputSubMenus)
    {
        MenuModel sub;
        bool ticked = false;
        for (const CableSubMenu::Entry& entry : group.mItems)
        {
            const size_t index = static_cast<size_t>(entry.mIndex);
            sub.AddItem(kIndexBase + entry.mIndex, index < items.size() ? items[index] : std::string(),
                        entry.mIndex == current, entry.mEnabled);
            // The submenu takes over the tick of its entry, so the current connection can be found
            // without opening each group.
            ticked = ticked || entry.mIndex == current;
        }
        menu.AddSubMenu(group.mTitle, sub, ticked, group.mEnabled);
    }
    menu.AddSeparator();
    // A none index of the jack's own goes before the manager's. With 0 for the manager and 3 for
    // the jack, the removal is offered unless the value is 3. ApplyInputChoice makes the same
    // choice, and the two have to agree.
    const int32_t jackNone = jack != nullptr && jack->GetNoneIndex() != -1 ? jack->GetNoneIndex() : mNoneIndex;
    if (current != jackNone)
        menu.AddItem(kRemoveId, "Remove Connection");
    // Offered only for a jack that has a bypass index and whose parameter is at the manager's none
    // index.
    if (jack != nullptr && jack->GetBypassIndex() != -1 && current == mNoneIndex)
        menu.AddItem(kBypassId, "Bypass Default Connection");
    menu.mTarget = const_cast<CableInput*>(jack);
    return menu;
}

void CableManager::ApplyOutputChoice(int32_t inOutput, int32_t inChoice)
{
    BeginUndoStep();
    if (inChoice == kRemoveId)
    {
        // Each matching slot is freed separately, and the surrounding undo step joins these
        // changes into one.
        for (size_t slot = 0; slot < mParamIds.size(); ++slot)
            if (CurrentIndex(slot) == inOutput)
                SetIndex(slot, mNoneIndex);
    }
    else if (inChoice >= kIndexBase && static_cast<size_t>(inChoice - kIndexBase) < mParamIds.size())
        SetIndex(static_cast<size_t>(inChoice - kIndexBase), inOutput);
    EndUndoStep();
}

void CableManager::ApplyInputChoice(size_t inSlot, int32_t inChoice)
{
    const CableInput* jack = inSlot < mInputs.size() ? mInputs[inSlot] : nullptr;
    if (jack == nullptr)
        return;
    // Opened after the early return above, so that a begun step reaches its EndUndoStep. A choice
    // that matches no branch, such as 0, leaves the parameter as it is.
    BeginUndoStep();
    if (inChoice == kRemoveId)
        // A jack without a none value of its own frees to the manager's.
        SetIndex(inSlot, jack->GetNoneIndex() != -1 ? jack->GetNoneIndex() : mNoneIndex);
    else if (inChoice == kBypassId && jack->GetBypassIndex() != -1)
        SetIndex(inSlot, jack->GetBypassIndex());
    else if (inChoice >= kIndexBase)
        SetIndex(inSlot, inChoice - kIndexBase);
    EndUndoStep();
}

void CableManager::onSmartComponentClicked(DeclarativeUI::SmartComponent& inJack, const juce::MouseEvent& inEvent)
{
    if (!inEvent.mods.isRightButtonDown())
        return;
    const int32_t output = OutputIndexOf(inJack);
    const int32_t input = InputSlotOf(inJack);
    // The handlers keep the index and not the jack, so a choice is resolved against the tables as
    // they are when it arrives. ApplyInputChoice ignores it if the jack has been deleted
    // meanwhile.
    if (output >= 0)
        ModalUi::ShowMenu(OutputMenu(output), *this,
                          [this, output](int32_t inChoice) { ApplyOutputChoice(output, inChoice); });
    else if (input >= 0)
        ModalUi::ShowMenu(InputMenu(static_cast<size_t>(input)), *this,
                          [this, input](int32_t inChoice)
                          { ApplyInputChoice(static_cast<size_t>(input), inChoice); });
}

// Finds an entry by a number that runs on through all submenus. With groups of 3 and 4 items,
// index 4 is entry 1 of the second group, and index 7 is past the end and ignored.
void CableManager::SetItemEnabled(std::vector<CableSubMenu>& ioMenus, int inIndex, int inEnabled)
{
    if (inIndex < 0)
        return;
    auto left = static_cast<size_t>(inIndex);
    for (CableSubMenu& menu : ioMenus)
    {
        if (left < menu.mItems.size())
        {
            menu.mItems[left].mEnabled = inEnabled != 0;
            return;
        }
        // Can't wrap below zero, because this line is reached only when left is at least the size
        // of the group.
        left -= menu.mItems.size();
    }
}

void CableManager::SetSubMenuEnabled(std::vector<CableSubMenu>& ioMenus, int inIndex, int inEnabled)
{
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < ioMenus.size())
        ioMenus[static_cast<size_t>(inIndex)].mEnabled = inEnabled != 0;
}

// ---- model, visibility, timer ----------------------------------------------------------------

void CableManager::UpdateViewFromModel(int32_t inParamId)
{
    // An id of -1 refreshes every slot. The loop doesn't stop at the first match, so an id listed
    // twice updates both of its cables.
    for (size_t slot = 0; slot < mParamIds.size(); ++slot)
        if (mParamIds[slot] == inParamId || inParamId == -1)
            UpdateCable(slot);
    SyncStacks();
}

bool CableManager::Accepts(const juce::Component* inJack) const
{
    // A jack that isn't stackable sets no limit, and a null pointer ends up here too and counts as
    // accepting.
    const auto* stackable = dynamic_cast<const IStackableCableIO*>(inJack);
    return stackable == nullptr || stackable->CanAcceptCable();
}

// Rebuilds the cable counts of the stackable jacks from the parameters instead of adjusting them
// by single changes, so they match the connections however a value was changed.
void CableManager::SyncStacks()
{
    std::vector<int> counts(mOutputs.size(), 0);
    for (size_t slot = 0; slot < mInputs.size(); ++slot)
    {
        const int32_t k = CurrentIndex(slot);
        const bool connected = k > mNoneIndex && k >= 0 && static_cast<size_t>(k) < mOutputs.size() &&
                               mOutputs[static_cast<size_t>(k)] != nullptr;
        if (connected)
            ++counts[static_cast<size_t>(k)];
        if (auto* stackable = dynamic_cast<IStackableCableIO*>(mInputs[slot]))
        {
            // An input is bound to one parameter and so carries at most one cable: the old one is
            // taken out first, and a new one goes in if the slot is connected.
            stackable->DisconnectCable();
            if (connected)
                stackable->ConnectCable();
        }
    }
    for (size_t j = 0; j < mOutputs.size(); ++j)
        if (auto* stackable = dynamic_cast<IStackableCableIO*>(mOutputs[j]))
        {
            // Relies on DisconnectCable lowering the count with each call; a stackable jack that
            // broke this rule would keep the loop running.
            while (stackable->GetCableCount() > 0)
                stackable->DisconnectCable();
            // A negative result from ConnectCable ends the plugging early, so the jack may show
            // fewer cables than the parameters connect to it.
            for (int c = 0; c < counts[j] && stackable->ConnectCable() >= 0; ++c)
            {
            }
        }
}

void CableManager::UpdateRings(juce::Point<float> inMouse, bool inDragging)
{
    const auto ring = [&](juce::Component* inJack, bool inCandidate)
    {
        auto* stackable = dynamic_cast<IStackableCableIO*>(inJack);
        if (stackable == nullptr)
            return;
        // A jack with no room shows no ring, which agrees with OnMouseUp, where Accepts turns the
        // drop down.
        const bool shown = inDragging && inCandidate && stackable->CanAcceptCable();
        // The jack's bounds are converted to the manager's coordinates, the ones inMouse is given
        // in.
        const bool over = shown && getLocalArea(inJack, inJack->getLocalBounds()).toFloat().contains(inMouse);
        // This runs on every drag event, so a jack is repainted only when SetRing returns true.
        if (stackable->SetRing(shown, over))
            inJack->repaint();
    };
    // The candidates are the jacks the loose end could go to: inputs for a cable that hangs on an
    // output, outputs for one that starts at a free input.
    for (auto* jack : mInputs)
        ring(jack, mDragMode == kFromOutput || mDragMode == kFromConnectedInput);
    for (auto* jack : mOutputs)
        ring(jack, mDragMode == kFromFreeInput);
}

void CableManager::OnShowingChanged(DeclarativeUI::SmartComponent&, bool)
{
    // UpdateCable tests the visibility of both jacks itself, so going through all slots covers an
    // output that feeds several inputs.
    for (size_t slot = 0; slot < mCables.size(); ++slot)
        UpdateCable(slot);
}

void CableManager::OnDeleted(DeclarativeUI::SmartComponent& inJack)
{
    // The entry is set to null and not erased, because the position in the table is the slot
    // number. The destructor and the other loops skip null entries, so the dead jack isn't touched
    // again.
    for (auto& jack : mInputs)
        if (jack == &inJack)
            jack = nullptr;
    for (auto& jack : mOutputs)
        if (jack == &inJack)
            jack = nullptr;
}

void CableManager::timerCallback()
{
    // Taken once, so that all cables advance to the same moment within a tick.
    const int64_t now = mContext.mClock();
    const bool down = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // Without a pressed button the finger follows the mouse. While one is held it stays where it
    // was, unless a cable is being dragged with mFingerActive off, in which case it keeps
    // following.
    if (!down || (!mPhysics.mFingerActive && mDragMode != kNoDrag))
    {
        const juce::Point<float> mouse = getLocalPoint(nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
        // Written before the steps below, because the cables were built with a pointer to mPhysics
        // and get the finger's position from there, not as an argument.
        mPhysics.mFingerX = std::round(static_cast<double>(mouse.x));
        mPhysics.mFingerY = std::round(static_cast<double>(mouse.y));
    }
    mCurrentCable->SetMouseHeld(down);
    // The dragged cable is stepped even while it is hidden, whereas the slot cables are stepped
    // only while showing.
    mCurrentCable->Step(now);
    mCurrentCable->UpdateIfMoved();
    for (auto& cable : mCables)
        if (cable != nullptr && cable->GetStyle().isShowing())
        {
            cable->SetMouseHeld(down);
            cable->Step(now);
            cable->UpdateIfMoved();
        }
}

const DeclarativeUI::AttributesTable& CableManager::GetAttributes() const
{
    // Built on the first call and shared by all managers; it is chained to the table of
    // SmartComponent, which has to exist first.
    static const DeclarativeUI::AttributesTable table("cablemanager", SmartComponent::GetAttributes());
    return table;
}
} // namespace Talvesk::JuceTalveskLib
