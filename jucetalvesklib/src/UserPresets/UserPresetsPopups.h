#pragma once
// The popups the playlist views ask for, behind a seam: the editor's text-input and message
// popups in the components, recorders in tests. Every callback is dropped by the caller when
// the view that asked has gone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib::UserPresets
{
// Names the user types: at most 32 characters of the shared name set.
inline constexpr size_t kTypedNameMaxLength = 32;

struct TextPromptRequest
{
    std::string mTitle;
    // The icon label's text, a glyph of the icon font.
    std::string mIconText;
    std::string mText;
    size_t mMaxLength = kTypedNameMaxLength;
    std::string mAllowedCharacters;
    // Answers whether the popup may close.
    std::function<bool(const std::string&)> mConfirm;
};

struct MessagePopupRequest
{
    // The message popup's type: 1 delete, 4 error, 6 information.
    int32_t mType = 6;
    // Empty keeps the type's title.
    std::string mTitle;
    std::string mMessage;
    std::string mFirstButton;
    bool mFirstButtonVisible = false;
    std::string mSecondButton;
    bool mSecondButtonVisible = false;
    std::function<void()> mOnFirst;
};

class IUserPresetsPopups
{
public:
    virtual ~IUserPresetsPopups() = default;
    virtual void ShowTextPrompt(TextPromptRequest inRequest) = 0;
    virtual void ShowInfoPopup(const std::string& inTitle, const std::string& inText) = 0;
    virtual void ShowMessage(MessagePopupRequest inRequest) = 0;
    virtual void HideMessage() = 0;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
