#pragma once
// The two factories of the UI builder and the tables their widgets and actions register in.
//
// Element names are dispatched by UIBuilder::HashName through fixed tables: 238 widget names for
// 230 rules and 46 action names for 45 rules. A table entry only says what the builder itself
// does around the creation (placeholders in secondary editors, children the component reads
// itself); the class is made by the creator that its own subsystem registers for the rule. A
// rule without a creator makes no component, which the build reports as "Node not existing".
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/log/CLog.h"

namespace juce
{
class Component;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class UIBuilder;
class SmartComponent;
class ISmartComponentListener;
class ISampleMemory;
class Signals;
class Slots;

// What a creator receives: the element, its resolved title and the builder (its build context,
// preset manager, MIDI assignment manager and slot index).
struct WidgetRequest
{
    UIBuilder& mBuilder;
    const rapidxml::xml_node<char>& mNode;
    const std::string& mElementName;
    const std::string& mTitle;
    // True on entry; a component that reads its child elements itself sets it false.
    bool& mBuildChildren;
};

struct ActionRequest
{
    UIBuilder& mBuilder;
    const rapidxml::xml_node<char>& mNode;
    const std::string& mElementName;
    const std::string& mTitle;
};

using WidgetCreator = std::unique_ptr<SmartComponent> (*)(WidgetRequest& ioRequest);
using ActionCreator = std::unique_ptr<ISmartComponentListener> (*)(ActionRequest& ioRequest);
using SharedComponentCreator = std::unique_ptr<juce::Component> (*)(WidgetRequest& ioRequest);
using SampleMemoryCreator = std::unique_ptr<ISampleMemory> (*)(WidgetRequest& ioRequest);

// What the builder does around a widget rule.
enum WidgetRuleFlags : uint32_t
{
    // The component reads its own children.
    kOwnChildren = 1u << 0,
    // A placeholder in editors of slot 1 and above.
    kPlaceholderInSecondary = 1u << 1,
    // A placeholder in editors of slot 1 and above of the instrument "Calder".
    kPlaceholderInSecondaryCalder = 1u << 2,
    // The product hook is asked first in the main editor.
    kProductFirstInMain = 1u << 3,
};

// What the builder does with a rule's new component besides placing it: fill one of its
// registers, hand it to the logger, skip its children. Runs after the creator succeeded.
using AfterCreation = void (*)(WidgetRequest& ioRequest, SmartComponent& ioComponent);

struct ElementRule
{
    std::string_view mName;
    // The rule the name selects: the first name of the rule.
    std::string_view mRule;
    uint32_t mFlags = 0;
    // Null for most rules; whatever creator is registered, the rule keeps it.
    AfterCreation mAfterCreation = nullptr;
};

// The tables, in document order of the format reference.
const std::vector<ElementRule>& WidgetRules();
const std::vector<ElementRule>& ActionRules();
// The entry of exactly that name, else null (an entry whose hash matches but whose name differs
// is no match).
const ElementRule* FindWidgetRule(std::string_view inElementName);
const ElementRule* FindActionRule(std::string_view inElementName);

// One widget's or action's registration, written beside it: its element name, the other names
// of its rule, what the builder does around it (WidgetRuleFlags; 0 for actions) and its creator.
// The names and flags must be the table's own, so that the table and the registrations cannot
// drift apart unseen.
template <typename Creator> struct Registration
{
    std::string_view mName;
    std::initializer_list<std::string_view> mAliases;
    uint32_t mFlags = 0;
    Creator mCreator = nullptr;
};
using WidgetRegistration = Registration<WidgetCreator>;
using ActionRegistration = Registration<ActionCreator>;

// False, with one error line, when the name has no rule, the name is not the rule's first name,
// the aliases are not the rule's other names, the flags are not the rule's, or the creator is
// null; nothing is entered then. A registration that replaces an earlier creator is entered and
// logs one warning line.
[[nodiscard]] bool RegisterWidget(const WidgetRegistration& inRegistration);
[[nodiscard]] bool RegisterAction(const ActionRegistration& inRegistration);

// Collects one family's registrations; the family answers whether every one was entered.
class RegistrationBatch
{
public:
    RegistrationBatch& Widget(const WidgetRegistration& inRegistration)
    {
        mRefused += RegisterWidget(inRegistration) ? 0 : 1;
        return *this;
    }
    RegistrationBatch& Action(const ActionRegistration& inRegistration)
    {
        mRefused += RegisterAction(inRegistration) ? 0 : 1;
        return *this;
    }
    // Folds in a family registered elsewhere.
    RegistrationBatch& Family(bool inAccepted)
    {
        mRefused += inAccepted ? 0 : 1;
        return *this;
    }
    bool Accepted() const { return mRefused == 0; }

private:
    size_t mRefused = 0;
};

// The older form: registration by any name of a rule, without aliases or flags; false when no
// rule has that name. A later registration replaces an earlier one. A refused registration logs
// an error line, a replacing one a warning.
bool RegisterWidgetCreator(std::string_view inElementName, WidgetCreator inCreator);
bool RegisterActionCreator(std::string_view inElementName, ActionCreator inCreator);
// "messagemanager" and "color_selector"; "multi_sample_memory" and "swappable_sample_memory".
// False, with one error line, for any other name or a null creator; a registration that replaces
// an earlier creator is entered and logs one warning line.
bool RegisterSharedComponentCreator(std::string_view inElementName,
                                    SharedComponentCreator inCreator);
bool RegisterSampleMemoryCreator(std::string_view inElementName, SampleMemoryCreator inCreator);

// The slider compositions ("slider", "softbar", "softknob" ...), built by the slider factory.
// The slider layer registers the creator with the query that tells its view names; the builder
// hands it those names only, and none while either is missing.
using SliderViewNameQuery = bool (*)(std::string_view inElementName);
struct SliderFactoryEntry
{
    WidgetCreator mCreator = nullptr;
    SliderViewNameQuery mIsViewName = nullptr;
};
void RegisterSliderFactory(WidgetCreator inFactory, SliderViewNameQuery inIsViewName);
SliderFactoryEntry GetSliderFactory();

// The registrations are process-wide and made once (RegisterLibraryCreators). An object of this
// class puts every table back, when it ends, as it found them; with kBuiltInOnly the tables hold
// only the builder's own creators meanwhile, as before any subsystem registered. For tests of the
// builder and of single widgets, which register stand-ins or need a name without its creator.
class ScopedCreatorTables
{
public:
    enum Start
    {
        kAsRegistered,
        kBuiltInOnly,
    };
    explicit ScopedCreatorTables(Start inStart);
    ~ScopedCreatorTables();
    ScopedCreatorTables(const ScopedCreatorTables&) = delete;
    ScopedCreatorTables& operator=(const ScopedCreatorTables&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> mSaved;
};

WidgetCreator FindWidgetCreator(const ElementRule& inRule);
ActionCreator FindActionCreator(const ElementRule& inRule);
std::unique_ptr<juce::Component> CreateSharedComponent(UIBuilder& ioBuilder,
                                                       const rapidxml::xml_node<char>& inNode,
                                                       const std::string& inElementName,
                                                       const std::string& inTitle);
std::unique_ptr<ISampleMemory> CreateSampleMemory(UIBuilder& ioBuilder,
                                                  const rapidxml::xml_node<char>& inNode,
                                                  const std::string& inElementName);

// The base of the logger's output view: the factory attaches it to the process logger and it
// detaches itself when it is destroyed, so the logger never keeps a pointer to a dead view.
class LoggerOutputAttachment : public CLog::Output
{
public:
    ~LoggerOutputAttachment() override;
    void AttachToLogger();
    // Only when it is still the logger's output.
    void DetachFromLogger();
};

// A component that switches a tab page (the button family).
class ITabControl
{
public:
    virtual ~ITabControl() = default;
};

// What the builder's tab setup needs of a tabbed group.
class ITabbedGroup
{
public:
    virtual ~ITabbedGroup() = default;
    virtual void AddPage(SmartComponent* inControl,
                         const std::vector<SmartComponent*>& inComponents,
                         SmartComponent* inOffComponent) = 0;
    virtual size_t GetPageCount() const = 0;
    virtual const std::vector<SmartComponent*>& GetPageComponents(size_t inPage) const = 0;
    virtual SmartComponent* GetOffComponent() const = 0;
    virtual void SwitchSinglePage(bool inOn) = 0;
    virtual void SelectPage(int32_t inIndex, bool inNotify) = 0;
    virtual bool IsSetActiveOnShow() const = 0;
    virtual void UpdateFromParam() {}
};

// A discrete converter, wired by the builder to its source and destination.
class IDiscreteConverter
{
public:
    virtual ~IDiscreteConverter() = default;
    virtual bool ConnectInput(Signals& ioSource, const std::string& inSignal) = 0;
    virtual bool ConnectOutput(Slots& ioDestination, const std::string& inSlot) = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
