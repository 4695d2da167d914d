#pragma once
// The message popup that shows the progress of a long operation with a bar and "Cancel"
// ("progressbar-popup").
#include <functional>
#include <memory>
#include <string>

#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
class ProgressBarPopup : public MessagePopupBase
{
public:
    static constexpr uint8_t kFlags = kDarkenParent;

    explicit ProgressBarPopup(const std::string& inName);
    ~ProgressBarPopup() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException without its bar child.
    void UpdateAfterChildrenLoading() override;
    const std::string& GetTypeName() const override;

    // The child named the popup's name + " ProgressBar".
    DeclarativeUI::SmartComponent* GetProgressBar() const { return mProgressBar; }

    std::function<void()> mCancelCallback;

private:
    DeclarativeUI::SmartComponent* mProgressBar = nullptr;
};

// Registers "progressbar-popup" with the widget factory; false when it was refused (logged).
bool RegisterProgressBarPopupWidget();
} // namespace Talvesk::JuceTalveskLib::Dialogs
