#pragma once
// What an accessibility layer's entry sets on a list of items beside its accessible texts: the
// arrow-key navigation switch and the text that ends the items' accessible titles.
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IAccessibleItemList
{
public:
    virtual ~IAccessibleItemList() = default;
    virtual void SetArrowKeyNavigation(bool inOn) = 0;
    virtual void SetAccessibilityTitleEnd(const std::string& inText) = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
