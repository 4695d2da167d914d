#pragma once
// The shared message popup as the widgets use it: a type (title and icon), an optional message
// text and up to three button rows, each a button with a callback and a flag that a true result
// closes the popup. The description's component named "MessagePopup" implements it.
#include <cstdint>
#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets
{
class IMessagePopup
{
public:
    // Types with their own title; any other number is "Info".
    enum Type : int32_t
    {
        kSave = 0,
        kDelete = 1,
        kError = 4,
        kWarning = 5,
    };
    using RowCallback = std::function<bool()>;

    virtual ~IMessagePopup() = default;

    // Hides and clears the message text and resets the rows: the first visible with "Ok", the
    // others hidden; every callback returns true and closes.
    virtual void SetType(int32_t inType) = 0;
    // The title in place of the type's own; empty without a title.
    virtual void SetTitleText(const std::string& inText) = 0;
    virtual std::string GetTitleText() const = 0;
    virtual bool HasMessageText() const = 0;
    virtual void SetMessageTextVisible(bool inVisible) = 0;
    virtual void SetMessageText(const std::string& inText) = 0;
    // Resizes the popup to its message, keeping the distances of its parts.
    virtual void FitToMessage(const std::string& inText) = 0;
    virtual bool HasRow(int32_t inRow) const = 0;
    virtual void SetRowText(int32_t inRow, const std::string& inText) = 0;
    virtual void SetRowVisible(int32_t inRow, bool inVisible) = 0;
    virtual void SetRowCallback(int32_t inRow, RowCallback inCallback, bool inCloses) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// An "Error" popup with the message (hidden when empty) and one "Ok" that closes it.
inline void ShowErrorWithOk(IMessagePopup& ioPopup, const std::string& inMessage)
{
    ioPopup.SetType(IMessagePopup::kError);
    ioPopup.SetTitleText("Error");
    ioPopup.SetMessageText(inMessage);
    ioPopup.SetMessageTextVisible(!inMessage.empty());
    if (!inMessage.empty())
        ioPopup.FitToMessage(inMessage);
    ioPopup.SetRowText(0, "Ok");
    ioPopup.SetRowVisible(0, true);
    ioPopup.SetRowCallback(
        0, [] { return true; }, true);
    ioPopup.Show();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
