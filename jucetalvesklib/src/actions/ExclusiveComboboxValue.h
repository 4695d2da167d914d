#pragma once
// Keeps discrete parameters of equal size apart in the GUI: an item held by one of them is shown
// disabled in the target combo boxes, so that the user cannot give it to a second one. Items
// listed as non-exclusive may be shared. It only marks items and never writes a parameter; an
// item stays disabled while any watched parameter still holds it.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
class Combobox;

class ExclusiveComboboxValue : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Throws CException.
    static std::unique_ptr<ExclusiveComboboxValue> Create(const Node& inNode, const std::string& inTitle,
                                                          DeclarativeUI::SShared& ioShared);

    // Throws unless every parameter has as many items as the first.
    ExclusiveComboboxValue(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds);
    ~ExclusiveComboboxValue() override;

    void AddTarget(Combobox* inCombobox);
    void AddNonExclusiveValue(int32_t inIndex) { mNonExclusive.insert(inIndex); }

    void UpdateViewFromModel(int32_t inParamId) override;
    void OnDeleted(SmartComponent& inComponent) override;

    const std::vector<int32_t>& GetLastIndexes() const { return mLastIndexes; }

private:
    int32_t ItemCount() const;
    // Whether a watched parameter other than the one at inExcept holds inIndex.
    bool HeldByAnother(int32_t inIndex, size_t inExcept) const;
    void SetDisabled(int32_t inIndex, bool inDisabled);

    std::vector<int32_t> mIds;
    std::vector<int32_t> mLastIndexes;
    std::vector<Combobox*> mTargets;
    std::set<int32_t> mNonExclusive;
};
} // namespace Talvesk::JuceTalveskLib
