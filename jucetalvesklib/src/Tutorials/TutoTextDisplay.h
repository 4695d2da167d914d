#pragma once
// The texts and images of the current tutorial step ("tuto_text_display"), one line-wrapped
// block per text stacked from the top. Its child elements are style descriptions.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoData.h"
#include "jucetalvesklib/src/Tutorials/TutoTextStyles.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    explicit TutoTextDisplay(const std::string& inName);
    ~TutoTextDisplay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void LayoutChildren() override;
    // Rebuilds the blocks from the texts; nothing without texts.
    void Rebuild();

    void SetTexts(const std::vector<TutoText>& inTexts) { mTexts = inTexts; }
    const std::vector<TutoText>& GetTexts() const { return mTexts; }
    TutoTextStyleTable& GetStyles() { return mStyles; }

private:
    std::vector<TutoText> mTexts;
    TutoTextStyleTable mStyles;
    bool mRebuilding = false;
};
} // namespace Talvesk::JuceTalveskLib::Tutorials
