#pragma once
// Keeps one target component beside a reference component (above, below, left or right, with
// an offset in units of the target's own size), following the first of its rules whose
// condition component is meant to be visible. It re-evaluates whenever a reference or a
// condition component moves, resizes or changes its showing state; once any of them, or the
// target, is deleted it stops for good.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
enum RepositionDirection : int32_t
{
    kRepositionTop = 0,
    kRepositionBottom = 1,
    kRepositionLeft = 2,
    kRepositionRight = 3,
};

struct RepositionRule
{
    DeclarativeUI::SmartComponent* mReference = nullptr;
    int32_t mDirection = kRepositionTop;
    float mOffset = 0.0f;
    bool mAdaptSize = false;
    bool mAdaptVisibility = true;
    DeclarativeUI::SmartComponent* mCondition = nullptr;
};

class RelativePositionner : public DeclarativeUI::ISmartComponentListener,
                            public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    static std::unique_ptr<RelativePositionner> Create(const Node& inNode,
                                                       const std::string& inTitle,
                                                       DeclarativeUI::SShared& ioShared);
    // One rule from the attributes of inNode. Errors throw CException.
    static RepositionRule GetInfo(const Node& inNode, const std::string& inTitle,
                                  DeclarativeUI::SShared& ioShared);
    // Enters "relative-positionner" in the builder's action factory.
    static bool Register();

    RelativePositionner(const std::string& inTitle, SmartComponent* inTarget,
                        std::vector<RepositionRule> inRules);
    ~RelativePositionner() override;

    // The rules in order, up to the first that applies.
    void Reposition();
    bool ApplyRule(const RepositionRule& inRule);

    void OnResized(SmartComponent& inComponent) override;
    void OnMoved(SmartComponent& inComponent) override;
    void OnShowingChanged(SmartComponent& inComponent, bool inShowing) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void onAllGUILoaded() override;

    bool IsDisabled() const { return mDisabled; }
    const std::vector<RepositionRule>& GetRules() const { return mRules; }

private:
    bool IsRuleComponent(const SmartComponent& inComponent) const;
    std::vector<SmartComponent*> GetFollowedComponentsCopy() const;

    SmartComponent* mTarget = nullptr;
    std::vector<RepositionRule> mRules;
    bool mDisabled = false;
    // Moving the target may move a watched component (a target that is also a reference).
    bool mBusy = false;
};
} // namespace Talvesk::JuceTalveskLib
