#pragma once
// A list that builds its rows at run time by cloning a hidden template child, wires signals
// inside each row, and lays the rows out as a column (through its flex base) or as a grid.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
struct DynaListConnection
{
    std::string mSource;
    std::string mSignal;
    std::string mDestination;
    std::string mSlot;
};

struct DynaListAttributes
{
    int mDisplay = 0;
    int mPadding = 0;
    std::string mTemplateName;
    unsigned mInitialCount = 0;
    std::vector<DynaListConnection> mConnections;
};

class DynaList : public DeclarativeUI::Flex
{
public:
    static constexpr int kVertical = 0;
    static constexpr int kGrid = 1;

    DynaList(const std::string& inName, const DynaListAttributes& inAttributes);
    ~DynaList() override;

    // The widget factory's creator for "dynalist". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    bool CreateSlot(const std::string& inName) override;
    void OnResized(DeclarativeUI::SmartComponent& inChild) override;

    // Grows or shrinks to inCount rows (negative counts as 0). Throws CException.
    void Resize(int inCount);
    // Appends one row cloned from the template. Throws CException.
    void EmplaceBack();
    void DeleteBack();

    const std::vector<DeclarativeUI::SmartComponent*>& GetElements() const { return mElements; }
    DeclarativeUI::SmartComponent* GetTemplate() const { return mTemplate; }

protected:
    // Clones of types this class does not know; none here.
    virtual std::unique_ptr<DeclarativeUI::SmartComponent> CreateCustomClone(DeclarativeUI::SmartComponent& inTemplate,
                                                                             const std::string& inName);

private:
    std::unique_ptr<DeclarativeUI::SmartComponent> Clone(DeclarativeUI::SmartComponent& inTemplate,
                                                         const std::string& inPrefix);
    void LayoutFrom(size_t inIndex);
    void Connect(DeclarativeUI::SmartComponent& ioRow, const std::string& inPrefix);

    int mDisplay;
    int mPadding;
    std::string mTemplateName;
    DeclarativeUI::SmartComponent* mTemplate = nullptr;
    unsigned mInitialCount;
    std::vector<DynaListConnection> mConnections;
    bool mLayoutBusy = false;
    std::vector<DeclarativeUI::SmartComponent*> mElements;
};
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
