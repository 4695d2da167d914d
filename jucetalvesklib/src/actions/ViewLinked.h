#pragma once
// Keeps parameters in step from the GUI side. ViewLinked: a fixed list synchronised as equal
// values, or kept non-decreasing along the list (by value or by discrete index), switchable at
// run time; ViewLinkedControlled: switched by a control parameter; ViewLinkedGroup: members
// carry a group number and a change spreads to its group as a copy or as the same offset.
// A preset load never propagates a link. Message thread only; the updating flag guards against
// the changes a propagation itself causes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;

enum class SynchronousMode : int32_t
{
    kNotified = 0,
    kIncreasing = 1,
    kDiscreteIncreasing = 2,
};

enum class LinkAffinity : int32_t
{
    kMin = 0,
    kMax = 1,
    kReset = 2,
    kNone = 3,
};

class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;

    // "view_linked" and "view_linked_controlled"; errors throw CException.
    static std::unique_ptr<ViewLinked> CreateVL(const Node& inNode, const std::string& inTitle,
                                                DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager,
                                                bool inControlled);
    static SynchronousMode GetSynchronousModeFromXml(const Node& inNode, DeclarativeUI::SShared& ioShared);

    // inIds: the linked parameters (and, for the controlled form, the control parameter last).
    ViewLinked(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
               const std::vector<int32_t>& inIds, SynchronousMode inMode, IPresetManager* inPresetManager);

    void UpdateViewFromModel(int32_t inParamId) override;
    void SetActive(int inValue);
    bool IsActive() const { return mActive; }
    const std::vector<int32_t>& GetLinkedIds() const { return mLinked; }

protected:
    bool mUpdating = false;
    IPresetManager* mPresetManager = nullptr;
    std::vector<int32_t> mLinked;

private:
    float ValueOf(int32_t inParamId) const;
    // Slots and notifications never throw: a parameter bound to nothing reads as 0.
    float DefaultOf(int32_t inParamId) const;
    int32_t IndexOf(int32_t inParamId) const;
    int32_t CountOf(int32_t inParamId) const;
    void Set(int32_t inParamId, float inValue, bool inNotify);

    SynchronousMode mMode = SynchronousMode::kNotified;
    LinkAffinity mAffinity = LinkAffinity::kNone;
    std::vector<uint8_t> mResetOnUnlink;
    std::vector<bool> mEnabled;
    bool mActive = true;
    bool mConditional = false;
    bool mConditionSet = false;
    int32_t mLinkIndex = 0;
    DeclarativeUI::Signal<void(int)> mIsLinkedAlready;
};

class ViewLinkedControlled : public ViewLinked
{
public:
    ViewLinkedControlled(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inIds, SynchronousMode inMode, IPresetManager* inPresetManager,
                         int32_t inControlId)
        : ViewLinked(inTitle, inGenerator, inIds, inMode, inPresetManager), mControlId(inControlId)
    {
    }
    void UpdateViewFromModel(int32_t inParamId) override;
    // The control parameter leaves the propagation list.
    void DropControlFromLinks();

private:
    int32_t mControlId = -1;
};

class ViewLinkedGroup : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using ModifierSource = std::function<juce::ModifierKeys()>;

    enum SuspendKey : int32_t
    {
        kSuspendNone = 0,
        kSuspendAlt = 1,
        kSuspendCtrlCmd = 2,
        kSuspendShift = 3,
    };

    static std::unique_ptr<ViewLinkedGroup> Create(const Node& inNode, const std::string& inTitle,
                                                   DeclarativeUI::SShared& ioShared);

    ViewLinkedGroup(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inIds, bool inOffset, int32_t inSuspendKey);

    void UpdateViewFromModel(int32_t inParamId) override;
    // The keys held now; the toolkit's current modifiers unless a test gives its own.
    void SetModifierSource(ModifierSource inSource) { mModifiers = std::move(inSource); }

private:
    struct Member
    {
        int32_t mParamId = -1;
        int32_t mGroup = 0;
    };
    bool SuspendKeyHeld() const;

    std::vector<Member> mMembers;
    bool mOffset = false;
    std::vector<std::pair<int32_t, float>> mReferences;
    int32_t mSuspendKey = kSuspendNone;
    bool mSuspended = false;
    bool mUpdating = false;
    ModifierSource mModifiers;
};
} // namespace Talvesk::JuceTalveskLib
