#pragma once
// The build context of one GUI build, held by the UI builder: the constants (through
// BasicShared), the resolutions and skins, the named components and actions, the sample
// memories, the predefined styles and the route from parameter names to identifiers. Every
// widget factory, action and connection of a description receives it. Its lookups never answer
// null: a missing component, source or target raises.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderSkins.h"

namespace Talvesk::WrapperLib
{
class ISamplesManager;
} // namespace Talvesk::WrapperLib

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
class ISmartComponentListener;
class IParameterControllerGenerator;
class Signals;
class Slots;
class TextTooltipManager;
class ParamTooltipManager;

// One entry of the "resolutions" section.
struct Resolution
{
    std::string mName;
    std::string mPath;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// A non-visual object of "sharedcomponents" that sends signals under its name and that widgets
// find again by its memory index.
class ISampleMemory
{
public:
    virtual ~ISampleMemory() = default;
    virtual const std::string& GetName() const = 0;
    virtual int32_t GetMemoryIndex() const = 0;
    virtual Signals& GetSignals() = 0;
};

class SShared : public BasicShared
{
public:
    using Node = rapidxml::xml_node<char>;
    // (component name, parameter text, in/out internal flag) -> parameter identifier.
    using ParamResolver =
        std::function<int32_t(const std::string& inComponent, const std::string& inParam,
                              bool& ioInternal)>;

    SShared() = default;
    ~SShared() override = default;

    // The component registered under inName; "[context] " and " detail" decorate the error.
    SmartComponent& GetRequiredComponent(std::string_view inName, std::string_view inContext = {},
                                         std::string_view inDetail = {}) const;
    template <class T>
    T& GetRequiredComponentAs(std::string_view inName, std::string_view inContext = {},
                              std::string_view inDetail = {}) const
    {
        T* typed = dynamic_cast<T*>(&GetRequiredComponent(inName, inContext, inDetail));
        if (typed == nullptr)
            ThrowWrongType(inName, inContext, inDetail);
        return *typed;
    }

    // Components, then actions, then sample memories; raises when none has the name.
    Signals* GetSignalSource(const std::string& inName) override;
    // Components, then actions; raises when none has the name.
    Slots* GetSlotTarget(const std::string& inName) override;
    // The constants resolved as the base does, then "item_list(param)" turned into the
    // parameter's step names joined with ",".
    std::string ResolveConstants(std::string_view inValue) const override;
    ComponentTemplates* GetComponentTemplates() override { return &mTemplates; }
    // The entry of mPredefinedStyles; null when there is none of that name.
    const Node* FindStyleNode(std::string_view inName) const override;

    // The element of the node's "predefined-style", null without one; an unknown style throws
    // CException "Style <name> not existing".
    const Node* GetStyleNode(const Node* inNode) const;
    // The attribute (node, then style) with constants expanded, split at any of inSeparators;
    // empty when absent.
    std::vector<std::string> GetStringListAttribute(std::string_view inName, const Node* inNode,
                                                    const Node* inStyleNode,
                                                    std::string_view inSeparators) const;

    std::vector<Resolution> mResolutions;
    std::string mCurrentResolution;
    float mScale = 1.0f;
    std::vector<SkinRecord> mSkins;
    int32_t mSlotIndex = 0;
    std::string mResourcesFolder;
    std::string mCurrentSkin;
    std::string mSizeParamValueText;
    int32_t mSizeParamId = -1;
    SmartComponent* mRootComponent = nullptr;
    SmartComponent* mMessageManager = nullptr;
    ParamTooltipManager* mParamTooltipManager = nullptr;
    TextTooltipManager* mTextTooltipManager = nullptr;
    // Hashed and transparent: every element with a style looks it up by the attribute's text,
    // without a copy of it; no one walks the styles in order.
    struct StyleNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view inName) const { return std::hash<std::string_view>{}(inName); }
    };
    std::unordered_map<std::string, const Node*, StyleNameHash, std::equal_to<>> mPredefinedStyles;
    std::unordered_map<std::string, SmartComponent*> mComponents;
    std::unordered_map<std::string, ISmartComponentListener*> mActions;
    std::vector<ISampleMemory*> mSampleMemories;
    // The slot's samples manager (not owned), null for an instrument without samples.
    WrapperLib::ISamplesManager* mSamplesManager = nullptr;
    bool mNestedTemplate = false;
    ComponentTemplates mTemplates;
    IParameterControllerGenerator* mControllerGenerator = nullptr;
    bool mRecordUsedComponents = false;
    std::set<std::string> mUsedComponents;
    ParamResolver mParamResolver;
    bool mStrictNames = false;
    bool mHosted = false;
    bool mNksHost = false;
    // The host family code of the controller (1 the Live family, 7 the ProTools family, 0 any
    // other); the preset toolbar's menus look at it.
    int32_t mHostCode = 0;
    // Components check that they lie inside their parent.
    bool mBoundsCheck = true;

    // Registration order of the components and actions: the end-of-build passes and the
    // broadcast connections run in document order, not in the hash maps' order.
    std::vector<std::string> mComponentOrder;
    std::vector<std::string> mActionOrder;

private:
    [[noreturn]] static void ThrowWrongType(std::string_view inName, std::string_view inContext,
                                            std::string_view inDetail);
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
