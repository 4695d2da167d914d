#pragma once
// What the combobox popup needs of the preset browser's combobox: a component that may hold a
// text box where the user types or picks an entry. The browser's own combobox takes this place
// once it exists.
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class TextBox;

class BrowserCombobox : public DeclarativeUI::SmartComponent
{
public:
    explicit BrowserCombobox(const std::string& inName) : SmartComponent(inName) {}
    // May be null.
    TextBox* mTextBox = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
