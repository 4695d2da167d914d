#pragma once
// Collects the "accessibilitylayer" declarations of a GUI description while it is read, turns
// them into layers once every component exists, and answers which component comes first or
// last in the main layer and which component a key combination belongs to.
//
// Shortcuts are matched by text: a key press is formatted "Ctrl+", "Shift+", "Alt+" (each when
// held, in that order) then its key lower-cased, and looked up among the shortcut texts as
// written with only their last character lower-cased.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayer.h"

namespace Talvesk::JuceTalveskLib
{
// Modifier bits as the toolkit's modifier flags have them.
enum ShortcutModifier : int32_t
{
    kShortcutShift = 1,
    kShortcutCtrl = 2,
    kShortcutAlt = 4,
};

struct Shortcut
{
    std::string mText;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    int32_t mModifiers = 0;
    int32_t mKey = 0;

    // Reads mText ("Ctrl+Shift+k"): modifiers add up, a single character is the key. The first
    // invalid token is logged and ends the reading, the modifiers unchanged.
    void Parse();
};

// The text of a key press; a key code of 0 or less is logged and gives the empty text.
std::string ShortcutToString(int32_t inModifiers, int32_t inKeyCode);
// The text with its last character lower-cased.
std::string NormalizeShortcutKey(const std::string& inText);

struct LayerDescription
{
    std::string mTitle;
    std::vector<std::string> mComponentTitles;
    std::string mParentTitle;
    int32_t mIndex = 0;
    bool mKeepFocus = false;
};

class AccessibilityLayersManager
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // What reading one "accessibilitylayer" element carries to its children.
    struct ReadingState
    {
        DeclarativeUI::SShared& mShared;
        LayerDescription& mDescription;
        AccessibilityLayersManager& mManager;
        std::string mLayerTitle;
        int32_t mNestedLayers = 0;
    };

    AccessibilityLayersManager() = default;
    ~AccessibilityLayersManager();
    AccessibilityLayersManager(const AccessibilityLayersManager&) = delete;
    AccessibilityLayersManager& operator=(const AccessibilityLayersManager&) = delete;

    // Records one declaration; declarations of one title merge. Errors throw CException.
    void AddLayer(const Node& inNode, const std::string& inTitle, DeclarativeUI::SShared& ioShared,
                  const std::string& inParentTitle, int32_t inIndex);
    void ReadLayerChild(ReadingState& ioState, const Node& inChild);
    // Makes, links and registers the layers once every component and action is built. The
    // layers join the actions registry under their titles; the manager keeps owning them.
    void BuildLayers(DeclarativeUI::SShared& ioShared);
    // Forgets every declaration, layer and shortcut, and takes the layers out of the actions
    // registry: each build declares its layers anew.
    void Clear(DeclarativeUI::SShared& ioShared);

    // The main layer's first (forward) or last component, descending into its first or last
    // sub-layers while a layer has no component of its own; null without one.
    SmartComponent* GetBoundaryComponent(bool inForward) const;

    AccessibilityLayer* GetMainLayer() const { return mMainLayer; }
    const std::string& GetMainLayerTitle() const { return mMainLayerTitle; }
    AccessibilityLayer* FindLayer(const std::string& inTitle) const;
    const std::map<std::string, LayerDescription>& GetDescriptions() const { return mDescriptions; }
    const std::unordered_map<std::string, Shortcut>& GetShortcuts() const { return mShortcuts; }
    // The component of a key press's shortcut, null for none.
    SmartComponent* FindShortcutComponent(int32_t inModifiers, int32_t inKeyCode) const;

private:
    std::map<std::string, std::unique_ptr<AccessibilityLayer>> mLayers;
    std::map<std::string, LayerDescription> mDescriptions;
    AccessibilityLayer* mMainLayer = nullptr;
    std::string mMainLayerTitle = "Main Layer";
    std::unordered_map<std::string, Shortcut> mShortcuts;
};

// The next component after inComponent, in its layer's Tab order (previous for !inForward),
// that can take the keyboard focus: showing, enabled, not hidden from accessibility and
// wanting the focus. Null when there is none; the search ends after one round of the order.
DeclarativeUI::SmartComponent*
FindNextFocusableComponent(DeclarativeUI::SmartComponent* inComponent, bool inForward);
} // namespace Talvesk::JuceTalveskLib
