#pragma once
// The plain message popup of the GUI description ("message-popup"): information, warnings,
// errors and save or delete questions inside the editor, answered through its buttons.
#include <memory>
#include <string>

#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"

namespace Talvesk::JuceTalveskLib
{
class TextBox;
}

namespace Talvesk::JuceTalveskLib::Dialogs
{
class MessagePopup : public MessagePopupBase
{
public:
    // Darkens its parent and is centred on opening.
    static constexpr uint8_t kFlags = kDarkenParent | kCenterOnOpening;

    explicit MessagePopup(const std::string& inName);
    ~MessagePopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    const std::string& GetTypeName() const override;
    void Init() override;
    void SetType(int32_t inKind) override;

    TextBox* GetDetails() const { return mDetails; }

private:
    TextBox* mDetails = nullptr;
};

// Registers "message-popup" with the widget factory; false when it was refused (logged).
bool RegisterMessagePopupWidget();
} // namespace Talvesk::JuceTalveskLib::Dialogs
